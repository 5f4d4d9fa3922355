#include "supply/drag_placement.h"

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
    ForEachDraggedSquare(holder, view, [this](PentominoUnit* unit) { CheckIfOnGridUnitByNearestPosition(unit); });
}

void DragPlacement::OnPentominoHolderDroped(Object* holder) {
    const PentominoHolderView* view = GameManager::HolderViewOf(holder);
    if (!view) return;
    ForEachDraggedSquare(holder, view, [this](PentominoUnit* unit) {
        CheckIfOnGridUnitByNearestPosition(unit);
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
    float best = spacing;
    GridUnit* nearest = nullptr;
    for (const auto& row : gm->gridUnitList) {
        for (const Ref<GridUnit>& ref : row) {
            GridUnit* cell = ref.get();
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

void DragPlacement::CheckIfOnGridUnitByNearestPosition(PentominoUnit* unit) {
    const GameManager* gm = GameManager::Instance();
    if (!unit || !gm) return;
    if (GridUnit* was = unit->gridUnitUnderThisPentominoUnit.get()) {
        if (was->PentominoUnitShadow) was->PentominoUnitShadow->ResetShadow();
    }
    Object* holder = unit->GetObject()->Parent();
    const PentominoHolderView* view = GameManager::HolderViewOf(holder);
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
    if (gm->TutRunning && !gm->IsTutorialTarget(static_cast<int32_t>(unit->pentominoDropIndex.x),
                                        static_cast<int32_t>(unit->pentominoDropIndex.y))) {
        return;
    }
    cell->PentominoUnitShadow->AddShadowOnGrid(unit->PentominoUnitColor);
}

}  // namespace tessera
