#include "supply/drag_placement.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "board/grid_overlays.h"
#include "board/grid_unit.h"
#include "board/pentomino_holder_events.h"
#include "board/pentomino_unit.h"
#include "game/game_manager.h"
#include "game/holder_view.h"
#include "game/placement_rules.h"

namespace tessera {

void DragPlacement::OnEnable() {
    // The squares' own search on move and release (they are the holder's, so the holder's
    // square list gives the order in which they look).
    subscriptions_ += PentominoHolderEvents::PentominoHolderMoved.Subscribe(
        [this](Object* holder) { OnPentominoHolderMoved(holder); });
    subscriptions_ += PentominoHolderEvents::PentominoHolderDroped.Subscribe(
        [this](Object* holder) { OnPentominoHolderDroped(holder); });
}

void DragPlacement::OnDisable() { subscriptions_.Clear(); }

namespace {

// The squares of `holder` that still hear its events: active, enabled, its children, not landed.
template <typename Fn>
void ForEachDraggedSquare(Object* holder, const PentominoHolderView* view, Fn&& fn) {
    // A copy: a square's search never changes the list, but stay safe against re-entry.
    std::vector<Ref<PentominoUnit>> squares = view->HolderSquares();
    for (const Ref<PentominoUnit>& ref : squares) {
        PentominoUnit* unit = ref.get();
        if (!unit || !unit->IsActiveAndEnabled() || unit->dropedDown) continue;
        if (unit->GetObject()->Parent() != holder) continue;
        fn(unit);
    }
}

}  // namespace

void DragPlacement::OnPentominoHolderMoved(Object* holder) {
    const PentominoHolderView* view = GameManager::HolderViewOf(holder);
    if (!view) return;
    ForEachDraggedSquare(holder, view, [this, view](PentominoUnit* unit) { CheckIfOnGridUnitByNearestPosition(unit, view); });
}

void DragPlacement::OnPentominoHolderDroped(Object* holder) {
    const PentominoHolderView* view = GameManager::HolderViewOf(holder);
    if (!view) return;
    ForEachDraggedSquare(holder, view, [this, view](PentominoUnit* unit) {
        CheckIfOnGridUnitByNearestPosition(unit, view);
        if (GridUnit* cell = unit->gridUnitUnderThisPentominoUnit.get()) {
            if (cell->PentominoUnitShadow) cell->PentominoUnitShadow->ResetShadow();
        }
    });
}

void DragPlacement::ClearSquareCell(PentominoUnit* unit) {
    unit->gridUnitUnderThisPentominoUnit.reset();
    unit->pentominoDropIndex = {-1, -1};
}

void DragPlacement::TakeCell(PentominoUnit* unit, GridUnit* cell, Vec2 dropIndex) {
    unit->gridUnitUnderThisPentominoUnit = cell;
    unit->pentominoDropIndex = dropIndex;
    AddShadowOnGrid(unit);
}

void DragPlacement::FindNearestGrid(PentominoUnit* unit) const {
    const GameManager* gm = GameManager::Instance();
    if (!gm) return;
    const float spacing = gm->Tuning().spacing;
    const Vec3 at = unit->GetObject()->Position();
    const int32_t rows = static_cast<int32_t>(gm->gridUnitList().size());
    const int32_t cols = rows > 0 ? static_cast<int32_t>(gm->gridUnitList()[0].size()) : 0;
    // The cells sit on a grid `spacing` apart (row down, column right from the first cell), so
    // only the 3x3 cells around the square's nearest index can be within `spacing` of it: this
    // is called for every dragged square every frame, and reading all of the board's cells costs
    // a hundred cold cache lines. Without a first cell (a board being built) every cell is read.
    int32_t firstRow = 0, lastRow = rows - 1, firstCol = 0, lastCol = cols - 1;
    if (const GridUnit* origin = rows > 0 && cols > 0 ? gm->gridUnitList()[0][0].get() : nullptr; origin && spacing > 0) {
        const Vec3 o = origin->GetObject()->Position();
        const float r = (o.y - at.y) / spacing, c = (at.x - o.x) / spacing;
        if (!std::isfinite(r) || !std::isfinite(c)) return;
        const float nearRow = std::round(r), nearCol = std::round(c);
        // Entirely off the board by more than a cell: no cell is near enough.
        if (nearRow < -1.0f || nearCol < -1.0f || nearRow > static_cast<float>(rows) || nearCol > static_cast<float>(cols)) return;
        firstRow = std::max(0, static_cast<int32_t>(nearRow) - 1);
        lastRow = std::min(rows - 1, static_cast<int32_t>(nearRow) + 1);
        firstCol = std::max(0, static_cast<int32_t>(nearCol) - 1);
        lastCol = std::min(cols - 1, static_cast<int32_t>(nearCol) + 1);
    }
    float best = spacing;
    GridUnit* nearest = nullptr;
    // Row by row, column by column, so that of equally near cells the first in board order wins.
    for (int32_t i = firstRow; i <= lastRow; ++i) {
        const auto& row = gm->gridUnitList()[static_cast<size_t>(i)];
        for (int32_t j = firstCol; j <= lastCol && j < static_cast<int32_t>(row.size()); ++j) {
            GridUnit* cell = row[static_cast<size_t>(j)].get();
            if (!cell) continue;
            const Vec3 p = cell->GetObject()->Position();
            const float dx = p.x - at.x, dy = p.y - at.y;
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d < spacing && d < best) {
                best = d;
                nearest = cell;
            }
        }
    }
    if (nearest) unit->nearestGrid = nearest;
}

