// The revive dialog in a real game: the countdown and the ways it ends, paying with coins (or
// failing to), and the rewarded-video events that stop and restart the countdown.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/analytics_recorder.h"
#include "support/fake_rewarded_videos.h"
#include "game/ad_events.h"
#include "shell/ingame/ingame_fixture.h"

namespace tessera {
namespace {

using testing::InGameTest;

// Rows with a square in every cell but the middle cross, so that a revive has something to clear.
std::string FullBoard() {
    // Colours 1 and 2 alternate along each row and swap from one row to the next. No two squares
    // side by side or one above the other match, so Match3 finds no group to clear and all 100
    // cells stay filled.
    std::string s = "board";
    for (int r = 0; r < 10; ++r) s += (r % 2 == 0) ? " 1212121212" : " 2121212121";
    return s + "\n";
}

// Counts the events a revive dialog can end in and keeps the parameters of each "revive" log
// entry, so that a test can check both what happened and what did not.
class ReviveDialogTest : public InGameTest {
protected:
    void SetUp() override {
        InGameTest::SetUp();
        UseReviveConfig(100);
        recorder.emplace([this](const std::string& event, const testing::LoggedParams& params) {
            if (event == "revive") reviveLogs.push_back(params);
        });
        subs += ReviveDialog::PlayerRevive.Subscribe([this] { ++revives; });
        subs += GameManager::PlayerDied.Subscribe([this] { ++died; });
    }
    void TearDown() override {
        // The handlers capture this fixture, so they are dropped before the base class takes the
        // game down; an event raised during that teardown then cannot change the counters.
        subs.Clear();
        InGameTest::TearDown();
    }
    // A Match3 game on a full board, with coins, at the revive dialog.
    void ReachRevive(int32_t coins) {
        StartGame("Match3");
        RunScript(FullBoard());
        // The coins are set before the moves run out because the balance decides whether a revive
        // is offered at all. With 0 coins a ready video has to make the offer instead.
        SetCoins(coins);
        ASSERT_TRUE(RunOutOfMovesToRevive());
        ASSERT_EQ(Game()->GetGameState(), GameState::PreGameOverWaitForRevive);
    }

    SubscriptionBag subs;
    std::vector<testing::LoggedParams> reviveLogs;
    // Optional because it is only created in SetUp, once the base fixture is up. Declared after
    // reviveLogs, it is destroyed first and cannot write to a list that is gone.
    std::optional<testing::AnalyticsRecorder> recorder;
    int revives = 0;
    int died = 0;
};

TEST_F(ReviveDialogTest, TheCountdownShowsFiveToZeroAndItsEndLeadsToGameOver) {
    ReachRevive(100);
    std::vector<int32_t> shown;
    double zeroShownAt = -1;
    // Revive() skips a dialog already queued for destruction, so the loop ends as soon as the
    // dialog closes.
    while (ReviveDialog* d = Revive()) {
        const int32_t n = d->ShownNumber();
        // A negative number means none is shown yet. Only changes are kept, so a number that stays
        // up for many frames is listed once.
        if (n >= 0 && (shown.empty() || shown.back() != n)) {
            shown.push_back(n);
            if (n == 0) zeroShownAt = Time::time();
        }
        ASSERT_LT(Time::time(), 20) << "the dialog never closed";
        Frames(1);
    }
    EXPECT_EQ(shown, (std::vector<int32_t>{5, 4, 3, 2, 1, 0}));
    // The 0.05 seconds allow for time being sampled once per frame.
    EXPECT_GE(Time::time() - zeroShownAt, 1.0 + ReviveDialog::kExitAnimationSeconds - 0.05) << "0 shows a second, then the exit";
    // One beep for each number shown, 5 down to 0.
    EXPECT_EQ(Heard("TIMER_BEEP"), 6);
    ASSERT_TRUE(RunUntilGameOverScreen());
    EXPECT_EQ(died, 1);
    EXPECT_EQ(revives, 0);
    EXPECT_EQ(Coins(), 100) << "nothing was paid";
}

TEST_F(ReviveDialogTest, DecliningInAnyWayPlaysTheExitAnimationAndEndsTheGame) {
    for (const char* step : {"tap ReviveCloseButton", "tap ReviveNoThanksButton", "key back"}) {
        SCOPED_TRACE(step);
        Restart();
        // The subscriptions live on across Restart, so the counter is reset to count this pass
        // alone.
        died = 0;
        UseReviveConfig(100);
        ReachRevive(100);
        RunScript("wait 1.5\n" + std::string(step) + "\n");
        ReviveDialog* d = Revive();
        ASSERT_NE(d, nullptr) << "the exit animation plays before the dialog closes";
        EXPECT_TRUE(d->exitAnimObject->ActiveSelf());
        EXPECT_FALSE(d->IsCountingDown());
        // The limit is just above the length of the animation, so a dialog that lingered after it
        // would fail here.
        ASSERT_TRUE(RunUntil([this] { return Revive() == nullptr; }, ReviveDialog::kExitAnimationSeconds + 0.2));
        ASSERT_TRUE(RunUntilGameOverScreen());
        EXPECT_EQ(died, 1);
        EXPECT_EQ(Coins(), 100);
        EXPECT_EQ(Game()->ReviveOffersShown(), 1);
    }
}

TEST_F(ReviveDialogTest, PayingWithTooFewCoinsOpensOutOfCoinsAndLeavesTheCountdownStopped) {
    ReachRevive(100);  // the offer needs the coins ...
    SetCoins(40);      // ... which are gone by the time the player pays
    RunScript("wait 1.2\ntap ReviveCoinsButton\n");
    EXPECT_TRUE(Showing(DIALOGS::OUT_OF_COINS));
    ReviveDialog* d = Revive();
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->IsCountingDown());
    const int32_t frozen = d->ShownNumber();
    // The long wait gives a countdown that was still running time to move on. The same dialog with
    // the same number afterwards shows that it really stopped.
    RunScript("wait 8\n");
    ASSERT_EQ(Revive(), d) << "the dialog waits for the player";
    EXPECT_EQ(d->ShownNumber(), frozen);
    EXPECT_FALSE(d->exitAnimObject->ActiveSelf());
    EXPECT_EQ(Game()->GetGameState(), GameState::PreGameOverWaitForRevive);
    EXPECT_EQ(Coins(), 40);
    EXPECT_EQ(revives, 0);

