// The dragged square's cell search reads only the cells around it; it must find exactly the cell
// that a look at every cell of the board finds, wherever the square is.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "board/grid_unit.h"
#include "board/pentomino_unit.h"
#include "game/game_fixture.h"
#include "supply/drag_placement.h"

namespace tessera {
namespace {

using testing::GameTest;

// Nearest cell strictly within `spacing`, the first in board order of equally near ones.
GridUnit* NearestByEveryCell(const GameManager& gm, Vec3 at) {
    const float spacing = gm.Tuning().spacing;
    float best = spacing;
    GridUnit* nearest = nullptr;
    for (const auto& row : gm.gridUnitList()) {
        for (const Ref<GridUnit>& ref : row) {
            GridUnit* cell = ref.get();
            if (!cell) continue;
            const Vec3 p = cell->GetObject()->Position();
            const float d = std::hypot(p.x - at.x, p.y - at.y);
            if (d < spacing && d < best) {
                best = d;
                nearest = cell;
            }
        }
    }
    return nearest;
}

class CellSearchTest : public GameTest {
protected:
    // The cell the search finds for a square at `at`, or none.
    GridUnit* Search(Vec3 at) {
        unit->nearestGrid.reset();
        unit->GetObject()->SetPosition(at);
        gm->GetObject()->GetComponent<DragPlacement>()->FindNearestGrid(unit);
        return unit->nearestGrid.get();
    }
    PentominoUnit* unit = nullptr;
};

TEST_F(CellSearchTest, FindsWhatAScanOfEveryCellFindsAnywhereOnAndAroundTheBoard) {
    StartPlaying(GameMode::MatchLine);
    unit = gm->GetPentoMinoPrefab(ObjectPoolType::MINO_PREFAB);
    ASSERT_NE(unit, nullptr);
    const float s = gm->Tuning().spacing;
    const Vec3 first = gm->GetGridUnit(0, 0)->GetObject()->Position();
    const Vec3 last = gm->GetGridUnit(gm->NumberOfRows() - 1, gm->NumberOfColumns() - 1)->GetObject()->Position();

    // Points over the board and two cells beyond every edge, plus the exact midpoints and
    // corners between cells, where two or four cells are equally near.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(first.x - 2 * s, last.x + 2 * s), y(last.y - 2 * s, first.y + 2 * s);
    int found = 0, checked = 0;
    auto check = [&](Vec3 at) {
        GridUnit* want = NearestByEveryCell(*gm, at);
        EXPECT_EQ(Search(at), want) << "at (" << at.x << ", " << at.y << ")";
        found += want != nullptr;
        ++checked;
    };
    for (int i = 0; i < 3000; ++i) check({x(rng), y(rng), first.z});
    for (int r = -1; r <= gm->NumberOfRows(); ++r) {
        for (int c = -1; c <= gm->NumberOfColumns(); ++c) {
            check({first.x + s * (static_cast<float>(c) + 0.5f), first.y - s * static_cast<float>(r), first.z});
            check({first.x + s * static_cast<float>(c), first.y - s * (static_cast<float>(r) + 0.5f), first.z});
            check({first.x + s * (static_cast<float>(c) + 0.5f), first.y - s * (static_cast<float>(r) + 0.5f), first.z});
        }
    }
    // Both kinds of point were met: some near a cell, some near none.
    EXPECT_GT(found, 100);
    EXPECT_LT(found, checked);
}

TEST_F(CellSearchTest, FarOffOrUnmeasurablePositionsLeaveTheLastCellAsItWas) {
    StartPlaying(GameMode::MatchLine);
    unit = gm->GetPentoMinoPrefab(ObjectPoolType::MINO_PREFAB);
    ASSERT_NE(unit, nullptr);
    GridUnit* cell = gm->GetGridUnit(3, 4);
    auto* search = gm->GetObject()->GetComponent<DragPlacement>();
    const float inf = std::numeric_limits<float>::infinity();
    for (Vec3 at : {Vec3{1e30f, 1e30f, 0}, Vec3{-1e30f, 0, 0}, Vec3{inf, 0, 0}, Vec3{0, std::nanf(""), 0}}) {
        unit->nearestGrid = cell;
        unit->GetObject()->SetPosition(at);
        search->FindNearestGrid(unit);
        EXPECT_EQ(unit->nearestGrid.get(), cell) << at.x << ", " << at.y;
    }
}

}  // namespace
}  // namespace tessera
