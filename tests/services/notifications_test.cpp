// Local reminders end to end: what saving, leaving and returning schedule and cancel, and
// opening the app from a reminder.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "shell/rewards/daily_reward_controller.h"
#include "config/localization_service.h"
#include "game/game_manager.h"
#include "platform/services/services.h"
#include "platform/storage/prefs.h"
#include "platform/wall_clock.h"
#include "play/score_manager.h"
#include "scenarios/game_scenario_fixture.h"
#include "services/notifications_manager.h"
#include "shell/dialog_manager.h"
#include "shell/screen_manager.h"
#include "support/recording_notifications.h"

namespace tessera {
namespace {

using namespace std::chrono_literals;
using testing::RecordingNotifications;

// Each string is the type carried by a reminder and also a settings key for its id. The daily key
// is used as it stands; the game reminders add 1, 2 or 3 to theirs.
constexpr const char* kGameType = "player_prefs_gameplay_local_note";
constexpr const char* kDailyType = "player_prefs_daily_reward";

class NotificationsTest : public testing::HookedScenarioTest {
protected:
    // The recorder goes in once the base class has finished its own AfterBoot, so it starts empty.
    // Clearing pushed and subscribing last keeps dialogs opened during the boot out of the counts.
    void AfterBoot() override {
        HookedScenarioTest::AfterBoot();
        notes = std::make_shared<RecordingNotifications>();
        Services::SetNotifications(notes);
        RecordAnalytics();
        pushed.clear();
        pushSub = DialogManager::OnDialogPushEvent.Subscribe([this](DIALOGS id) { pushed.push_back(id); });
    }
    // The instance is dereferenced without a check, so this may be called only while the app is
    // running.
    NotificationsManager& Manager() { return *NotificationsManager::Instance(); }
    static DialogManager* Dialogs() { return DialogManager::Instance(); }
    // The player comes back to the main menu from a game.
    void BackToMainMenu() {
        // A mode is entered first so that the main menu is really shown anew. The wait after the
        // switch gives frames to whatever the menu starts when it appears.
        RunScript("mode Match3\nwait 1\n");
        ScreenManager::Instance()->ShowScreen(SCREENS::MAINMENU);
        RunScript("wait 1\n");
    }
    // A MatchLine game with a placed piece, so that there is something to save.
    void PlayMatchLine() {
        // The deal is fixed, so the drag places a known piece on an empty part of the board. The
        // score check proves that it landed; when it fails it ends this helper only, not the
        // calling test.
        RunScript("mode MatchLine\nwait 3\ndeal 0:0:2 0:0:2 0:0:2\ndrag slot 0 to cell 4 4\nwait 0.5\n");
        ASSERT_GT(ScoreManager::Instance()->Score, 0);
    }
    // The time is stored in the controller's own packed form under its own key. A negative
    // duration makes the reward due already: -60s means it has been ready for a minute.
    static void SetNextDailyReward(std::chrono::system_clock::duration fromNow) {
        Prefs::SetString(DailyRewardController::kNextRewardTimeKey, DailyRewardController::PackDateTime(WallClock::Now() + fromNow));
    }
    // Measured against the wall clock at the moment of the call, so the result shrinks a little
    // while a test runs. Callers compare it with a tolerance of a few seconds.
    static double SecondsUntil(const LocalNotification& n) {
        return std::chrono::duration<double>(n.fireAt - WallClock::Now()).count();
    }
    // Counts the recorded lines that begin with prefix: rfind from position 0 can match only at
    // the start, and the comparison adds 0 or 1. A short prefix also takes in longer names that
    // start the same way.
    int CountEvents(const std::string& prefix) const {
        int n = 0;
        for (const std::string& e : events) n += e.rfind(prefix, 0) == 0;
        return n;
    }