    // Out of coins closed, the player declines: game over.
    RunScript("tap OutOfCoinsCloseButton\ntap ReviveCloseButton\n");
    ASSERT_TRUE(RunUntilGameOverScreen());
    EXPECT_EQ(Coins(), 40);
}

TEST_F(ReviveDialogTest, PayingWithEnoughCoinsRevivesClearsTheMiddleCrossAndPlaysOn) {
    ReachRevive(150);
    RunScript("tap ReviveCoinsButton\n");
    EXPECT_EQ(Coins(), 50) << "ReviveCoinCost is removed";
    EXPECT_EQ(revives, 1);
    EXPECT_FALSE(Showing(DIALOGS::REVIVE)) << "closes without the exit animation";
    ASSERT_TRUE(RunUntil([this] { return Game()->GetGameState() == GameState::Playing; }, 1));
    RunScript("wait 0.5\n");
    const std::vector<std::string> rows = Board();
    for (int r = 0; r < 10; ++r) {
        for (int c = 0; c < 10; ++c) {
            // Rows 4 to 6 and columns 4 to 6 make the cross: 30 + 30 - 9 shared = 51 cells
            // cleared, 49 squares left in the corners. Comparing emptiness with cross checks both
            // sides, so clearing too much fails as well as clearing too little.
            const bool cross = (r >= 4 && r <= 6) || (c >= 4 && c <= 6);
            EXPECT_EQ(rows[r][c] == '.', cross) << "cell " << r << ", " << c;
        }
    }
    ASSERT_EQ(reviveLogs.size(), 1u);
    // The balance logged is the one after payment: 150 - 100 = 50.
    EXPECT_EQ(reviveLogs[0], (testing::LoggedParams{{"revive_mode", "COINS"}, {"game_mode", "Match3"}, {"coins_balance", "50"}}));
    RunScript("wait 7\n");
    EXPECT_EQ(Game()->GetGameState(), GameState::Playing) << "no countdown ends the revived game";
    EXPECT_EQ(died, 0);
}

TEST_F(ReviveDialogTest, RewardedVideoEventsStopRestartAndPayForTheRevive) {
    bool ready = true;
    std::vector<REWARDED_ADS> asked;
    testing::FakeRewardedVideos videos;
    videos.Install();
    // The callbacks refer to the locals ready and asked, which are declared before videos and so
    // outlive it. Changing ready later in the test changes what the dialog is told.
    videos.ready = [&] { return ready; };
    videos.show = [&](REWARDED_ADS placement, std::optional<Reward>) { asked.push_back(placement); };
    ReachRevive(0);  // a ready video makes the offer without coins
    // The dialog picks up a change of readiness as frames run, so each switch of ready is followed
    // by one frame before the button is looked at.
    Frames(1);
    ASSERT_NE(UI("ReviveVideoButton"), nullptr) << "shown while a video is ready";
    ready = false;
    Frames(1);
    EXPECT_EQ(UI("ReviveVideoButton"), nullptr);
    ready = true;
    Frames(1);
    // The wait lets the countdown move on from 5, so that seeing 5 again after the skipped video
    // proves a restart.
    RunScript("wait 2.2\ntap ReviveVideoButton\n");
    EXPECT_EQ(asked, std::vector<REWARDED_ADS>{REWARDED_ADS::REVIVE});

    ReviveDialog* d = Revive();
    ASSERT_NE(d, nullptr);
    // The fake only notes that a video was asked for, so the test raises the events of its showing
    // itself.
    AdEvents::OnRewardedVideoShowStarted.Raise(REWARDED_ADS::REVIVE);
    EXPECT_FALSE(d->IsCountingDown());
    AdEvents::OnRewardedVideoSikped.Raise(REWARDED_ADS::REVIVE);
    EXPECT_TRUE(d->IsCountingDown());
    EXPECT_EQ(d->ShownNumber(), 5) << "a skipped video gives the whole countdown back";

    AdEvents::OnRewardedVideoShowStarted.Raise(REWARDED_ADS::REVIVE);
    AdEvents::OnRewardedVideoComplete.Raise(REWARDED_ADS::REVIVE, std::nullopt);
    EXPECT_EQ(revives, 1);
    EXPECT_EQ(Coins(), 0);
    ASSERT_EQ(reviveLogs.size(), 1u);
    // The first pair of the entry is revive_mode, in the same order as in the entry for coins.
    EXPECT_EQ(reviveLogs[0][0].second, "WATCH_ADS");
    EXPECT_FALSE(Showing(DIALOGS::REVIVE));
    ASSERT_TRUE(RunUntil([this] { return Game()->GetGameState() == GameState::Playing; }, 1));
}

TEST_F(ReviveDialogTest, WithoutAVideoTheVideoButtonIsNotShown) {
    // No fake videos are installed here, so the offer rests on the coins alone.
    ReachRevive(100);
    Frames(2);
    EXPECT_EQ(UI("ReviveVideoButton"), nullptr);
    EXPECT_NE(UI("ReviveCoinsButton"), nullptr);
}

}  // namespace
}  // namespace tessera
