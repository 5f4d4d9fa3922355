// Playing pieces through real input on the game scene: drops, refused drops, turns, the end of
// moves, refills and the fit rule of a fill.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "config/game_config_manager.h"
#include "platform/random.h"
#include "platform/scene/camera.h"
#include "platform/math.h"
#include "scenarios/game_scenario_fixture.h"
#include "supply/rotation_holder.h"
#include "support/out_of_moves_counter.h"

namespace tessera {
namespace {

using testing::GameScenarioTest;

const char* const kEmptyRows = ".......... .......... .......... .......... .......... .......... .......... .......... .......... ..........";

// A `deal` entry reads shape:turns:colour, so 10:0:4 is the unturned straight five in colour 4,
// while a bare 0 is a single square. With its first square on (5, 2) the five covers columns 2 to
// 6. Each square reports its own landing, but the piece must be scored and checked once.
TEST_F(GameScenarioTest, AFiveSquareDropLandsFiveSquaresAndRunsOneClearCheck) {
    int landed = 0;
    Subscription sub = GridUnit::aPentominoHasSetInPlace.Subscribe([&](GridUnit*) { ++landed; });
    std::vector<std::pair<int32_t, Vec3>> scored;
    std::string rowAtLanding;
    Subscription landings = GameManager::OnPieceLanded.Subscribe([&](const PieceLanded& e) {
        scored.emplace_back(e.squares, e.position);
        EXPECT_EQ(Landing()->gridUnitHasChanged.size(), 5u) << "the clear check sees the drop's cells";
        // The row is copied inside the callback because five squares of one colour form a group
        // and are cleared right after landing; the dump 0.3 s later could miss them.
        rowAtLanding = Board()[5];
    });
    std::vector<int32_t> cleared;
    Subscription clears = GameManager::OnCleared.Subscribe([&](const Cleared& e) { cleared.push_back(e.squares); });

    auto dumps = RunScript(std::string("mode Match3\nwait 3\ndeal 10:0:4 0 0\ndrag slot 0 to cell 5 2\nwait 0.3\ndump\n"));
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(landed, 5);
    EXPECT_EQ(Game()->ClearCheckCount(), 1);
    EXPECT_EQ(dumps[0]["clearChecks"], 1);
    ASSERT_EQ(scored.size(), 1u);
    EXPECT_EQ(scored[0].first, 5);
    EXPECT_EQ(rowAtLanding, "..44444...");
    EXPECT_EQ(cleared, std::vector<int32_t>{5}) << "five of one colour make a Match3 group";
    EXPECT_EQ(Count("BLOCK_SELECTED"), 1);
    EXPECT_EQ(Count("BLOCK_PLACED"), 1);
    // The landing count and the set of changed cells must both be back to nothing, or the next
    // drop would start with this one's squares.
    EXPECT_EQ(Landing()->numberOfPentominiUnitHasSetInPlace, 0);
    EXPECT_TRUE(Landing()->gridUnitHasChanged.empty());
    // The placed piece left the bar; the other two stay in their slots.
    ASSERT_EQ(dumps[0]["bar"].size(), 2u);
    // The bar lists only the pieces that are left, so a list position is not a slot number: with
    // slot 0 played, entry 0 is the piece in slot 1.
    EXPECT_EQ(dumps[0]["bar"][0]["slot"], 1);
    // Its ghosts are gone from the board.
    for (const auto& row : Game()->gridUnitList()) {
        for (const Ref<GridUnit>& cell : row) EXPECT_FALSE(cell->PentominoUnitShadow->IsShown());
    }
}

TEST_F(GameScenarioTest, ADropWithASquareOffTheBoardFliesBackInAThirdOfASecond) {
    RunScript("mode Match3\nwait 3\ndeal 10:0:4 0 0\n");
    PentominoHolder* holder = HolderInSlot(0);
    ASSERT_NE(holder, nullptr);
    const Vec3 slot = holder->defaultPosition;
    int refused = 0;
    Subscription sub = PentominoHolder::pentominoSnapedBack.Subscribe([&] { ++refused; });
    // The first square over column 7: the last two lie beyond the right edge.
    RunScript("drag slot 0 to cell 2 7\n");
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(Count("BLOCK_SNAP_BACK"), 1);
    // Two looks at a flight of 0.33 s: at 0.2 s the piece must still be more than half a unit
    // away, and at 0.2 + 0.15 = 0.35 s it must have arrived.
    Seconds(0.2);
    ASSERT_EQ(HolderInSlot(0), holder);
    EXPECT_GT(Vec3::Distance(holder->GetObject()->Position(), slot), 0.5f) << "still on its way";
    Seconds(0.15);
    EXPECT_LT(Vec3::Distance(holder->GetObject()->Position(), slot), 1e-3f) << "back after 0.33 s";
    EXPECT_EQ(holder->GetObject()->LocalScale(), Game()->Tuning().polyominoHolderDefaultScale);
    for (const std::string& row : Board()) EXPECT_EQ(row, "..........");
    EXPECT_EQ(Game()->ClearCheckCount(), 0);
    EXPECT_EQ(Bar()->Holders().size(), 3u);
}

// expectedTurn stands for the stored rotation, the number of turn sounds and, times 90, the angle
// in degrees, so a piece that turns without its sound, or in its data but not on screen, fails.
TEST_F(GameScenarioTest, ATapTurnsAPieceInMatch3AndInMatchLineOnlyInRotateMode) {
    struct Case {
        const char* mode;
        bool rotateMode;
        int expectedTurn;
    };
    for (const Case& c : std::vector<Case>{{"Match3", false, 1}, {"MatchLine", false, 0}, {"MatchLine", true, 1}}) {
        SCOPED_TRACE(std::string(c.mode) + (c.rotateMode ? " in rotate mode" : ""));
        // Each case runs in a restarted app, so the sound list is emptied and the recorder
        // installed again; sounds of the case before would otherwise spoil the counts.
        Restart();
        sounds.clear();
        soundRecorder.Install();
        RunScript(std::string("mode ") + c.mode + "\nwait 3\n");
        if (c.rotateMode) {
            ASSERT_NE(RotationHolder::Instance(), nullptr);
            RotationHolder::Instance()->canRotate = true;
        }
        auto dumps = RunScript("deal 10:0:1 0 0\ntap slot 0\nwait 2\ndump\n");
        ASSERT_EQ(dumps.size(), 1u);
        EXPECT_EQ(dumps[0]["bar"][0]["rotation"], c.expectedTurn);
        EXPECT_EQ(Count("TAP_TO_TURN"), c.expectedTurn);
        PentominoHolder* holder = HolderInSlot(0);
        ASSERT_NE(holder, nullptr);
        EXPECT_NEAR(holder->GetObject()->LocalRotation(), 90.0f * static_cast<float>(c.expectedTurn), 0.02f);
        EXPECT_FALSE(holder->isRotating);
        EXPECT_EQ(Count("BLOCK_SELECTED"), 0) << "a tap is no drag";
    }
}

TEST_F(GameScenarioTest, WhenOnlyTurnedPiecesFitMatchLineHasEndedAndMatch3HasNot) {
    // Every cell taken but a vertical gap of five in column 4; three flat fives in the bar.
    std::string rows;
    // Rows 2 to 6 leave only column 4 free and the other rows nothing, so a flat five finds at
    // most one free cell in a row, while an upright one fits in exactly one place.
    for (int r = 0; r < 10; ++r) rows += (r >= 2 && r <= 6) ? " 1111.11111" : " 1111111111";
    struct Case {
        const char* mode;
        bool ended;
    };
    for (const Case& c : std::vector<Case>{{"MatchLine", true}, {"Match3", false}}) {
        SCOPED_TRACE(c.mode);
        Restart();
        auto dumps = RunScript(std::string("mode ") + c.mode + "\nwait 3\nboard" + rows + "\ndeal 10:0:2 10:0:3 10:0:4\ndump\n");
        ASSERT_EQ(dumps.size(), 1u);
        // CheckEndGame is asked directly, with no wait for the delayed test that follows a drop.
        // In Match3 a tap turns a piece, so a fit after a turn counts both here and in the dump's
        // "fits"; in MatchLine, with rotate mode off, it counts in neither.
        EXPECT_EQ(Game()->CheckEndGame(), c.ended);
        for (const auto& piece : dumps[0]["bar"]) EXPECT_EQ(piece["fits"], !c.ended);
    }
}

// Shape 9 (.XX. / ..XX) has no square on pattern column 0: dropped against an edge its pattern
// origin lies off the board. The one place left on these boards is such a place, and the game
// must see that a move remains and take the drop there.
TEST_F(GameScenarioTest, APieceWhoseOriginIsOffTheBoardStillFitsAndDrops) {
    struct Case {
        std::vector<std::string> rows;
        const char* deal;
        const char* drag;  // the first square's cell
        const char* why;
    };
    std::vector<std::string> leftEdge(10, "1111111111");
    // The free cells (3, 0), (3, 1), (4, 1) and (4, 2) are exactly shape 9 unturned. Its first
    // square is on pattern column 1, so putting that square on board column 0 puts the pattern's
    // origin on column -1.
    leftEdge[3] = "..11111111";
    leftEdge[4] = "1..1111111";
    std::vector<std::string> bottomEdge(10, "1111111111");
    // The same shape turned once has its first square on (9, 4), then (8, 4), (8, 5) and (7, 5).
    // Pattern column 0 now lies one row below the first square, on row 10, outside the board.
    bottomEdge[7] = "11111.1111";
    bottomEdge[8] = "1111..1111";
    bottomEdge[9] = "1111.11111";
    const std::vector<Case> cases = {
        {leftEdge, "deal 9:0:2 9:0:3 9:0:4", "drag slot 1 to cell 3 0", "against the left edge"},
        {bottomEdge, "deal 9:1:2 9:1:3 9:1:4", "drag slot 1 to cell 9 4", "turned once on the bottom row"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Restart();
        testing::OutOfMovesCounter outOfMoves;
        std::string rows;
        for (const std::string& r : c.rows) rows += " " + r;
        auto dumps = RunScript("mode MatchLine\nwait 3\nboard" + rows + "\n" + c.deal + "\ndump\n");
        ASSERT_EQ(dumps.size(), 1u);
        EXPECT_FALSE(Game()->CheckEndGame()) << "a move remains";
        for (const auto& piece : dumps[0]["bar"]) EXPECT_EQ(piece["fits"], true);
        // The wait of 1 s outlasts the 0.6 s delay of the end-of-game test, so an out-of-moves
        // count of 0 means the game goes on, not that the test has yet to run.
        RunScript(std::string(c.drag) + "\nwait 1\n");
        EXPECT_EQ(Game()->ClearCheckCount(), 1) << "the drop was taken";
        EXPECT_EQ(outOfMoves.count, 0);
        EXPECT_EQ(Bar()->Holders().size(), 2u);
    }
}

TEST_F(GameScenarioTest, ARefusedDropThatLeavesNothingToPlayEndsTheGame) {
    testing::OutOfMovesCounter outOfMoves;
    const int& died = outOfMoves.count;
    std::string rows;
    for (int r = 0; r < 10; ++r) rows += (r >= 2 && r <= 6) ? " 1111.11111" : " 1111111111";
    // Over (2, 4) the flat five needs columns 4 to 8 of row 2, and only column 4 is free, so the
    // drop is refused. The refusal must still lead to the end-of-game test: nothing is counted at
    // 0.5 s, and at 0.5 + 0.2 = 0.7 s the end has been reported exactly once.
    RunScript("mode MatchLine\nwait 3\nboard" + rows + "\ndeal 10:0:2 10:0:3 10:0:4\ndrag slot 0 to cell 2 4\nwait 0.5\n");
    EXPECT_EQ(died, 0) << "the end-of-game test waits 0.6 s";
    Seconds(0.2);
    EXPECT_EQ(died, 1);
}

TEST_F(GameScenarioTest, TheBarRefillsAThirdOfASecondAfterItsLastPieceIsPlaced) {
    int refills = 0;
    RunScript("mode Match3\nwait 3\ndeal 0:0:1 0:0:2 0:0:3\ndrag slot 0 to cell 0 0\ndrag slot 1 to cell 4 4\n");
    // Subscribed only now, so that the fill at the start of the game is not counted and placedAt
    // can come only from the last piece.
    Subscription sub = pentominoBar::BarHasBeenRefilled.Subscribe([&] { ++refills; });
    double placedAt = -1;
    Subscription snap = PentominoHolder::pentominoSnapToGrid.Subscribe([&](Object*) { placedAt = Time::time(); });
    RunScript("drag slot 2 to cell 9 9\n");
    ASSERT_GE(placedAt, 0);
    EXPECT_TRUE(Bar()->Holders().empty());
    Seconds(0.25);
    EXPECT_TRUE(Bar()->Holders().empty()) << "not before refillDelayTime";
    EXPECT_EQ(refills, 0);
    Seconds(0.2);
    EXPECT_EQ(refills, 1);
    EXPECT_EQ(Bar()->Holders().size(), 3u);
    EXPECT_EQ(Board()[0], "1.........");
    EXPECT_EQ(Board()[9], ".........3");
}

TEST_F(GameScenarioTest, WithNoRetryBudgetOnlyTheFirstPieceOfAFillMustFit) {
    // Free cells only on even rows and columns: single squares fit, 2 by 2 squares never do.
    std::string rows;
    // With only even rows and even columns free, a 2 by 2 square always covers a taken cell,
    // wherever it is put.
    for (int r = 0; r < 10; ++r) {
        rows += ' ';
        for (int c = 0; c < 10; ++c) rows += (r % 2 == 0 && c % 2 == 0) ? '.' : '5';
    }
    struct Case {
        int64_t budget;
        std::vector<bool> fits;
    };
    for (const Case& c : std::vector<Case>{{0, {true, false, false}}, {100, {true, true, true}}}) {
        SCOPED_TRACE("MaxRetriesForBestFitHolder " + std::to_string(c.budget));
        Restart();
        GameConfig config = GameConfigManager::BuiltInGameConfig();
        config.remoteConfig.MaxRetriesForBestFitHolder = c.budget;
        // One tier of 41 entries: a single square and forty 2 by 2 squares. A draw without retries
        // seldom gives a piece that fits, yet slot 0 must hold the single square even with a
        // budget of 0; a budget of 100 lets the other slots find it too.
        PentominoInforShapesList tier;
        tier.shapes.push_back(0);
        for (int i = 0; i < 40; ++i) tier.shapes.push_back(6);
        config.Match3PentominoInforList = {tier};
        GameConfigManager::SetInstanceForTests(std::make_unique<GameConfigManager>(config));
        // A fixed seed repeats the same draws; a lucky single square in slot 1 or 2 would
        // otherwise now and then break the case with no budget.
        Random::Seed(7);
        // The board goes down before the first fill, which comes 1.6 s after the game starts.
        auto dumps = RunScript("mode Match3\nboard" + rows + "\nwait 3\ndump\n");
        GameConfigManager::SetInstanceForTests(nullptr);
        ASSERT_EQ(dumps.size(), 1u);
        const auto& bar = dumps[0]["bar"];
        ASSERT_EQ(bar.size(), 3u);
        EXPECT_EQ(bar[0]["shape"], 0);
        for (size_t i = 0; i < 3; ++i) EXPECT_EQ(bar[i]["fits"].get<bool>(), c.fits[i]) << "slot " << i;
    }
}

TEST_F(GameScenarioTest, ADraggedPieceShowsItsGhostAndMarksWhatItWouldClear) {
    struct Case {
        const char* script;
        std::vector<CellIndex> ghosts;
        size_t marked;
        CellIndex someMarked;
    };
    // Row 9 and column 6 have 10 cells each and share (9, 6), so 10 + 10 - 1 = 19 cells are marked
    // in the first case. In the second, the 5 dragged squares and the 3 they join make 8.
    const std::vector<Case> cases = {
        // MatchLine: a four in the gap of the bottom row completes row 9 and column 6.
        {"mid_drag_matchline.txt", {{9, 3}, {9, 4}, {9, 5}, {9, 6}}, 19, {0, 6}},
        // Match3: an orange five over row 3 joins three oranges below it.
        {"mid_drag_match3.txt", {{3, 1}, {3, 2}, {3, 3}, {3, 4}, {3, 5}}, 8, {5, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        Restart();
        // The script stops with the piece still held, as the marks show only during a drag. The
        // "release" run further down ends this same drag.
        RunScript(ScriptFile(c.script));
        size_t ghosts = 0, marked = 0;
        for (const auto& row : Game()->gridUnitList()) {
            for (const Ref<GridUnit>& cell : row) {
                ghosts += cell->PentominoUnitShadow->IsShown();
                marked += cell->PentominoUnitHint->IsShown();
            }
        }
        // The total and the check of each listed cell together prove the exact set: no listed cell
        // lacks a ghost and no other cell has one.
        EXPECT_EQ(ghosts, c.ghosts.size());
        for (const CellIndex& g : c.ghosts) {
            EXPECT_TRUE(Game()->GetGridUnit(g.row, g.col)->PentominoUnitShadow->IsShown()) << g.row << "," << g.col;
        }
        EXPECT_EQ(marked, c.marked);
        EXPECT_TRUE(Game()->GetGridUnit(c.someMarked.row, c.someMarked.col)->PentominoUnitHint->IsShown());
        // Letting go puts the piece down and takes every mark off.
        RunScript("release\nwait 0.3\n");
        for (const auto& row : Game()->gridUnitList()) {
            for (const Ref<GridUnit>& cell : row) {
                EXPECT_FALSE(cell->PentominoUnitShadow->IsShown());
                EXPECT_FALSE(cell->PentominoUnitHint->IsShown());
            }
        }
        EXPECT_EQ(Game()->ClearCheckCount(), 1);
    }
}

// Pointer lines for a drag done as fast as a hand can: press, lift, jump over the cell, release.
std::string QuickDrag(GameManager* gm, PentominoHolder* holder, int row, int col) {
    auto screen = [](Vec3 w) { return Camera::Main()->WorldToScreen(w); };
    auto line = [](const char* cmd, Vec2 p) { return std::string(cmd) + " " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n"; };
    Object* h = holder->GetObject();
    // LocalPosition leaves out the piece's own rotation, so the first square's offset is turned by
    // hand to hold for turned pieces too.
    const Vec3 firstOffset = RotateZ(holder->pentominoUnitList[0]->GetObject()->LocalPosition(), h->Rotation());
    const Vec3 cellAt = gm->GetGridUnit(row, col)->GetObject()->Position();
    // A dragged piece sits at the finger plus movingOffset, and its first square a further
    // firstOffset away. Taking both from the cell's position gives the finger position that puts
    // the first square on the cell.
    const Vec3 finger{cellAt.x - firstOffset.x - gm->Tuning().movingOffset.x, cellAt.y - firstOffset.y - gm->Tuning().movingOffset.y, 0};
    const Vec3 start = h->Position();
    return line("press", screen(start)) + line("move", screen(start + Vec3{0, 1.5f, 0})) + line("move", screen(finger)) +
           "frames 1\nrelease\n";
}

TEST_F(GameScenarioTest, TwoDropsLandingWithinATenthOfASecondAreBothScoredAndChecked) {
    RunScript("mode MatchLine\nwait 3\ndeal 10:0:4 10:0:5 10:0:6\n");
    // Both drags are worked out while the pieces rest in their slots, since QuickDrag reads the
    // piece's current position. They then run as one script with no wait in between, so the second
    // drop lands right behind the first.
    const std::string first = QuickDrag(Game(), HolderInSlot(0), 2, 0);
    const std::string second = QuickDrag(Game(), HolderInSlot(1), 6, 5);
    const int checksBefore = Game()->ClearCheckCount();
    const std::vector<nlohmann::json> d = RunScript(first + second + "wait 1\ndump\n");
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0]["board"][2], "44444.....");
    EXPECT_EQ(d[0]["board"][6], ".....55555");
    EXPECT_EQ(d[0]["score"], 10) << "both drops scored";
    EXPECT_EQ(Game()->ClearCheckCount() - checksBefore, 2) << "and both checked";
    EXPECT_EQ(Count("BLOCK_PLACED"), 2);
}

TEST_F(GameScenarioTest, ASlowDragPicksThePieceUpInsteadOfTurningIt) {
    RunScript("mode Match3\nwait 3\ndeal 10:0:1 0 0\n");
    PentominoHolder* holder = HolderInSlot(0);
    ASSERT_NE(holder, nullptr);
    const Vec2 start = Camera::Main()->WorldToScreen(holder->GetObject()->Position());
    // About 5 pixels a frame: no single frame passes the drag threshold, the whole travel does.
    std::string script = "press " + std::to_string(start.x) + " " + std::to_string(start.y) + "\n";
    // Sixty moves of 5 pixels add up to 300. Comparing each move only with the one before it would
    // never start a drag; the distance has to be measured from the press.
    for (int i = 1; i <= 60; ++i) {
        script += "move " + std::to_string(start.x) + " " + std::to_string(start.y - 5.0f * static_cast<float>(i)) + "\n";
    }
    RunScript(script);
    EXPECT_TRUE(holder->beingDrag) << "the piece follows the finger";
    const std::vector<nlohmann::json> d = RunScript("release\nwait 1\ndump\n");
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(Count("BLOCK_SELECTED"), 1);
    EXPECT_EQ(Count("TAP_TO_TURN"), 0) << "the release is no tap";
    EXPECT_EQ(holder->rotatePosition, 0);
}

}  // namespace
}  // namespace tessera
