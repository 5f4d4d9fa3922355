// The reward dialogs end to end with real videos of the desktop ad network: the daily gift, the
// out-of-coins dialog, the milestone reward and the doubling offer at game over.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "economy/user_profile_manager.h"
#include "game/ad_events.h"
#include "platform/services/services.h"
#include "platform/storage/prefs.h"
#include "platform/wall_clock.h"
#include "platform/ui/ui.h"
#include "services/ad_displayer.h"
#include "shell/ingame/game_over_screen.h"
#include "supply/pentomino_holder.h"
#include "shell/ingame/ingame_fixture.h"
#include "shell/out_of_coins_dialog.h"
#include "shell/rewards/daily_reward_controller.h"
#include "shell/rewards/daily_reward_dialog.h"
#include "shell/rewards/milestone_reward_dialog.h"
#include "shell/rewards/reward_dialog.h"

namespace tessera {
namespace {

using Clock = DailyRewardController::Clock;
using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;

// Sets TZ for the test's life and puts the old value back.
class ZoneGuard {
public:
    // The old value is copied into a string because the pointer from getenv may not survive a
    // later change of the environment.
    explicit ZoneGuard(const char* zone) {
        if (const char* old = std::getenv("TZ")) old_ = old, had_ = true;
        EXPECT_TRUE(WallClock::SetTimeZone(zone));
    }
    ~ZoneGuard() {
        if (had_) setenv("TZ", old_.c_str(), 1);
        else unsetenv("TZ");
        // The C library keeps its own zone state, so restoring the variable is not enough until
        // tzset reads it again.
        tzset();
    }

private:
    std::string old_;
    // False means TZ was not set at all, which differs from set but empty; the destructor then
    // removes the variable instead of writing an empty one.
    bool had_ = false;
};

// Shared ground for the dialog tests: scripts tap the buttons and finish or skip the videos, while
// the tests read balances, labels and stored preferences. Helpers bring up the menu with a video
// loaded and take the daily gift through its whole path. Each completed daily video also leaves
// its clock time in claimedAt, from which the tests work out when the next gift is due.
class RewardDialogsTest : public testing::InGameTest {
protected:
    // Set in the constructor because that runs before SetUp, so the network already has videos to
    // give when the game starts.
    RewardDialogsTest() { adNetwork.fill = AdFill::fill; }
    void SetUp() override {
        InGameTest::SetUp();
        // Only the daily placement is recorded, so the videos of other dialogs don't disturb the
        // count of claims.
        claimSub = AdEvents::OnRewardedVideoComplete.Subscribe([this](REWARDED_ADS placement, std::optional<Reward>) {
            if (placement == REWARDED_ADS::DAILY_REWARD) claimedAt.push_back(WallClock::Now());
        });
    }
    static DailyRewardController* Daily() { return DailyRewardController::Instance(); }
    // Shift takes a difference, so the wanted time is turned into an offset from what the clock
    // reads now. This works in both directions.
    static void SetClock(WallClock::time_point at) { WallClock::Shift(at - WallClock::Now()); }
    template <typename T>
    static T* Open() {
        for (T* d : Scene::Current().FindAll<T>(false)) {
            if (!d->GetObject()->IsDestroyQueued() && d->GetObject()->ActiveInHierarchy()) return d;
        }
        return nullptr;
    }
    static std::string Text(const std::string& name) {
        Object* o = UI(name);
        UILabel* label = o ? o->GetComponent<UILabel>() : nullptr;
        return label ? label->text : "<none>";
    }
    // The menu up with its video loaded.
    void ToMenu() {
        // A game is started first and a daily dialog left open is popped before the menu shows. A
        // daily dialog seen after this call was therefore opened by the menu itself. A failed
        // ASSERT leaves only this helper, and the calling test goes on.
        RunScript("mode Match3\nwait 1\n");
        Dialogs()->PopDialog(DIALOGS::DAILY_REWARD);
        ScreenManager::Instance()->ShowScreen(SCREENS::MAINMENU);
        RunScript("wait 2\n");
        ASSERT_TRUE(RunUntil([] { return AdDisplayer::Instance()->IsRewardedAdReady(); }, 3));
    }
    // From the menu: the gift button, then its video watched to the end.
    void ClaimDailyGift() {
        // The gift must already be due and the menu up, or there is no gift button to tap.
        // Watching to the end closes the daily dialog, and the OK tap then dismisses the reward
        // dialog that follows it.
        ASSERT_TRUE(RunUntil([] { return AdDisplayer::Instance()->IsRewardedAdReady(); }, 3));
        RunScript("tap DailyGiftButton\nframes 2\n");
        ASSERT_TRUE(Showing(DIALOGS::DAILY_REWARD));
        RunScript("tap DailyRewardWatchButton\nframes 2\nad watch\n");
        ASSERT_FALSE(Showing(DIALOGS::DAILY_REWARD));
        RunScript("tap RewardOkButton\nframes 2\n");
    }

