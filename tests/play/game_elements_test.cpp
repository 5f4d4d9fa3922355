// Decorating bar fills (tough squares, rotate icons, coins) and milestones, on the game scene.
#include "play/game_elements_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/pentomino_unit.h"
#include "config/game_config_manager.h"
#include "play/score_manager.h"
#include "scenarios/game_scenario_fixture.h"
#include "support/wired_stand_ins.h"
#include "support/game_flow_watch.h"

namespace tessera {
namespace {

using testing::GameScenarioTest;
using testing::HookedScenarioTest;

class GameElementsTest : public HookedScenarioTest {
protected:
    void AfterBoot() override {
        HookedScenarioTest::AfterBoot();
        dialogs.Install();
        dialogs.passOn = false;
        // Drops whatever was shown during boot, so that a test counts from an empty list.
        dialogs.shown.clear();
        // The milestone test looks for its log line in the recorded events.
        RecordAnalytics();
    }
    GameElementsManager* Elements() const { return GameElementsManager::Instance(); }
    ScoreManager* Score() const { return ScoreManager::Instance(); }

    // The bar's squares with that mark / with that health.
    int BarSquares(const std::function<bool(const PentominoUnit&)>& is) const {
        int n = 0;
        for (PentominoHolder* h : Bar()->Holders()) {
            // An entry in a piece's list can be null and is skipped; each match adds 1 to the
            // count.
            for (const Ref<PentominoUnit>& u : h->pentominoUnitList) n += u && is(*u);
        }
        return n;
    }
    int BarMarks(COLLECTABLE c) const {
        return BarSquares([c](const PentominoUnit& u) { return u.GetCOLLECTABLE() == c; });
    }
    // Matches the full health exactly, so a tough square that has already lost some is not
    // counted.
    int ToughInBar() const {
        return BarSquares([](const PentominoUnit& u) { return u.GetHealthCount() == GameElementsManager::kToughSquareHealth; });
    }

