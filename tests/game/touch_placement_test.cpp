// Touch polling, the cell search of dragged squares and the landing of a drop.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "board/pentomino_holder_events.h"
#include "game/game_fixture.h"
#include "game/holder_view.h"
#include "platform/input.h"
#include "platform/scene/camera.h"
#include "support/wired_stand_ins.h"
#include "support/game_flow_watch.h"

namespace tessera {
namespace {

using testing::FakeHolder;
using testing::GameTest;
using TouchState = GameManager::TouchState;

// Drives the game with raw pointer state and with holder events, then checks the touch states, the
// cells found under dragged squares and the result of a landed drop. The poll hook reads the
// fixture's pointer fields, so a touch test changes a field, steps frames and reads touches. The
// drop tests leave the pointer alone: they float a FakeHolder over the board and raise
// PentominoHolderMoved, which ties squares to cells, then pentominoSnapToGrid, which lands them.
// They let time pass before checking a landing, since it is not complete when the event returns.
class TouchPlacementTest : public GameTest {
protected:
    void SetUp() override {
        // The base set-up has to run first: the poll hook below is installed on the engine
        // inherited from it.
        GameTest::SetUp();
        Input::Reset();
        Camera::SetScreenSize({1000, 2000});
        Object* cam = Object::Create("Camera");
        cam->SetPosition({0, 0, -10});
        // The orthographic size is half the view's height, so 2000 px cover 40 units and the 1000
        // px of width cover 20.
        cam->AddComponent<Camera>()->orthographicSize = 20;  // 50 px a world unit
        // The hook reads the fields when it is called, so a change made by a test counts from the
        // next poll. BeginFrame comes before the pointer is set, which puts both calls of a quick
        // tap into the same input frame.
        engine->pollInput = [this] {
            Input::BeginFrame();
            if (quickTap) {
                Input::SetPointer(pointer, true);
                Input::SetPointer(pointer, false);
                // The tap is used up by one poll; the next one falls back to held.
                quickTap = false;
            } else {
                Input::SetPointer(pointer, held);
            }
        };
        touchSub = TouchInput::TouchStateChange.Subscribe([this](TouchState s) { touches.push_back(s); });
    }
    void TearDown() override {
        // Input is static and outlives the fixture, so a pointer left pressed would otherwise
        // reach the next test.
        Input::Reset();
        GameTest::TearDown();
    }

    // Builds a holder whose squares keep the order of squarePositions; the tests rely on that when
    // they compare squares[i] with the i-th expected cell. With powerUp, the squares come from the
    // power-up pool and each carries a bomb.
    FakeHolder* MakeHolder(const std::vector<Vec3>& squarePositions, bool powerUp = false) {
        Object* o = Object::Create("Holder");
        auto* h = o->AddComponent<FakeHolder>();
        for (const Vec3& p : squarePositions) {
            PentominoUnit* u = gm->GetPentoMinoPrefab(powerUp ? ObjectPoolType::MINO_POWERUP_PREFAB : ObjectPoolType::MINO_PREFAB);
            u->GetObject()->SetParent(o, true);
            // Set after the parenting, so the square ends at p whatever attaching it did to its
            // position.
            u->GetObject()->SetPosition(p);
            u->PentominoUnitColor = pentominoColor::Color_3;
            if (powerUp) u->SetPowerUp(PowerUp{0, PowerUpType::BOMB, 0, 0});
            h->squares.emplace_back(u);
        }
        return h;
    }
    Vec3 CellAt(int r, int c) const { return gm->GetGridUnitPositionByIndex(r, c); }

