// Countdowns as a player meets them: a time bomb counts only while the game is played and stays
// a square on the board once spent, the revive offer waits while the app is in the background,
// and a mode's first game offers no revive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/storage/prefs.h"
#include "scenarios/game_scenario_fixture.h"
#include "shell/screen_manager.h"
#include "support/out_of_moves_counter.h"
#include "support/tuning.h"

namespace tessera {
namespace {

using nlohmann::json;

// A checkerboard of two colours (no group of three) with (9, 8) and (9, 9) free; one single
// square and two pieces that fit nowhere: the drop leaves nothing to play.
const char* const kNoMovesLeft =
    "board 1212121212 2121212121 1212121212 2121212121 1212121212 2121212121 1212121212 2121212121 1212121212 "
    "21212121..\n"
    "deal 0:0:3 10 10\n"
    "drag slot 0 to cell 9 8\n";

class CountdownTest : public testing::HookedScenarioTest {
protected:
    void AfterBoot() override {
        HookedScenarioTest::AfterBoot();
        Prefs::SetInt(ScreenManager::kConsentKey, 1);
    }
    // A MatchLine game whose first piece carries a time bomb of `seconds`; the out-of-moves
    // sequence is only counted.
    Ref<Object> DealABomb(float seconds) {
        RunScript("mode MatchLine\nwait 3\ndeal 10:0:4 10:0:4 10:0:4\n");
        testing::UseTuning([seconds](GameTuning& t) { t.timeoutDuration = seconds; });
        Game()->ReadTuning();
        PentominoHolder* holder = HolderInSlot(0);
        if (!holder || holder->pentominoUnitList.empty()) return {};
        PentominoUnit* bomb = holder->pentominoUnitList[0].get();
        bomb->IsTimeBombEnabled = true;
        return bomb->GetObject();
    }
    testing::OutOfMovesCounter outOfMoves;
    int& died = outOfMoves.count;
};

TEST_F(CountdownTest, ASpentTimeBombStaysASquareOnTheCellItIsDrawnOn) {
    Ref<Object> bomb = DealABomb(1.0f);
    ASSERT_TRUE(bomb);
    const std::vector<json> d = RunScript("drag slot 0 to cell 0 0\nwait 1.5\ndump\ndrag slot 1 to cell 0 0\nwait 0.5\ndump\n");
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(died, 1) << "the bomb went off";
    ASSERT_TRUE(bomb && bomb->ActiveInHierarchy()) << "the square is still drawn";
    EXPECT_EQ(d[0]["board"][0], "44444.....") << "and the board still holds it";
    EXPECT_EQ(d[1]["board"][0], "44444.....") << "nothing lands on top of it";
    EXPECT_EQ(d[1]["bar"].size(), 2u);
}

TEST_F(CountdownTest, ATimeBombWaitsWhileTheGameIsPausedAndGoesOffAfterResuming) {
    ASSERT_TRUE(DealABomb(2.0f));
    RunScript("drag slot 0 to cell 0 0\nwait 0.5\ntap PauseButton\nwait 4\n");
    EXPECT_EQ(died, 0) << "no time passes for the bomb during the pause";
    RunScript("tap ResumeButton\nwait 1\n");
    EXPECT_EQ(died, 0);
    RunScript("wait 1\n");
    EXPECT_EQ(died, 1) << "the rest of its time ran after resuming";
}

TEST_F(CountdownTest, TheReviveOfferWaitsWhileTheAppIsInTheBackground) {
    Prefs::SetInt("HIGHSCORE", 1);
    RestartApp();
    const std::vector<json> d = RunScript(std::string("mode Match3\nwait 3\n") + kNoMovesLeft +
                                          "wait 5.5\ndump\napp background\nwait 10\napp foreground\nframes 2\ndump\n");
    ASSERT_EQ(d.size(), 2u);
    ASSERT_EQ(d[0]["dialogs"], json::array({"REVIVE"}));
    EXPECT_EQ(d[1]["state"], "PreGameOverWaitForRevive");
    EXPECT_EQ(d[1]["dialogs"], json::array({"REVIVE"}));
    EXPECT_EQ(d[1]["reviveCountdown"], d[0]["reviveCountdown"]);
}

TEST_F(CountdownTest, AModesFirstGameOffersNoRevive) {
    // Also when the first game was left and resumed after it had set the mode's best: the
    // restored game still measures against the best from before it began.
    const std::string scoreLeaveAndResume =
        "deal 10:0:4 10:0:4 10:0:4\ndrag slot 0 to cell 5 2\nwait 2\n"
        "tap PauseButton\nwait 0.3\ntap HomeButton\nwait 1\nmode Match3\nwait 3\n";
    struct Case {
        int storedBest;
        bool resumed;
        int offers;
    };
    for (const Case c : {Case{0, false, 0}, Case{1, false, 1}, Case{0, true, 0}, Case{1, true, 1}}) {
        SCOPED_TRACE("stored best " + std::to_string(c.storedBest) + (c.resumed ? ", resumed" : ""));
        Prefs::SetInt("HIGHSCORE", c.storedBest);
        RestartApp();
        const std::vector<json> d = RunScript(std::string("mode Match3\nwait 3\n") +
                                              (c.resumed ? scoreLeaveAndResume + "dump\n" : std::string()) +
                                              kNoMovesLeft + "wait 5.5\ndump\n" +
                                              "wait 8\n");  // the game ends, and its saved part with it
        ASSERT_EQ(d.size(), c.resumed ? 2u : 1u);
        if (c.resumed) ASSERT_GT(d[0]["score"].get<int>(), 0) << "the game came back";
        EXPECT_EQ(d.back()["reviveOffers"], c.offers);
        EXPECT_EQ(d.back()["dialogs"], c.offers ? json::array({"REVIVE"}) : json::array());
    }
}

}  // namespace
}  // namespace tessera
