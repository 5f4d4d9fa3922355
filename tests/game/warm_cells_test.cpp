// The first board's cells are built ahead, a few a frame, while the loading screen or the main
// menu is on show, so that no single frame builds a whole board.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "board/grid_unit.h"
#include "game/game_fixture.h"
#include "game/screen_shown.h"

namespace tessera {
namespace {

using testing::GameTest;

class WarmCellsTest : public GameTest {
protected:
    static size_t CellCount() { return Scene::Current().FindAll<GridUnit>(true).size(); }
    std::set<const Object*> CellObjects() {
        std::set<const Object*> out;
        for (const GridUnit* cell : Scene::Current().FindAll<GridUnit>(true)) out.insert(cell->GetObject());
        return out;
    }
    // Every cell of the board in play, in place and of the board's grid, none twice.
    void ExpectAWholeBoard() {
        std::set<const GridUnit*> seen;
        for (int r = 0; r < gm->NumberOfRows(); ++r) {
            for (int c = 0; c < gm->NumberOfColumns(); ++c) {
                const GridUnit* cell = gm->GetGridUnit(r, c);
                ASSERT_NE(cell, nullptr) << r << "," << c;
                EXPECT_EQ(cell->Row(), r);
                EXPECT_EQ(cell->Column(), c);
                EXPECT_FALSE(cell->HasUnit());
                seen.insert(cell);
            }
        }
        EXPECT_EQ(seen.size(), 100u);
        EXPECT_EQ(CellCount(), 100u) << "no cell left over from building ahead";
        const Vec3 a = gm->GetGridUnitPositionByIndex(0, 0), b = gm->GetGridUnitPositionByIndex(9, 9);
        EXPECT_NEAR(b.x - a.x, 9 * gm->Tuning().spacing, 1e-4);
        EXPECT_NEAR(a.y - b.y, 9 * gm->Tuning().spacing, 1e-4);
    }
};

// Home with no board: the cells come a few a frame, hidden, and the next game's board is made of
// exactly those cells.
TEST_F(WarmCellsTest, AtHomeTheNextBoardsCellsAreBuiltAheadAndTakenByTheGame) {
    Frames(1);
    ASSERT_EQ(CellCount(), 0u);
    ScreenShownEvents::OnScreenShown.Raise(ScreenShown{.home = true});
    std::vector<size_t> counts{CellCount()};
    for (int i = 0; i < 8; ++i) {
        Frames(1);
        counts.push_back(CellCount());
    }
    EXPECT_LE(counts[0], static_cast<size_t>(GameManager::kCellsWarmedPerFrame));
    for (size_t i = 1; i < counts.size(); ++i) {
        EXPECT_LE(counts[i] - counts[i - 1], static_cast<size_t>(GameManager::kCellsWarmedPerFrame)) << "frame " << i;
    }
    ASSERT_EQ(counts.back(), 100u);
    for (const GridUnit* cell : Scene::Current().FindAll<GridUnit>(true)) EXPECT_FALSE(cell->GetObject()->ActiveSelf());
    const std::set<const Object*> ahead = CellObjects();

    StartPlaying(GameMode::MatchLine);
    ExpectAWholeBoard();
    EXPECT_EQ(CellObjects(), ahead);
}

// A game that starts before the cells are all built takes those that are and builds the rest;
// once a board is in play, nothing more is built ahead.
TEST_F(WarmCellsTest, AGameStartedHalfWayTakesTheBuiltCellsAndBuildsTheRest) {
    Frames(1);
    ScreenShownEvents::OnScreenShown.Raise(ScreenShown{.startUp = true});
    Frames(2);
    const size_t built = CellCount();
    ASSERT_GT(built, 0u);
    ASSERT_LT(built, 100u);
    const std::set<const Object*> ahead = CellObjects();

    StartPlaying(GameMode::Match3);
    ExpectAWholeBoard();
    const std::set<const Object*> now = CellObjects();
    for (const Object* o : ahead) EXPECT_TRUE(now.count(o)) << "a cell built ahead was not taken";
    Frames(10);
    EXPECT_EQ(CellCount(), 100u);
}

}  // namespace
}  // namespace tessera