    // Clock times of the completed daily videos, oldest first, at full clock resolution; the tests
    // floor them to the stored resolution before comparing.
    std::vector<WallClock::time_point> claimedAt;
    Subscription claimSub;
};

TEST_F(RewardDialogsTest, ALockedRocketIsNeverTheDailyGift) {
    UseConfig([](RemoteConfig& r) {
        r.DailyrewardsConfig.rewards = {Reward(RewardType::ROCKET, 1), Reward(RewardType::COINS, 50)};
    });
    // The draw is random, so one pick would prove little; over forty picks a rocket still in the
    // pool would very likely show up.
    for (int i = 0; i < 40; ++i) EXPECT_EQ(Daily()->GetRandomReward(), Reward(RewardType::COINS, 50));
    // With the rocket as the only entry, filtering empties the list and the fallback reward has to
    // step in.
    UseConfig([](RemoteConfig& r) { r.DailyrewardsConfig.rewards = {Reward(RewardType::ROCKET, 1)}; });
    EXPECT_EQ(Daily()->GetRandomReward(), GameConfigManager::Instance().GetRewardFromRewardType(RewardType::COINS))
        << "nothing left: the COINS reward of the rewarded-ads list";
}

TEST_F(RewardDialogsTest, AClaimedDailyGiftIsDueExactlyOneIntervalLaterInAnyTimeZoneAndOpensByItselfOnce) {
    // The first start: one interval from the start, on the clock the run was given; no claim yet.
    const int64_t firstInterval = GameConfigManager::Instance().RemoteConfig().DailyrewardsConfig.rewardIntervalMinutes;
    // The expected time is built from the test epoch and not from the present reading, since the
    // clock has moved on since the start.
    EXPECT_EQ(Daily()->NextRewardTime(), TestEpoch() + minutes(firstInterval));
    EXPECT_EQ(Prefs::GetString(DailyRewardController::kLastClaimKey), "");

    UseConfig([](RemoteConfig& r) {
        r.DailyrewardsConfig.rewardIntervalMinutes = 1440;
        r.DailyrewardsConfig.rewards = {Reward(RewardType::COINS, 50)};
    });
    // One second in the past makes the gift due. It is stored before the menu opens, so the menu
    // finds it due on its first look.
    Prefs::SetString(DailyRewardController::kNextRewardTimeKey, DailyRewardController::PackDateTime(WallClock::Now() - seconds(1)));
    Daily()->SetAutoShowDailyReward(true);
    ScreenManager::Instance()->ShowScreen(SCREENS::MAINMENU);
    RunScript("wait 1\n");
    // Opened by itself once; closed without a claim, the menu does not open it again.
    ASSERT_TRUE(Showing(DIALOGS::DAILY_REWARD));
    RunScript("tap DailyRewardCloseButton\nframes 2\n");
    EXPECT_FALSE(Showing(DIALOGS::DAILY_REWARD));
    // Goes through a game and back, which gives the menu a second chance to open the dialog.
    ToMenu();
    EXPECT_FALSE(Showing(DIALOGS::DAILY_REWARD)) << "the menu does not open it twice by itself";
    ASSERT_NE(UI("DailyGiftButton"), nullptr) << "the gift stays on the menu";

    // The gift button opens it; the video claims it, once.
    const int32_t coins = Coins();
    ClaimDailyGift();
    EXPECT_EQ(Coins(), coins + 50);
    ASSERT_EQ(claimedAt.size(), 1u);
    // Exactly, at the stored resolution.
    const WallClock::time_point due = std::chrono::floor<DailyRewardController::Ticks>(claimedAt[0]) + hours(24);
    // The claim is floored to Ticks before the 24 hours (1440 minutes) are added. With the finer
    // part of the clock kept, the equality could fail by less than one tick.
    EXPECT_EQ(Daily()->NextRewardTime(), due);
    EXPECT_EQ(UI("DailyGiftButton"), nullptr) << "claimed: the menu shows the countdown";
    // A few frames after the claim slightly less than 24 hours remain, so the countdown starts
    // with 23.
    EXPECT_EQ(Text("GiftCountdown").substr(0, 2), "23");
    // Kept to show after the zone changes that reading the due time under another zone does not
    // rewrite it.
    const std::string stored = Prefs::GetString(DailyRewardController::kNextRewardTimeKey);
    for (const char* zone : {"Asia/Tokyo", "America/Los_Angeles"}) {
        SCOPED_TRACE(zone);
        // Lives for one pass of the loop, so the old zone is back before the next one is set and
        // before the checks below.
        ZoneGuard travel(zone);
        EXPECT_EQ(Daily()->NextRewardTime(), due) << "a time-zone change does not move it";
        // Both sides of the boundary are tried: one second early is refused, and the due moment
        // itself already counts. The second pass moves the clock back by that second again.
        SetClock(due - seconds(1));
        EXPECT_FALSE(Daily()->CanRewardNow());
        SetClock(due);
        EXPECT_TRUE(Daily()->CanRewardNow());
    }
    EXPECT_EQ(Prefs::GetString(DailyRewardController::kNextRewardTimeKey), stored);
    // The loop leaves the clock at the due time; the wait gives the open menu time to notice.
    RunScript("wait 2\n");
    EXPECT_NE(UI("DailyGiftButton"), nullptr) << "due again: the gift turns on while the menu is up";
    EXPECT_EQ(Coins(), coins + 50) << "granted once";
}

TEST_F(RewardDialogsTest, AClockSetBackwardsNeverBringsTheNextGiftBeforeTheLastClaim) {
    UseConfig([](RemoteConfig& r) { r.DailyrewardsConfig.rewardIntervalMinutes = 1440; });
    // Due from this very moment, so the gift button is there when the helper reaches the menu.
    Prefs::SetString(DailyRewardController::kNextRewardTimeKey, DailyRewardController::PackDateTime(WallClock::Now()));
    // Off, so that the dialog opens through the gift button and not by itself on the way to the
    // menu.
    Daily()->SetAutoShowDailyReward(false);
    ToMenu();
    ClaimDailyGift();
    ASSERT_EQ(claimedAt.size(), 1u);
    const WallClock::time_point claim = std::chrono::floor<DailyRewardController::Ticks>(claimedAt[0]);

    // Three days back: not due, and the wait is counted from the clock as it reads now.
    SetClock(claim - hours(72));
    EXPECT_FALSE(Daily()->CanRewardNow());
    // The gift is due 24 hours after the claim and the clock stands 72 hours before it, so 24 + 72
    // = 96 hours remain. Rounding absorbs the moment that passes between setting the clock and
    // reading it.
    EXPECT_EQ(std::chrono::round<seconds>(Daily()->TimeUntilReward()), hours(96));
    // The stored time lost (an empty value counts as now): due, and claimed while the clock is
    // still three days behind the last claim.
    Prefs::SetString(DailyRewardController::kNextRewardTimeKey, "");
    // Lets the open menu pick up the changed preference and show the gift button that the claim
    // taps.
    RunScript("wait 2\n");
    ClaimDailyGift();
    ASSERT_EQ(claimedAt.size(), 2u);
    // Counted from the clock, the next gift would fall about 48 hours before the first claim (72
    // back, 24 forward). The later of the two times has to be the base.
    EXPECT_EQ(Daily()->NextRewardTime(), claim + hours(24)) << "one interval after the last claim, not after the clock";
    std::chrono::system_clock::time_point last;
    ASSERT_TRUE(DailyRewardController::UnpackDateTime(Prefs::GetString(DailyRewardController::kLastClaimKey), last));
    // The second claim happened at an earlier clock reading, yet the stored value still holds the
    // first one.
    EXPECT_EQ(last, claim) << "the last claim never moves back";
}

TEST_F(RewardDialogsTest, OutOfCoinsOffersFreeCoinsEveryThirdOpeningAndAVideoRewardThatGrows) {
    UseConfig([](RemoteConfig& r) {
        r.OutOfCoins2XRewardTrigger = 3;
        r.OutOfCoinsRewardConfig.baseReward = Reward(RewardType::COINS, 40);
        r.OutOfCoinsRewardConfig.rewardIncrementPercentage = 0.2f;
        r.OutOfCoinsRewardConfig.maxNumOfrewardIncrements = -1;
        r.OutOfCoinsFreeCoinsReward = Reward(RewardType::COINS, 25);
    });
    ToMenu();
    std::vector<int> free;
    // Nine openings cover three full rounds of the trigger, so a counter that fires once and stops
    // would be caught.
    for (int opening = 1; opening <= 9; ++opening) {
        Dialogs()->PushDialog(DIALOGS::OUT_OF_COINS);
        Frames(1);
        // Looked up again for every opening, because the dialog is closed at the end of each pass.
        auto* button = UI("OutOfCoinsFreeButton")->GetComponent<UIButton>();
        if (button->interactable) free.push_back(opening);
        if (opening == 3) {
            // Collected: the coins fly in, and the button turns off for this opening.
            const int32_t before = Coins();
            // The second tap comes while the first is still being paid out; only one grant of 25
            // may reach the balance.
            RunScript("tap OutOfCoinsFreeButton\ntap OutOfCoinsFreeButton\nwait 2\n");
            EXPECT_EQ(Coins(), before + 25) << "granted once";
            EXPECT_FALSE(button->interactable);
        }
        RunScript("tap OutOfCoinsCloseButton\nframes 1\n");
    }
    EXPECT_EQ(free, (std::vector<int>{3, 6, 9}));

    // Five earlier claims raise the offer to 40 + 5 x 8 = 80, as each step is 20 percent of the
    // base. The count is stored before the dialog opens, so the label already shows the raised
    // amount.
    Prefs::SetInt(OutOfCoinsDialog::kClaimsKey, 5);
    Dialogs()->PushDialog(DIALOGS::OUT_OF_COINS);
    Frames(1);
    EXPECT_EQ(Text("RewardText"), "80");
    const int32_t coins = Coins();
    RunScript("tap OutOfCoinsWatchButton\nframes 2\nad watch\n");
    EXPECT_EQ(Coins(), coins + 80);
    // A watched video moves the claim count on by one, which is what raises the next offer.
    EXPECT_EQ(Prefs::GetInt(OutOfCoinsDialog::kClaimsKey, 0), 6);
    EXPECT_FALSE(Showing(DIALOGS::OUT_OF_COINS));
    EXPECT_TRUE(Showing(DIALOGS::REWARD));
    RunScript("tap RewardOkButton\nframes 1\n");

    // A skipped video closes it and pays nothing.
    ASSERT_TRUE(RunUntil([] { return AdDisplayer::Instance()->IsRewardedAdReady(); }, 3));
    Dialogs()->PushDialog(DIALOGS::OUT_OF_COINS);
    RunScript("frames 1\ntap OutOfCoinsWatchButton\nframes 2\nad skip\n");
    EXPECT_FALSE(Showing(DIALOGS::OUT_OF_COINS));
    // Same balance and same count as after the watched video, so a skip neither pays nor raises
    // the next offer.
    EXPECT_EQ(Coins(), coins + 80);
    EXPECT_EQ(Prefs::GetInt(OutOfCoinsDialog::kClaimsKey, 0), 6);

    // A doubled-coins video (no control offers one) pays like the coins video.
    Dialogs()->PushDialog(DIALOGS::OUT_OF_COINS);
    Frames(1);
    // The event is raised by hand. Its own reward is what gets paid: 7 coins, taking the total
    // gain from 80 to 87, and not the 88 the dialog would offer after six claims. The claim still
    // counts.
    AdEvents::OnRewardedVideoComplete.Raise(REWARDED_ADS::COINS_2X, Reward(RewardType::COINS, 7));
    Frames(1);
    EXPECT_FALSE(Showing(DIALOGS::OUT_OF_COINS));
    EXPECT_EQ(Coins(), coins + 87);
    EXPECT_EQ(Prefs::GetInt(OutOfCoinsDialog::kClaimsKey, 0), 7);
}

TEST_F(RewardDialogsTest, AMilestoneFliesItsCoinsAndGrantsItsRewardsOnceHoweverItEnds) {
    // Reaching 100 grants one bomb and no coins, so the bomb count shows by itself how often the
    // grant ran.
    const MilestoneConfig bomb{100, {Reward(RewardType::BOMB, 1)}};
    for (const bool claimEarly : {false, true}) {
        SCOPED_TRACE(claimEarly ? "claimed at once" : "left to its own time");
        Restart();
        StartGame("Match3");
        // Read after the restart of each pass, so what an earlier pass granted is not counted
        // again.
        const int32_t bombs = UserProfileManager::Instance()->GetUserInventoryUseageLeft("BOMB");
        Object* shown = Dialogs()->PushDialog(DIALOGS::MILESTONE_REWARD);
        ASSERT_NE(shown, nullptr);
        auto* dialog = shown->GetComponent<MilestoneRewardDialogV2>();
        dialog->Set(bomb, MilestoneConfig{250, {}});
        Frames(1);
        EXPECT_EQ(Text("CurrentGoalText"), "100");
        if (claimEarly) {
            RunScript("tap MilestoneClaimButton\nframes 1\n");
            EXPECT_FALSE(Showing(DIALOGS::MILESTONE_REWARD));
        } else {
            // Long enough for the coins to fly but short of the dialog closing, since the dialog
            // pointer is still read on the next line.
            RunScript("wait 1.6\n");
            EXPECT_EQ(dialog->CoinsFlown(), 5) << "no coins among the rewards: five fly";
            ASSERT_TRUE(RunUntil([this] { return !Showing(DIALOGS::MILESTONE_REWARD); }, 3));
        }
        // Leaves time for a late second grant, such as one from the dialog's own timer after an
        // early claim; it would show as bombs + 2.
        RunScript("wait 3\n");
        EXPECT_EQ(UserProfileManager::Instance()->GetUserInventoryUseageLeft("BOMB"), bombs + 1);
    }
}

// The milestone's video doubles what it grants; starting it holds the dialog's own grant, and a
// skip leaves the rewards to be claimed once.
TEST_F(RewardDialogsTest, AMilestoneVideoGrantsItsRewardsTwiceAndASkipLeavesThemToClaimOnce) {
    const MilestoneConfig bomb{100, {Reward(RewardType::BOMB, 1)}};
    const struct {
        const char* name;
        const char* outcome;  // what the player does with the video, or "" for no video
        // The expected rise in bombs over the whole case: the single bomb doubled to 2 by a
        // watched video, otherwise 1.
        int32_t bombs;
    } cases[] = {{"watched", "watch", 2}, {"skipped, then claimed", "skip", 1}, {"granted before the video", "", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        StartGame("Match3");
        // The double button depends on a loaded video, so the dialog is not opened until one is
        // ready.
        ASSERT_TRUE(RunUntil([] { return AdDisplayer::Instance()->IsRewardedAdReady(); }, 3));
        const int32_t bombs = UserProfileManager::Instance()->GetUserInventoryUseageLeft("BOMB");
        Object* shown = Dialogs()->PushDialog(DIALOGS::MILESTONE_REWARD);
        ASSERT_NE(shown, nullptr);
        shown->GetComponent<MilestoneRewardDialogV2>()->Set(bomb, std::nullopt);
        Frames(1);
        ASSERT_NE(UI("MilestoneDoubleButton"), nullptr) << "offered while a video is loaded";
        // Tests the first character, so an empty outcome means no video. The 4 seconds with the
        // video open outlast the 2.5 that suffice for the dialog's own grant in the other branch,
        // which shows that the grant is really held back.
        if (*c.outcome) {
            RunScript(std::string("tap MilestoneDoubleButton\nframes 2\nwait 4\nad ") + c.outcome + "\n");
        } else {
            RunScript("wait 2.5\n");
            EXPECT_EQ(UI("MilestoneDoubleButton"), nullptr) << "granted: the video is no longer offered";
        }
        if (std::string(c.outcome) == "skip") {
            ASSERT_TRUE(Showing(DIALOGS::MILESTONE_REWARD)) << "a skip leaves it open, its own grant held";
            // Nothing has been granted yet after the skip; the claim tap below is what pays the
            // one bomb.
            EXPECT_EQ(UserProfileManager::Instance()->GetUserInventoryUseageLeft("BOMB"), bombs);
            RunScript("tap MilestoneClaimButton\nframes 2\n");
        }
        if (std::string(c.outcome) == "watch") {
            ASSERT_TRUE(Showing(DIALOGS::REWARD));
            // The doubled amount arrives as one reward of 2, not as two rewards of 1.
            EXPECT_EQ(Text("Amount"), "2");
            RunScript("tap RewardOkButton\nframes 2\n");
        }
        // Time for any leftover grant to land before the final count, so a double payment can't
        // slip past the check.
        RunScript("wait 3\n");
        EXPECT_FALSE(Showing(DIALOGS::MILESTONE_REWARD));
        EXPECT_EQ(UserProfileManager::Instance()->GetUserInventoryUseageLeft("BOMB"), bombs + c.bombs);
        // Whichever way the dialog ended, the game has to be running again and not left paused
        // behind it.
        EXPECT_EQ(Game()->GetGameState(), GameState::Playing);
    }
}

// The coins of the doubling are coins really collected on the board: a coin square cleared.
TEST_F(RewardDialogsTest, TheGameOverDoublingIsOfferedOnlyWhenCoinsWereCollectedAndPaysTwiceThemOnce) {
    for (const bool collect : {false, true}) {
        SCOPED_TRACE(collect ? "a coin collected" : "no coin collected");
        Restart();
        // Applied after the restart and before the game starts, so the values hold for the whole
        // game. With no revives, the death below leads to the game over screen, and the zero high
        // score reward keeps the coin sums exact.
        UseConfig([](RemoteConfig& r) {
            r.MaxReviveCount = 0;
            r.CoinsColletableReward = 12;
            r.NewHighScoreReward = Reward(RewardType::COINS, 0);  // no coins but the collected one
        });
        StartGame("MatchLine");
        ASSERT_TRUE(RunUntil([] { return AdDisplayer::Instance()->IsRewardedAdReady(); }, 3));
        const std::string empty = "..........";
        // Row 0 clears; a square in row 9 stays, so the board is not cleared all over.
        std::string board = "board 11111.....";
        // Rows 1 to 8 are empty; with row 0 before them and row 9 after them the board has its ten
        // rows.
        for (int row = 1; row < 9; ++row) board += " " + empty;
        board += " 2.........";
        RunScript(board + "\ndeal 10:0:4 10:0:4 10:0:4\nframes 1\n");
        // The coin sits on a square of the piece still in its slot and reaches the board with the
        // drop. The piece fills columns 5 to 9 of row 0, so the coin is collected in the same
        // move.
        if (collect) HolderInSlot(0)->HolderSquares()[0]->SetCOLLECTABLE(COLLECTABLE::COIN);
        RunScript("drag slot 0 to cell 0 5\nwait 2\n");
        // One coin square is worth 12 here. The check makes sure that the two passes differ in
        // what was collected before the game ends.
        ASSERT_EQ(Game()->CoinsCollected(), collect ? 12 : 0);
        Game()->PlayerController_PlayerDied();
        ASSERT_TRUE(RunUntilGameOverScreen());
        RunScript("wait 1\n");
        if (!collect) {
            EXPECT_EQ(UI("DoubleCoinsButton"), nullptr);
            continue;
        }
        ASSERT_NE(UI("DoubleCoinsButton"), nullptr);
        // Read once the game over screen is up, so the difference below is only what the video
        // adds: 2 x 12 = 24.
        const int32_t coins = Coins();
        RunScript("tap DoubleCoinsButton\nframes 2\nad watch\nwait 3\n");
        EXPECT_EQ(Coins(), coins + 24);
        EXPECT_EQ(UI("DoubleCoinsButton"), nullptr) << "the offer goes once it has paid";
        // A second wait and the same balance show that nothing more is paid after the offer has
        // gone.
        RunScript("wait 3\n");
        EXPECT_EQ(Coins(), coins + 24);
    }
}

// The out-of-coins video reward after a number of earlier claims.
TEST(OutOfCoinsVideoReward, GrowsByItsPercentageUpToItsCapAndStartsAgain) {
    const struct {
        float percentage;
        int32_t base;
        // The highest number of increments before the offer starts again at the base: 2 gives 100,
        // 150, 200 and then 100. With 0 it never grows, and -1 sets no limit.
        int32_t cap;
        std::vector<int32_t> offers;  // after 0, 1, 2, ... claims
    } cases[] = {
        {0.5f, 100, 2, {100, 150, 200, 100, 150}},
        {0.2f, 40, -1, {40, 48, 56, 64, 72, 80}},
        {0.7f, 100, -1, {100, 170, 240, 310, 380, 450, 520, 590, 660, 730, 800}},
        {0.5f, 100, 0, {100, 100, 100}},
        {0.25f, 10, -1, {10, 12, 15, 17}},  // toward zero
    };
    // Each claim adds a share of the base, not of the last offer, so growth is linear: 40, 48, 56.
    // A fraction is cut off: 10 + 2.5 gives 12. As a float, 0.7 lies slightly below its decimal
    // value, so cutting off the exact product would give 169 where 170 is expected.
    for (const auto& c : cases) {
        OutOfCoinsRewardConfig config;
        config.baseReward = Reward(RewardType::COINS, c.base);
        config.rewardIncrementPercentage = c.percentage;
        config.maxNumOfrewardIncrements = c.cap;
        for (size_t claims = 0; claims < c.offers.size(); ++claims) {
            // Called directly with a configuration and a claim count, so this table needs no
            // running game, dialog or stored preference.
            EXPECT_EQ(OutOfCoinsDialog::VideoReward(config, static_cast<int64_t>(claims)).qty, c.offers[claims])
                << c.percentage << " x " << c.base << ", cap " << c.cap << ", after " << claims << " claims";
        }
    }
}

}  // namespace
}  // namespace tessera