void DragPlacement::CheckIfOnGridUnitByNearestPosition(PentominoUnit* unit, const PentominoHolderView* view) {
    const GameManager* gm = GameManager::Instance();
    if (!unit || !gm) return;
    if (GridUnit* was = unit->gridUnitUnderThisPentominoUnit.get()) {
        if (was->PentominoUnitShadow) was->PentominoUnitShadow->ResetShadow();
    }
    if (!view) view = GameManager::HolderViewOf(unit->GetObject()->Parent());
    if (!view) return;

    PentominoUnit* reference = nullptr;
    bool carriesPowerUp = false;
    for (const Ref<PentominoUnit>& ref : view->HolderSquares()) {
        PentominoUnit* square = ref.get();
        if (!square) continue;
        if (!reference && square->nearestGrid) reference = square;
        if (square->GetPowerUp()) carriesPowerUp = true;
    }

    if (carriesPowerUp) {
        // A power-up lands on any cell, taken or not.
        FindNearestGrid(unit);
        if (GridUnit* cell = unit->nearestGrid.get()) {
            TakeCell(unit, cell, cell->gridUnitIndex);
        } else {
            ClearSquareCell(unit);
        }
        return;
    }

    if (reference) {
        const Vec3 d = unit->GetObject()->Position() - reference->GetObject()->Position();
        const Vec2 index = DropIndexFromReference(reference->pentominoDropIndex, d, gm->Tuning().spacing);
        const CellIndex at = NearestCell(index);
        GridUnit* cell = gm->GetGridUnit(at.row, at.col);
        if (!gm->CellTaken(cell)) {
            TakeCell(unit, cell, index);
        } else {
            ClearSquareCell(unit);
        }
        return;
    }

    FindNearestGrid(unit);
    if (GridUnit* cell = unit->nearestGrid.get()) {
        if (!gm->CellTaken(cell)) {
            TakeCell(unit, cell, cell->gridUnitIndex);
        } else {
            ClearSquareCell(unit);
            unit->nearestGrid.reset();
        }
    } else {
        ClearSquareCell(unit);
    }
}

void DragPlacement::AddShadowOnGrid(PentominoUnit* unit) {
    GridUnit* cell = unit ? unit->gridUnitUnderThisPentominoUnit.get() : nullptr;
    const GameManager* gm = GameManager::Instance();
    if (!cell || !cell->PentominoUnitShadow || !gm) return;
    if (gm->TutRunning() && !gm->IsTutorialTarget(static_cast<int32_t>(unit->pentominoDropIndex.x),
                                        static_cast<int32_t>(unit->pentominoDropIndex.y))) {
        return;
    }
    cell->PentominoUnitShadow->AddShadowOnGrid(unit->PentominoUnitColor);
}

}  // namespace tessera