    testing::DialogsStandIn dialogs;
};

// Each row brings its own leading space, so the result can be appended straight to the row before
// it in a board line.
std::string EmptyRows(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += " ..........";
    return s;
}

TEST_F(GameElementsTest, AClearingStreakLateInAMatchLineGamePutsAToughSquareOnTheNextFill) {
    // Rows 0 to 2 each miss their first square; a lone square in the corner keeps the board from
    // emptying. 'C' drops a single square into the gap of the next row (a clear), 'N' onto the
    // free middle (no clear). Three placements empty the bar, which refills and is decorated.
    struct Case {
        const char* name;
        int32_t startScore;
        std::string drops;
        int toughOnRefill;
    };
    for (const Case& c : std::vector<Case>{{"three clears in a row past 999", 1000, "CCC", 1},
                                           {"a placement without a clear breaks the streak", 1000, "CNC", 0},
                                           {"three clears below the threshold", 500, "CCC", 0}}) {
        SCOPED_TRACE(c.name);
        RestartApp();
        // Three rows with a gap, six empty rows and the corner row make up the ten rows of the
        // board.
        RunScript("mode MatchLine\nwait 3\nboard .111111111 .222222222 .333333333" + EmptyRows(6) +
                  " .........4\ndeal 0 0 0\n");
        // Added before the first drop, so all three placements of a case are made with at least
        // this score.
        Score()->AddScore(c.startScore);
        int nextRow = 0;
        for (size_t i = 0; i < c.drops.size(); ++i) {
            // The cell is written as row, then column. For "CNC" the drops go to 0 0, 6 5 and 1 0:
            // nextRow moves on only after a clear, so the next 'C' still finds an untouched gap.
            const std::string cell = c.drops[i] == 'C' ? std::to_string(nextRow++) + " 0" : "6 5";
            RunScript("drag slot " + std::to_string(i) + " to cell " + cell + "\nwait 0.4\n");
        }
        // By now nextRow equals the number of clears: 3 for "CCC", 2 for "CNC". This proves that
        // the drops landed as planned before the bar is judged.
        EXPECT_EQ(Game()->NumOfpentominoClearTriggerCount(), static_cast<int32_t>(nextRow));
        // Refill 0.3 s after the last piece, decoration 0.4 s after the fill.
        RunScript("wait 1.5\n");
        ASSERT_FALSE(Bar()->Holders().empty());
        EXPECT_EQ(ToughInBar(), c.toughOnRefill);
        // Zero for two reasons: in the first case the fill has used up the pending tough square,
        // in the others none became pending.
        EXPECT_EQ(Elements()->numOfDifficulityMinosLeft, 0);
        if (c.toughOnRefill) {
            EXPECT_EQ(BarSquares([](const PentominoUnit& u) {
                          return u.GetHealthCount() == 3 && u.GetCOLLECTABLE() != COLLECTABLE::NONE;
                      }),
                      0)
                << "a tough square carries no collectable";
        }
    }
}

TEST_F(GameElementsTest, CoinsQueuedByScoreArePlacedOnePerFill) {
    // The first score of the game anchors the rate; then every full interval queues a coin.
    struct Case {
        int64_t interval;
        std::vector<int> coinsPerFill;
    };
    for (const Case& c : std::vector<Case>{{100, {1, 1, 0}}, {0, {0, 0, 0}}}) {
        SCOPED_TRACE("CoinsSpwanScoreInterval " + std::to_string(c.interval));
        RestartApp();
        UseConfig([&](RemoteConfig& rc) { rc.CoinsSpwanScoreInterval = c.interval; });
        RunScript("mode Match3\nwait 3\n");
        Score()->AddScore(1);
        // The total goes from 1 to 251. The 250 points since the anchor hold two full intervals of
        // 100, so two coins queue up; an interval of 0 queues none.
        Score()->AddScore(250);
        EXPECT_EQ(Elements()->coinsInQueue, c.interval ? 2 : 0);
        std::vector<int> placed;
        // Three lone squares of different colours, far apart: nothing clears, the bar refills.
        const char* rounds[3][3] = {{"0 0", "0 5", "9 9"}, {"2 2", "4 7", "7 3"}, {"9 0", "5 4", "2 8"}};
        for (const auto& round : rounds) {
            RunScript("deal 0:0:1 0:0:2 0:0:3\n");
            // The third drop empties the bar, and it is the refill after it that takes a coin from
            // the queue.
            for (int slot = 0; slot < 3; ++slot) {
                RunScript("drag slot " + std::to_string(slot) + " to cell " + round[slot] + "\nwait 0.2\n");
            }
            // Long enough for the refill and the delayed decoration that follows it.
            RunScript("wait 1.2\n");
            // With two coins queued, the first two fills show one each and the third shows none.
            placed.push_back(BarMarks(COLLECTABLE::COIN));
        }
        EXPECT_EQ(placed, c.coinsPerFill);
        EXPECT_EQ(Elements()->coinsInQueue, 0);
    }
}

TEST_F(GameElementsTest, RotateIconsComeEveryThirtyOfferedSquaresOnlyInMatchLine) {
    // Fills of three five-square pieces: the count reaches 30 on every second fill.
    struct Case {
        const char* mode;
        std::vector<int> iconsPerFill;
    };
    for (const Case& c : std::vector<Case>{{"MatchLine", {0, 1, 0, 1}}, {"Match3", {0, 0, 0, 0}}}) {
        SCOPED_TRACE(c.mode);
        RestartApp();
        RunScript(std::string("mode ") + c.mode + "\nwait 3\n");
        Elements()->minosBlocksForRotateSpwan = 0;  // forget the game's own first fill
        std::vector<int> icons;
        for (size_t i = 0; i < c.iconsPerFill.size(); ++i) {
            // Three pieces of five squares offer 15, so the count runs 15, then 30, which places
            // an icon and starts again from 0.
            RunScript("deal 14 10 14\n");
            // Dealing by script does not count as a fill for the decoration, so the event is
            // raised by hand, once per round.
            pentominoBar::UpdateGameElements.Raise();
            RunScript("wait 0.5\n");
            icons.push_back(BarMarks(COLLECTABLE::ROTATE));
        }
        EXPECT_EQ(icons, c.iconsPerFill);
        // In MatchLine the second icon has just used up the count; in Match3 the offered squares
        // must not have piled up in it.
        EXPECT_EQ(Elements()->minosBlocksForRotateSpwan, 0);
    }
}

TEST_F(GameElementsTest, AFillIsDecoratedOnlyAfterItsDelayAndAFillWithoutSquaresKeepsWhatIsPending) {
    RunScript("mode MatchLine\nwait 3\ndeal 10 10 10\n");
    // Two are pending although one fill takes a single one, so the remainder can be checked.
    Elements()->numOfDifficulityMinosLeft = 2;
    Elements()->coinsInQueue = 1;
    pentominoBar::UpdateGameElements.Raise();
    // Just short of the 0.4 s delay; the next wait brings the total to 0.45 s, just past it.
    RunScript("wait 0.35\n");
    EXPECT_EQ(ToughInBar(), 0);
    RunScript("wait 0.1\n");
    EXPECT_EQ(ToughInBar(), 1) << "one tough square per fill";
    EXPECT_EQ(BarMarks(COLLECTABLE::COIN), 1);
    EXPECT_EQ(Elements()->numOfDifficulityMinosLeft, 1);
    // A fill whose pieces are gone places nothing and keeps the pending count.
    for (PentominoHolder* h : Bar()->Holders()) Bar()->DestroyHolder(h);
    // The first fill took the coin, so another is queued to have something pending of both kinds.
    Elements()->coinsInQueue = 1;
    pentominoBar::UpdateGameElements.Raise();
    // Waits past the delay, so that unchanged counters mean the decoration ran and found no
    // squares, not that it was still to come.
    RunScript("wait 0.5\n");
    EXPECT_EQ(Elements()->numOfDifficulityMinosLeft, 1);
    EXPECT_EQ(Elements()->coinsInQueue, 1);
}

TEST_F(GameElementsTest, ANewGameStartsFromFreshCounters) {
    RunScript("mode MatchLine\nwait 3\n");
    GameElementsManager* e = Elements();
    // Every counter gets a value other than its fresh one, otherwise the checks after the restart
    // would prove nothing.
    e->backToBackClearCount = 2;
    e->numOfDifficulityMinosLeft = 1;
    e->minosBlocksForRotateSpwan = 17;
    e->coinsInQueue = 3;
    // The anchor is still 0, so this first score of 40 becomes the anchor itself.
    Score()->AddScore(40);
    EXPECT_EQ(e->scoreForCoinsSpwan, 40);
    // No frame runs between this call and the checks, so the counters have to be reset within the
    // restart itself.
    Game()->RestartGame(0.2f);
    EXPECT_EQ(e->backToBackClearCount, 0);
    EXPECT_EQ(e->numOfDifficulityMinosLeft, 0);
    EXPECT_EQ(e->minosBlocksForRotateSpwan, 0);
    EXPECT_EQ(e->coinsInQueue, 0);
    EXPECT_EQ(e->scoreForCoinsSpwan, 0) << "the new game's first score anchors the coin rate";
}

TEST_F(GameElementsTest, AMilestoneReachedByAClearsPointsOpensItsDialogOnce) {
    // MatchLine's first milestones: 250, then 500.
    RunScript("mode MatchLine\nwait 3\nboard .111111111" + EmptyRows(8) + " .........4\ndeal 0 0 0\n");
    ASSERT_TRUE(Elements()->nextMilestone.has_value());
    EXPECT_EQ(Elements()->nextMilestone->score, 250);
    // Five points short of the first milestone, so it is the points of the clear that cross 250.
    Score()->AddScore(245);
    std::vector<int32_t> reached;
    Subscription sub = GameElementsManager::MilestoneReached.Subscribe(
        [&](const MilestoneConfig& m, const std::optional<MilestoneConfig>& next, Object* dialog) {
            reached.push_back(m.score);
            EXPECT_TRUE(next.has_value() && next->score == 500);
            EXPECT_EQ(dialog, nullptr);
        });
    auto milestoneDialogs = [this] {
        return dialogs.Count("MILESTONE_REWARD");
    };
    // Fills the gap in the first row and clears it; the wait lets the points reach the score.
    RunScript("drag slot 0 to cell 0 0\nwait 2\n");
    ASSERT_GE(Score()->Score, 250) << "the clear's points have arrived";
    EXPECT_EQ(milestoneDialogs(), 1);
    EXPECT_EQ(reached, std::vector<int32_t>{250});
    int logged = 0;
    // Compares the whole line, so a second entry or a different score would show up in the count.
    for (const std::string& e : events) logged += e == "milestone milestone_score=250";
    EXPECT_EQ(logged, 1);
    ASSERT_TRUE(Elements()->reachedMilestone.has_value());
    EXPECT_EQ(Elements()->reachedMilestone->score, 250);
    // More points that stay below the next milestone open nothing.
    ScoreManager::ScoreUpdatedAndAnimated.Raise();
    Frames(2);
    EXPECT_EQ(milestoneDialogs(), 1);
    // Points landing after the game stopped open nothing either.
    Score()->AddScore(500);
    testing::EndTheGame(*Game());
    ScoreManager::ScoreUpdatedAndAnimated.Raise();
    Frames(2);
    EXPECT_EQ(milestoneDialogs(), 1);
    EXPECT_EQ(reached, std::vector<int32_t>{250});
}

// ---- the rules on their own ---------------------------------------------------------------

TEST_F(GameElementsTest, OnlyClearsPastTheModesScoreOutsideTutorialsCountTowardsAToughSquare) {
    struct Case {
        GameMode mode;
        int32_t score;
        int32_t cleared;
        bool tutorial;
        bool counts;
    };
    RunScript("mode MatchLine\nwait 3\n");
    // The pairs 1000 and 999, and 500 and 499, sit on either side of each mode's threshold. Mode
    // None has no threshold to pass: a score of 0 is enough once something was cleared.
    for (const Case& c : std::vector<Case>{{GameMode::MatchLine, 1000, 10, false, true},
                                           {GameMode::MatchLine, 999, 10, false, false},
                                           {GameMode::Match3, 500, 3, false, true},
                                           {GameMode::Match3, 499, 3, false, false},
                                           {GameMode::MatchLine, 5000, 0, false, false},
                                           {GameMode::MatchLine, 5000, 10, true, false},
                                           {GameMode::None, 0, 1, false, true}}) {
        SCOPED_TRACE(EnumName(c.mode) + " score " + std::to_string(c.score) + " cleared " + std::to_string(c.cleared) +
                     (c.tutorial ? " in a tutorial" : ""));
        // The rule follows what the clear reports, not the controller of the moment (here in the
        // other mode, with the opposite tutorial flag).
        testing::EnterMode(*Game(), c.mode == GameMode::MatchLine ? GameMode::Match3 : GameMode::MatchLine);
        if (!c.tutorial) Game()->SetTUTState(TUTState::Tut1);
        // The tutorial case follows cases that switched Tut1 on, so this also makes sure that
        // entering a mode has switched it off again.
        ASSERT_EQ(Game()->TutRunning(), !c.tutorial);
        // Assigned rather than added, because a case needs its exact score and may need a lower
        // one than the case before.
        Score()->Score = c.score;
        const Cleared cleared{c.mode, c.cleared, {}, Game()->GameNumber(), c.tutorial};
        EXPECT_EQ(Elements()->CanIncreaseDifficulty(cleared), c.counts);
    }
    testing::EnterMode(*Game(), GameMode::None);
}

TEST_F(GameElementsTest, TheCoinRateCountsFullIntervalsAfterTheFirstScore) {
    struct Case {
        const char* name;
        int64_t interval;
        std::vector<int32_t> scores;
        int64_t queued;
        int64_t anchor;
    };
    RunScript("mode Match3\nwait 3\n");
    // Takes 200 of the 250 points: the anchor moves to 201, not 251, and the other 50 count
    // towards the next coin.
    for (const Case& c : std::vector<Case>{{"a jump of 250", 100, {1, 251}, 2, 201},
                                           {"one short of an interval", 100, {50, 149}, 0, 50},
                                           {"exactly one interval", 100, {50, 150}, 1, 150},
                                           {"a zero score anchors nothing", 100, {0, 100}, 0, 100},
                                           {"small steps add up", 100, {10, 60, 110, 170, 215}, 2, 210},
                                           {"interval 0", 0, {1, 1000}, 0, 1}}) {
        SCOPED_TRACE(c.name);
        UseConfig([&](RemoteConfig& rc) { rc.CoinsSpwanScoreInterval = c.interval; });
        // Clears the queue and the anchor, so that the first score of each case is again a first
        // score.
        Elements()->Reset();
        // The values are running totals, not points gained.
        for (int32_t s : c.scores) Elements()->OnScoreUpdated(s);
        EXPECT_EQ(Elements()->coinsInQueue, c.queued);
        EXPECT_EQ(Elements()->scoreForCoinsSpwan, c.anchor);
    }
}

}  // namespace
}  // namespace tessera