    // Shared with Services, so a test can read what the app has scheduled through the same object.
    std::shared_ptr<RecordingNotifications> notes;
    std::vector<DIALOGS> pushed;
    // The handler captures the fixture, so the subscription is kept as a member. Declared after
    // pushed, it is destroyed before the vector that the handler writes to.
    Subscription pushSub;
};

TEST_F(NotificationsTest, SavingTwiceSchedulesThreeRemindersOnce) {
    PlayMatchLine();
    Game()->SaveGamePlayState(true);
    Game()->SaveGamePlayState(true);

    // The scheduled list keeps cancelled entries too: two saves of three reminders make six.
    // Entries 0 to 2 belong to the first save, and only the second save's three are still pending.
    ASSERT_EQ(notes->scheduled.size(), 6u);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(notes->IsCancelled(notes->scheduled[i].id)) << "first save's reminder " << i;
    const auto pending = notes->PendingOfType(kGameType);
    ASSERT_EQ(pending.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const LocalNotification& n = pending[i].notification;
        // Reminder 0 is due after 3600 s, reminder 1 after 7200 s and reminder 2 after 10800 s.
        // The 5 s allow for the real time between the save and this check.
        EXPECT_NEAR(SecondsUntil(n), 3600.0 * (i + 1), 5.0) << "an hour apart";
        EXPECT_EQ(n.userData.at("game_mode"), "MatchLine");
        EXPECT_EQ(n.category, "notification.category.gameplay");
        EXPECT_FALSE(n.title.empty());
        // The settings keys count from 1 while the list counts from 0, so pending[0] is kept under
        // the key ending in 1. The pending order must therefore follow the key order.
        EXPECT_EQ(Prefs::GetString("player_prefs_gameplay_local_note" + std::to_string(i + 1)), pending[i].id);
    }
}

TEST_F(NotificationsTest, ASavesRemindersNameTheModeOfTheSavedGameNotTheOneInPlayWhenTheyAreScheduled) {
    // Home already (no mode in play) when the save of a Match3 game is reported.
    BackToMainMenu();
    ASSERT_EQ(Game()->CurrGameMode(), GameMode::None);
    // The event is raised by hand, without a real save. With no mode in play, "Match3" can reach
    // the reminders only through the event's own value.
    GameManager::OnGameSaved.Raise({GameMode::Match3});
    const auto pending = notes->PendingOfType(kGameType);
    ASSERT_EQ(pending.size(), 3u);
    for (const auto& p : pending) EXPECT_EQ(p.notification.userData.at("game_mode"), "Match3");
}

TEST_F(NotificationsTest, ReturningCancelsEveryReminderAndLeavingAgainSchedulesTheDailyOneAnew) {
    PlayMatchLine();
    RunScript("app background\n");
    EXPECT_EQ(notes->PendingOfType(kGameType).size(), 3u) << "leaving saves the game";
    ASSERT_EQ(notes->PendingOfType(kDailyType).size(), 1u);
    // Copied now, because the entry is no longer pending after the return and its id is compared
    // with the later one.
    const std::string firstDaily = notes->PendingOfType(kDailyType)[0].id;

    RunScript("app foreground\n");
    EXPECT_TRUE(notes->Pending().empty());
    // One return to the app makes one call to clear the shown reminders, besides cancelling those
    // still to come.
    EXPECT_EQ(notes->removedDelivered, 1) << "shown reminders leave the screen";

    RunScript("app background\n");
    const auto daily = notes->PendingOfType(kDailyType);
    ASSERT_EQ(daily.size(), 1u);
    EXPECT_NE(daily[0].id, firstDaily);
    // The stored id must follow the new reminder; with the old id kept, the next return could not
    // cancel this one.
    EXPECT_EQ(Prefs::GetString("player_prefs_daily_reward"), daily[0].id);
}

TEST_F(NotificationsTest, TheDailyReminderWaitsFiveMinutesForAReadyRewardElseFiresWhenTheNextOneIsReady) {
    struct Case {
        const char* name;
        std::chrono::seconds nextReward;
        double expectedSeconds;
        bool remainderText;
    };
    // A reward 60 s overdue and one due at this very moment both give 300 s and the remainder
    // text. One due in 7200 s gives 7200 s and the ordinary text, so the five minutes are not
    // added to a future time.
    const Case cases[] = {{"ready since a minute", -60s, 300, true},
                          {"ready right now", 0s, 300, true},
                          {"ready in two hours", 7200s, 7200, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetNextDailyReward(c.nextReward);
        // Nothing is reset between the rows, so from the second row on the single pending reminder
        // shows that the former one was cancelled.
        Manager().ScheduleDailyRewardLocalNotification();
        const auto daily = notes->PendingOfType(kDailyType);
        ASSERT_EQ(daily.size(), 1u) << "each schedule replaces the last";
        EXPECT_NEAR(SecondsUntil(daily[0].notification), c.expectedSeconds, 3.0);
        const LocalNoteContent& text = c.remainderText ? Manager().dailyRewardLocalNoteRemainder : Manager().dailyRewardLocalNote;
        EXPECT_EQ(daily[0].notification.title, Translate(text.title));
    }
    // If both titles were the same, the title check in the loop would pass whichever text had been
    // chosen.
    EXPECT_NE(Manager().dailyRewardLocalNote.title, Manager().dailyRewardLocalNoteRemainder.title);
}

TEST_F(NotificationsTest, RemindersAreWrittenInTheLanguageOfTheMomentTheyAreScheduled) {
    // A reward still two hours away selects the ordinary text, dailyRewardLocalNote, which is also
    // the one changed further down.
    SetNextDailyReward(7200s);
    // The language must be set before the scheduling call, since the text is translated at that
    // point and stored in the reminder.
    LocalizationService::Instance().SetLocalization("German");
    Manager().ScheduleDailyRewardLocalNotification();
    auto daily = notes->PendingOfType(kDailyType);
    ASSERT_EQ(daily.size(), 1u);
    EXPECT_EQ(daily[0].notification.title, "Dein Tagesgeschenk ist bereit");
    EXPECT_EQ(daily[0].notification.body, "Ein neues Geschenk wartet auf dich. Öffne es, bevor du spielst!");
    EXPECT_EQ(daily[0].notification.subTitle, "");

    // A configured text that is no key of the table is shown as it stands.
    Manager().dailyRewardLocalNote.title = "Geschenk!";
    Manager().ScheduleDailyRewardLocalNotification();
    daily = notes->PendingOfType(kDailyType);
    ASSERT_EQ(daily.size(), 1u);
    EXPECT_EQ(daily[0].notification.title, "Geschenk!");
    // The localization service is a shared instance, so the language is put back for whatever runs
    // next.
    LocalizationService::Instance().SetLocalization("English");
}

TEST_F(NotificationsTest, WithoutTextsForTheModeThereAreNoGameRemindersAndUnknownIdsAreSkipped) {
    PlayMatchLine();
    // Only the entry for MatchLine is taken out, the mode of the game being saved. The texts for
    // other modes stay and must not be used in its place.
    Manager().gameModeLocalNoteContents.erase(
        std::remove_if(Manager().gameModeLocalNoteContents.begin(), Manager().gameModeLocalNoteContents.end(),
                       [](const GameModeLocalNoteContent& c) { return c.gameMode == GameMode::MatchLine; }),
        Manager().gameModeLocalNoteContents.end());
    Game()->SaveGamePlayState(true);
    EXPECT_TRUE(notes->scheduled.empty());
    EXPECT_TRUE(notes->cancelled.empty()) << "no stored ids: nothing to cancel";
}

TEST_F(NotificationsTest, ATappedGameReminderStartsItsModeOnceTheMainMenuShowsAndOnlyOnce) {
    // Fresh start: the reminder is tapped while the app opens (consent, then loading).
    auto dumps = RunScript(std::string("notification open background game_mode=MatchLine local_notes_type=") + kGameType +
                           "\nframes 10\ndump\ntap AcceptButton\nframes 5\ndump\nwait 2\ndump\n");
    // The dumps are read by index below, so the test stops here if the script gave fewer than
    // three.
    ASSERT_EQ(dumps.size(), 3u);
    EXPECT_EQ(dumps[0]["screen"], "CONSENT");
    // The spelling of this key is the one used in the dump and must match it exactly.
    EXPECT_EQ(dumps[0]["notifications"]["gamemodeToLanuch"], "MatchLine");
    EXPECT_EQ(dumps[1]["screen"], "LOADING");
    EXPECT_NE(dumps[1]["state"], "Playing") << "not before the main menu";
    EXPECT_EQ(dumps[2]["state"], "Playing");
    EXPECT_EQ(dumps[2]["mode"], "MatchLine");
    // The remembered mode is emptied once the game has started, which is why a later visit to the
    // main menu finds nothing to launch.
    EXPECT_EQ(dumps[2]["notifications"]["gamemodeToLanuch"], "");
    EXPECT_EQ(CountEvents("local_note_opened value=player_prefs_gameplay_local_note"), 1);
    // The two events differ in what they carry: local_note_opened gives the reminder's type,
    // local_notification the mode that was started.
    EXPECT_EQ(CountEvents("local_notification value=MatchLine"), 1);

    // Later visits of the main menu start nothing.
    ScreenManager::Instance()->ShowScreen(SCREENS::MAINMENU);
    dumps = RunScript("wait 1\ndump\n");
    EXPECT_EQ(dumps[0]["screen"], "MAINMENU");
    EXPECT_NE(dumps[0]["state"], "Playing");
    EXPECT_EQ(CountEvents("local_notification"), 1);
}

TEST_F(NotificationsTest, ATappedReminderWhileTheAppIsInFrontDoesNothing) {
    RunScript("tap AcceptButton\nwait 2\n");
    // Cancellations may already have been recorded by now, so the count is compared with this
    // starting value and not with zero.
    const size_t cancels = notes->cancelled.size();
    auto dumps = RunScript(std::string("notification open foreground game_mode=MatchLine local_notes_type=") + kGameType +
                           "\nframes 5\ndump\n");
    EXPECT_EQ(dumps[0]["notifications"]["gamemodeToLanuch"], "");
    EXPECT_EQ(notes->cancelled.size(), cancels);
    // Passing through the game-over screen makes the main menu appear again, the moment at which a
    // remembered mode would start.
    ScreenManager::Instance()->ShowScreen(SCREENS::GAMEOVER);
    ScreenManager::Instance()->ShowScreen(SCREENS::MAINMENU);
    dumps = RunScript("wait 1\ndump\n");
    EXPECT_NE(dumps[0]["state"], "Playing");
    EXPECT_EQ(CountEvents("local_note_opened"), 0);
}

// The dialog opens once per reward by itself, whether the main menu or the reminder opens it:
// a reminder tapped while it is already open neither opens a second one nor lets the main menu
// open it again later.
TEST_F(NotificationsTest, TheDailyReminderOpensTheDailyRewardDialogWhenARewardIsDue) {
    RunScript("tap AcceptButton\nwait 2\n");
    ASSERT_FALSE(Dialogs()->IsShowingDialog(DIALOGS::DAILY_REWARD)) << "the first reward is a day away";
    // pushes counts only the dialogs opened after the reminder is tapped. In the third row the
    // dialog is already up, so it is due and showing with 0 new pushes.
    const struct {
        const char* name;
        bool due;
        bool openAlready;
        int pushes;
    } cases[] = {
        {"due", true, false, 1},
        {"not due", false, false, 0},
        {"due and open already", true, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Closes what an earlier row, or the app itself, may have left open.
        Dialogs()->PopDialog(DIALOGS::DAILY_REWARD);
        SetNextDailyReward(c.due ? -1s : 1h);
        // With the flag on, the main menu opens a due dialog by itself, which the third row needs.
        // The other rows turn it off again so that only the reminder can open the dialog.
        DailyRewardController::Instance()->SetAutoShowDailyReward(true);
        if (c.openAlready) {
            // The main menu opened it by itself.
            BackToMainMenu();
            ASSERT_TRUE(Dialogs()->IsShowingDialog(DIALOGS::DAILY_REWARD));
        } else {
            DailyRewardController::Instance()->SetAutoShowDailyReward(false);
        }
        // Cleared after the preparation, so that the main menu's own push in the third row is not
        // counted against the reminder.
        pushed.clear();
        RunScript(std::string("app background\nnotification open background local_notes_type=") + kDailyType + "\n");
        EXPECT_TRUE(pushed.empty()) << "three frames later, not at once";
        RunScript("frames 3\n");
        EXPECT_EQ(std::count(pushed.begin(), pushed.end(), DIALOGS::DAILY_REWARD), c.pushes);
        // Showing depends on the reward being due and not on who opened the dialog: the first and
        // third rows end alike, with 1 and 0 pushes.
        EXPECT_EQ(Dialogs()->IsShowingDialog(DIALOGS::DAILY_REWARD), c.due);
        EXPECT_FALSE(DailyRewardController::Instance()->AutoShowDailyReward()) << "it opens by itself once";
        // Closed, it stays closed when the main menu shows again.
        Dialogs()->PopDialog(DIALOGS::DAILY_REWARD);
        pushed.clear();
        BackToMainMenu();
        EXPECT_EQ(std::count(pushed.begin(), pushed.end(), DIALOGS::DAILY_REWARD), 0);
    }
    // One for each row: opening the app from the reminder is logged even when no reward is due and
    // no dialog follows.
    EXPECT_EQ(CountEvents("local_note_opened value=player_prefs_daily_reward"), 3);
}

}  // namespace
}  // namespace tessera

namespace tessera {
namespace {

// The app's own desktop schedule (no recorder): reminders set before a restart are still
// pending after it, and coming back to the app cancels them by the ids kept in the settings.
class DesktopScheduleTest : public testing::HookedScenarioTest {};

TEST_F(DesktopScheduleTest, RemindersSetBeforeARestartAreCancelledByTheirKeptIdsAfterIt) {
    RunScript("mode MatchLine\nwait 3\ndeal 0:0:2 0:0:2 0:0:2\ndrag slot 0 to cell 4 4\nwait 0.5\napp background\n");
    auto dumps = RunScript("dump\n");
    const auto pending = dumps[0]["notifications"]["pending"];
    ASSERT_EQ(pending.size(), 4u) << "three game reminders and the daily one";
    std::vector<std::string> ids;
    // The ids are copied out because dumps is assigned again after the restart.
    for (const auto& p : pending) ids.push_back(p["id"]);

    RestartApp();
    dumps = RunScript("dump\n");
    // Quitting set the daily one anew, in place of the one set on leaving.
    ASSERT_EQ(dumps[0]["notifications"]["pending"].size(), 4u);
    // The return has to clear the reminders from before the restart too. Their ids come from the
    // settings, as the new run did not schedule them itself.
    RunScript("app background\napp foreground\n");
    dumps = RunScript("dump\n");
    EXPECT_TRUE(dumps[0]["notifications"]["pending"].empty());
    // This time leaving adds a single reminder, not four. Its id is checked against those of the
    // first run, even though the schedule was empty in between.
    RunScript("app background\n");
    dumps = RunScript("dump\n");
    ASSERT_EQ(dumps[0]["notifications"]["pending"].size(), 1u);
    const std::string fresh = dumps[0]["notifications"]["pending"][0]["id"];
    for (const std::string& old : ids) EXPECT_NE(fresh, old) << "ids are never handed out twice";
}

}  // namespace
}  // namespace tessera
