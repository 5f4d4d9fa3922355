// The piece bar on the game scene: layouts, re-tests after a placement, time bombs, power-ups and
// tutorial pieces.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/power_up_events.h"
#include "platform/engine.h"
#include "scenarios/game_scenario_fixture.h"
#include "support/tuning.h"

namespace tessera {
namespace {

using testing::GameScenarioTest;
using BarTest = GameScenarioTest;

// Each mode gets a fresh start, so nothing from the first layout can carry over into the second.
// Both layouts must have three slots with a piece in each, and only the names of the slot objects
// tell them apart.
TEST_F(BarTest, TheSceneRunsAtSixtyFramesAndEachModeUsesItsSlotLayout) {
    struct Case {
        const char* mode;
        const char* firstSlot;
    };
    for (const Case& c : std::vector<Case>{{"Match3", "Slot0"}, {"MatchLine", "RotateSlot0"}}) {
        SCOPED_TRACE(c.mode);
        Restart();
        RunScript(std::string("mode ") + c.mode + "\nwait 3\n");
        EXPECT_EQ(Engine::TargetFrameRate(), 60);
        const std::vector<Ref<Object>>& slots = Bar()->DefaultPositionList();
        ASSERT_EQ(slots.size(), 3u);
        EXPECT_EQ(slots[0]->Name(), c.firstSlot);
        for (int i = 0; i < 3; ++i) {
            PentominoHolder* h = HolderInSlot(i);
            ASSERT_NE(h, nullptr);
            // A piece rests at its slot's position moved by -1 in z, so x and y must match the
            // slot exactly.
            EXPECT_EQ(h->defaultPosition, (slots[static_cast<size_t>(i)]->Position() + Vec3{0, 0, -1}));
            EXPECT_EQ(h->GetObject()->LocalScale(), Game()->Tuning().polyominoHolderDefaultScale);
        }
    }
}

TEST_F(BarTest, APlacementThatLeavesPiecesMakesThemRetestTheirFit) {
    std::vector<float> retests;
    // The list is declared before the subscription whose callback refers to it, so it is destroyed
    // after it.
    Subscription sub = pentominoBar::CheckPentominoCanBePlaced.Subscribe([&](float d) { retests.push_back(d); });
    RunScript("mode Match3\nwait 3\ndeal 0:0:1 0:0:2 0:0:3\n");
    // Drops whatever was raised while the mode started and the pieces were dealt, so the list
    // holds only what the placement causes.
    retests.clear();
    RunScript("drag slot 1 to cell 3 3\n");
    // Comparing the whole list checks the count as well as the value: one raise, carrying 0.6.
    EXPECT_EQ(retests, std::vector<float>{0.6f});
    EXPECT_EQ(Bar()->Holders().size(), 2u);
}

TEST_F(BarTest, TimeBombsGoOnFreshPiecesOnceEnoughClearsHappened) {
    struct Case {
        int32_t clearsNeeded;
        int32_t bombsLeft;
        int expectedBombs;
    };
    // With no clears needed, one bomb left arms one piece and three bombs arm all three. With ten
    // clears needed and none made yet, the bar stays without bombs although three are left.
    for (const Case& c : std::vector<Case>{{0, 1, 1}, {0, 3, 3}, {10, 3, 0}}) {
        SCOPED_TRACE("clears needed " + std::to_string(c.clearsNeeded) + ", bombs " + std::to_string(c.bombsLeft));
        Restart();
        testing::UseTuning([&c](GameTuning& t) { t.callTimeOutOnClearing = c.clearsNeeded; });  // read at the mode's reset
        RunScript("mode Match3\nwait 1\n");
        Game()->SetBoardBombTileMaxCount(c.bombsLeft);  // after the reset, before the first fill
        RunScript("wait 2\n");
        int bombs = 0;
        for (PentominoHolder* h : Bar()->Holders()) {
            int own = 0;
            // Adding the flag counts the armed squares of this piece. The total alone could not
            // tell three bombs on one piece from one on each of three.
            for (const Ref<PentominoUnit>& u : h->pentominoUnitList) own += u->IsTimeBombEnabled;
            EXPECT_LE(own, 1) << "at most one bomb a piece";
            bombs += own;
        }
        EXPECT_EQ(bombs, c.expectedBombs);
        // Arming a piece uses up the board's count: 3 - 3 leaves 0, while the case that arms none
        // keeps its 3.
        EXPECT_EQ(Game()->BombTileMaxCount(), c.bombsLeft - c.expectedBombs);
    }
}

TEST_F(BarTest, ARocketReplacesTheBarUntilItIsPlacedAndNoRefillFollows) {
    testing::SelectionStandIn selection;
    std::optional<PowerUp>& selected = selection.selected;
    selected = PowerUp{0, PowerUpType::ROCKET, 0, 0};
    RunScript("mode MatchLine\nwait 3\n");
    PowerUpEvents::PowerUpSelected.Raise(PowerUpType::ROCKET);
    // Checked before any frame runs, so the raise itself must hide the pieces. They stay in the
    // bar's list while hidden.
    for (PentominoHolder* h : Bar()->Holders()) EXPECT_FALSE(h->GetObject()->ActiveSelf());
    RunScript("frames 2\n");
    PentominoHolder* rocket = nullptr;
    // Looks through the whole scene for the power-up piece, two frames after the selection was
    // raised.
    for (PentominoHolder* h : Scene::Current().FindAll<PentominoHolder>()) {
        if (h->IsPowerup()) rocket = h;
    }
    ASSERT_NE(rocket, nullptr);
    // The middle slot, which is why the drag below picks up slot 1.
    EXPECT_EQ(rocket->slotIndex, 1);
    ASSERT_EQ(rocket->pentominoUnitList.size(), 1u);
    ASSERT_TRUE(rocket->pentominoUnitList[0]->GetPowerUp().has_value());
    EXPECT_EQ(rocket->pentominoUnitList[0]->GetPowerUp()->powerUpType, PowerUpType::ROCKET);
    int refills = 0;
    // Subscribed after the bar's first fill, so only a refill caused by the rocket's placement
    // would be counted.
    Subscription sub = pentominoBar::BarHasBeenRefilled.Subscribe([&] { ++refills; });
    RunScript("drag slot 1 to cell 4 7\nwait 1\n");
    selected.reset();
    EXPECT_EQ(Count("POWERUP_DRAGED"), 1);
    EXPECT_EQ(Bar()->Holders().size(), 3u);
    // Three active pieces together with zero refills mean that the hidden pieces came back, not
    // that new ones were dealt.
    for (PentominoHolder* h : Bar()->Holders()) EXPECT_TRUE(h->GetObject()->ActiveSelf());
    EXPECT_EQ(refills, 0);
    // The rocket went off where it landed: its row and column, its own cell with them.
    EXPECT_FALSE(Game()->GetGridUnit(4, 7)->HasUnit()) << "the rocket clears its own cell";
}

TEST_F(BarTest, RefreshDealsPiecesThatAllFitAndReportsThePowerUpDone) {
    std::string rows;
    // Only cells with an even row and an even column stay empty, 25 in all. Row 0 reads .4.4.4.4.4
    // and row 1 is full, so no two empty cells touch, even at a corner.
    for (int r = 0; r < 10; ++r) {
        rows += ' ';
        for (int c = 0; c < 10; ++c) rows += (r % 2 == 0 && c % 2 == 0) ? '.' : '4';
    }
    testing::SelectionStandIn selection;
    std::optional<PowerUp>& selected = selection.selected;
    selected = PowerUp{0, PowerUpType::REFRESH, 0, 0};
    int executed = 0;
    Subscription sub = GameManager::OnPowerUpExcecuted.Subscribe([&] { ++executed; });
    // Shape 10 has five squares, so none of the three dealt pieces fits a board of single gaps.
    // Pieces that fit afterwards must come from the refresh.
    RunScript("mode Match3\nwait 3\nboard" + rows + "\ndeal 10 10 10\n");
    PowerUpEvents::PowerUpSelected.Raise(PowerUpType::REFRESH);
    auto dumps = RunScript("wait 2\ndump\n");
    ASSERT_EQ(dumps.size(), 1u);
    ASSERT_EQ(dumps[0]["bar"].size(), 3u);
    for (const auto& piece : dumps[0]["bar"]) EXPECT_TRUE(piece["fits"].get<bool>());
    EXPECT_EQ(executed, 1);
}

TEST_F(BarTest, ATutorialStepDealsItsOnePieceInTheMiddleSlot) {
    RunScript("mode MatchLine\nwait 3\n");
    // The board and the bar are emptied first, so the single piece found later can only be the
    // tutorial's.
    Game()->ClearAll();
    Bar()->Reset();
    Game()->SetTUTState(TUTState::Tut1);  // its data and its one piece come 0.5 s later
    // Runs past the 0.5 s delay, then gives the new piece three frames to settle.
    RunScript("wait 0.6\nframes 3\n");
    const TutorialData* step = Game()->CurrentTutorialData();
    ASSERT_NE(step, nullptr);
    ASSERT_EQ(Bar()->Holders().size(), 1u);
    PentominoHolder* h = Bar()->Holders()[0];
    EXPECT_EQ(h->slotIndex, 1);
    // The mode is still MatchLine, whose own slots carry the RotateSlot names, so the name shows
    // that the tutorial switched the layout.
    EXPECT_EQ(Bar()->DefaultPositionList()[1]->Name(), "Slot1") << "tutorials use the layout without rotate";
    std::vector<int32_t> targetColours;
    // The holder codes set the length and the target data is read by the same index, so it needs
    // at least as many entries as there are codes.
    for (size_t i = 0; i < step->HolderCodes().size(); ++i) {
        targetColours.push_back(static_cast<int32_t>(step->targetGirdUnitData[i].pentominoColor));
    }
    EXPECT_EQ(h->SquareColors(), targetColours) << "each square takes its target's colour";
    Game()->SetTUTState(TUTState::none);
}

}  // namespace
}  // namespace tessera