    // In screen pixels, starting at the middle of the screen. A smaller y is higher up: going from
    // 1000 to 900 is read as a move upwards.
    Vec2 pointer{500, 1000};
    bool held = false;
    bool quickTap = false;
    std::vector<TouchState> touches;
    Subscription touchSub;
};

TEST_F(TouchPlacementTest, TouchGivesOneEnterMovesOnlyWhenThePointMovesAndOneExit) {
    StartPlaying();
    struct Step {
        Vec2 pointer;
        bool held;
        std::vector<TouchState> expected;
    };
    const std::vector<Step> steps = {
        {{500, 1000}, true, {TouchState::Enter}},
        {{500, 1000}, true, {}},                  // a pointer that stays still: no Move
        {{600, 900}, true, {TouchState::Move}},   // 2 units right, 2 up
        {{600, 900}, true, {}},
        {{600, 900}, false, {TouchState::Exit}},
        {{600, 900}, false, {}},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        // Cleared for each step, so that expected lists the events of that one frame and not those
        // gathered so far.
        touches.clear();
        pointer = steps[i].pointer;
        held = steps[i].held;
        Frames(1);
        EXPECT_EQ(touches, steps[i].expected) << "step " << i;
        // Pixels become world units here: (600 - 500) / 50 = 2 to the right and (1000 - 900) / 50
        // = 2 upwards.
        if (i == 2) {
            EXPECT_NEAR(touch->deltaMousePosition.x, 2.0f, 1e-4f);
            EXPECT_NEAR(touch->deltaMousePosition.y, 2.0f, 1e-4f);
        }
    }
    // A press and release inside one frame still reads as a touch.
    touches.clear();
    // The last step left held false, so this tap is the only press. A second frame is needed, as
    // the poll after the tap reports a released pointer.
    quickTap = true;
    Frames(2);
    EXPECT_EQ(touches, (std::vector<TouchState>{TouchState::Enter, TouchState::Exit}));
}

TEST_F(TouchPlacementTest, NoTouchIsPolledOutsidePlaying) {
    // The pointer stays pressed for the whole test and touches is never cleared, so an event
    // raised while the game starts or pauses would fail the last check too.
    held = true;
    Frames(2);
    EXPECT_TRUE(touches.empty());
    StartPlaying();
    gm->PauseGame();
    Frames(2);
    EXPECT_TRUE(touches.empty());
}

TEST_F(TouchPlacementTest, CellSearchTakesCellsByOffsetFromTheFirstSquareThatFoundOne) {
    StartPlaying();
    PlaceSquare(2, 2);  // an occupied cell
    struct Case {
        const char* why;
        std::vector<CellIndex> over;    // where each square floats (plus a small drift)
        std::vector<std::optional<CellIndex>> expected;
    };
    // In the second case (2, 2) is taken, so (2, 3) is the reference and the third square, one row
    // below it, gets (3, 3). The cases share no free cell, so none depends on what an earlier one
    // did to the board.
    const std::vector<Case> cases = {
        {"all over free cells", {{4, 4}, {4, 5}, {5, 5}}, {CellIndex{4, 4}, CellIndex{4, 5}, CellIndex{5, 5}}},
        {"the first over a taken cell: the second becomes the reference",
         {{2, 2}, {2, 3}, {3, 3}}, {std::nullopt, CellIndex{2, 3}, CellIndex{3, 3}}},
        {"a square beyond the right edge gets no cell", {{0, 8}, {0, 9}, {0, 10}}, {CellIndex{0, 8}, CellIndex{0, 9}, std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<Vec3> at;
        // Column 10 has no cell to ask for a position, so its square is put 10 - 9 = 1 spacing to
        // the right of column 9.
        for (const CellIndex& o : c.over) {
            // Off the board: continue the row's spacing.
            Vec3 p = o.col < 10 ? CellAt(o.row, o.col) : CellAt(o.row, 9) + Vec3{gm->Tuning().spacing * static_cast<float>(o.col - 9), 0, 0};
            at.push_back(p + Vec3{0.3f, -0.4f, -3});
        }
        FakeHolder* h = MakeHolder(at);
        PentominoHolderEvents::PentominoHolderMoved.Raise(h->GetObject());
        for (size_t i = 0; i < h->squares.size(); ++i) {
            GridUnit* cell = h->squares[i]->gridUnitUnderThisPentominoUnit.get();
            // A square without a cell must also have its drop index at (-1, -1), so that no index
            // from an earlier search is left on it.
            if (!c.expected[i]) {
                EXPECT_EQ(cell, nullptr) << "square " << i;
                EXPECT_EQ(h->squares[i]->pentominoDropIndex, (Vec2{-1, -1}));
                continue;
            }
            ASSERT_NE(cell, nullptr) << "square " << i;
            EXPECT_EQ((CellIndex{cell->Row(), cell->Column()}), *c.expected[i]) << "square " << i;
            EXPECT_TRUE(cell->PentominoUnitShadow->IsShown()) << "its ghost";
        }
        // Releasing runs the search once more and takes the ghosts away.
        PentominoHolderEvents::PentominoHolderDroped.Raise(h->GetObject());
        for (const auto& row : gm->gridUnitList()) {
            for (const Ref<GridUnit>& cell : row) EXPECT_FALSE(cell->PentominoUnitShadow->IsShown());
        }
        Object::Destroy(h->GetObject());
        Frames(1);
    }
}

TEST_F(TouchPlacementTest, APowerUpSquareTakesTheNearestCellEvenWhenItIsTaken) {
    StartPlaying();
    PlaceSquare(3, 3);
    // The same kind of hover over a taken cell gives an ordinary square no cell; here the mark
    // alone changes the outcome.
    FakeHolder* h = MakeHolder({CellAt(3, 3) + Vec3{0.5f, 0.2f, -3}}, true);
    PentominoHolderEvents::PentominoHolderMoved.Raise(h->GetObject());
    ASSERT_NE(h->squares[0]->gridUnitUnderThisPentominoUnit.get(), nullptr);
    EXPECT_EQ(h->squares[0]->gridUnitUnderThisPentominoUnit.get(), gm->GetGridUnit(3, 3));
}

TEST_F(TouchPlacementTest, ALandedDropScoresOnceUnlessATutorialRunsAndPlaysItsSound) {
    std::vector<int32_t> scored;
    // Landings of a tutorial's drop say so; the score leaves them out.
    Subscription landings = GameManager::OnPieceLanded.Subscribe([&](const PieceLanded& e) {
        if (!e.tutorial) scored.push_back(e.squares);
    });
    testing::SoundRecorder recorder;
    for (bool tutorial : {false, true}) {
        SCOPED_TRACE(tutorial ? "tutorial" : "game");
        StartPlaying(GameMode::MatchLine);  // three squares fill no line: nothing clears
        // Emptied after StartPlaying, so that whatever starting a round records is left out. The
        // check count is read at this point for the same reason.
        scored.clear();
        recorder.sounds.clear();
        const int32_t checksBefore = gm->ClearCheckCount();
        if (tutorial) gm->SetTUTState(TUTState::Tut1);
        FakeHolder* h = MakeHolder({CellAt(6, 1) + Vec3{0, 0, -3}, CellAt(6, 2) + Vec3{0, 0, -3}, CellAt(7, 2) + Vec3{0, 0, -3}});
        // This finds the three cells, and the snap after it starts the landing. The count of 3 is
        // there at once, while the score, the sound and the clear check are looked at after 0.2
        // seconds: one of each for the whole piece, not one per square.
        PentominoHolderEvents::PentominoHolderMoved.Raise(h->GetObject());
        PentominoHolderEvents::pentominoSnapToGrid.Raise(h->GetObject());
        EXPECT_EQ(landing->numberOfMinoHaveToSetInPlace, 3);
        Seconds(0.2);
        EXPECT_EQ(gm->ClearCheckCount(), checksBefore + 1);
        EXPECT_EQ(scored, tutorial ? std::vector<int32_t>{} : std::vector<int32_t>{3});
        EXPECT_EQ(recorder.sounds, std::vector<std::string>{"BLOCK_PLACED"});
        EXPECT_EQ(gm->GetGridUnit(7, 2)->Occupant(), h->squares[2].get());
        // The tutorial state is put back before the game ends, so that the round leaves none
        // behind.
        gm->SetTUTState(TUTState::none);
        testing::EndTheGame(*gm);  // the next round starts a new game
    }
}

TEST_F(TouchPlacementTest, APowerUpDroppedOnATakenCellCompletesItsDrop) {
    StartPlaying();
    // Placed before the subscription and before the check count is read, so neither can include
    // this square.
    PentominoUnit* occupant = PlaceSquare(4, 4);
    // What the clear check that follows the landing finds.
    int landings = 0;
    std::optional<PowerUpType> markOnTheCell;
    Subscription landed = GameManager::OnPieceLanded.Subscribe([&](const PieceLanded&) {
        ++landings;
        EXPECT_EQ(landing->gridUnitHasChanged.size(), 1u) << "squares placed before the drop are not its cells";
        PentominoUnit* onCell = gm->GetGridUnit(4, 4)->Occupant();
        EXPECT_EQ(onCell, occupant);
        // Copied inside the handler, because by the end of the wait the clear check has run too
        // and may have changed the cell. The null test is needed as a failed EXPECT does not stop
        // the handler.
        if (onCell && onCell->GetPowerUp()) markOnTheCell = onCell->GetPowerUp()->powerUpType;
    });
    const int32_t checksBefore = gm->ClearCheckCount();
    FakeHolder* h = MakeHolder({CellAt(4, 4) + Vec3{0.2f, 0, -3}}, true);
    PentominoHolderEvents::PentominoHolderMoved.Raise(h->GetObject());
    PentominoHolderEvents::pentominoSnapToGrid.Raise(h->GetObject());
    Seconds(0.2);
    EXPECT_EQ(landings, 1) << "count 1 of 1";
    EXPECT_EQ(gm->ClearCheckCount(), checksBefore + 1);
    EXPECT_EQ(markOnTheCell, PowerUpType::BOMB);
}

TEST_F(TouchPlacementTest, EndOfGameWithAnEmptyBarOrOutsideTheTwoModes) {
    StartPlaying(GameMode::MatchLine);
    EXPECT_FALSE(gm->CheckEndGame()) << "no bar";
    testing::SupplyStandIn supply;
    std::vector<const PentominoHolderView*>& bar = supply.bar;
    EXPECT_FALSE(gm->CheckEndGame()) << "an empty bar is not an end";
    FakeHolder* h = MakeHolder({CellAt(0, 0), CellAt(0, 1)});
    // These indices give the piece its shape, two squares side by side. No square has been placed
    // on the board, so the piece has room and the game goes on.
    h->squares[0]->pentominoUnitIndex = {0, 0};
    h->squares[1]->pentominoUnitIndex = {0, 1};
    bar.push_back(h);
    EXPECT_FALSE(gm->CheckEndGame());
    // The bar and the board stay as they were, so the change of answer comes from leaving the
    // mode.
    gm->OnScreenShown(ScreenShown{.home = true});  // home: no mode
    EXPECT_TRUE(gm->CheckEndGame());
}

}  // namespace
}  // namespace tessera
