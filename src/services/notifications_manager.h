#pragma once
// NotificationsManager: local reminders while the player is away. Saving a game in progress
// schedules up to gameModeLocalNoteMaxNumber reminders of its mode, an hour apart; leaving the
// app (and quitting) schedules the daily-reward reminder; coming back cancels every reminder and
// takes shown ones off the screen, so none fires while the player is in the app.
//
// Opening the app from a game reminder starts that mode once the main menu has been shown (the
// next ShowScreenEvent(MAINMENU)); opening it from any reminder raises
// LocalNotificationOpenedEvent with its type three frames later (the daily reward listens).
//
// Reminder ids are kept in stored settings: "player_prefs_daily_reward" and
// "player_prefs_gameplay_local_note" + 1..gameModeLocalNoteMaxNumber. The toolkit is
// Services::Notifications(). One instance; a later one destroys itself.
#include <cstdint>
#include <string>
#include <vector>

#include "config/game_enums.h"
#include "economy/local_notification_events.h"
#include "platform/event.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "shell/screen_ids.h"

namespace tessera {

struct OpenedLocalNotification;

struct LocalNoteContent {
    std::string title;
    std::string subTitle;
    std::string body;
};

struct GameModeLocalNoteContent {
    GameMode gameMode = GameMode::None;
    std::string title;
    std::string subTitle;
    std::string body;
};

struct GenericConstants {
    static constexpr const char* LOCAL_NOTES_DAILY_REWARD = "player_prefs_daily_reward";
    static constexpr const char* LOCAL_NOTES_GAMEPLAY_SAVE = "player_prefs_gameplay_local_note";
    static constexpr const char* LOCAL_NOTES_GAME_MODE = "game_mode";
    static constexpr const char* LOCAL_NOTES_TYPE = "local_notes_type";
};

class NotificationsManager : public Component {
public:
    static constexpr const char* kCategory = "notification.category.gameplay";
    static constexpr const char* kSmallIcon = "ic_stat_ic_notification";
    static constexpr const char* kLargeIcon = "app_icon";
    static constexpr int kDailyRemainderMinutes = 5;

    inline static Event<const std::string&>& LocalNotificationOpenedEvent =
        LocalNotificationEvents::LocalNotificationOpenedEvent;

    static NotificationsManager* Instance() { return instance_.get(); }

    // Scene values, set before Awake.
    std::vector<GameModeLocalNoteContent> gameModeLocalNoteContents;
    int32_t gameModeLocalNoteMaxNumber = 3;
    int32_t gameModeLocalNoteDelayInHours = 1;
    LocalNoteContent dailyRewardLocalNote;
    LocalNoteContent dailyRewardLocalNoteRemainder;

    // The mode a tapped game reminder asked for, until the main menu starts it.
    std::string gamemodeToLanuch;

    // The reminders of a game of `mode` that was saved (none for a mode without texts).
    void ScheduleGamePlaySaveLocalNotification(GameMode mode);
    void CancelGamePlaySaveLocalNotifications();
    void ScheduleDailyRewardLocalNotification();
    void CancelDailyRewardLocalNotifications();
    void CancelAllLocalNotifications();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
    void OnDestroy() override;

private:
    void OnNotificationOpened(const OpenedLocalNotification& opened);
    void OnShowScreen(SCREENS screen);
    Routine RaiseOpenedAfterFrames(std::string type);

    SubscriptionBag subscriptions_;
    bool duplicate_ = false;
    inline static Ref<NotificationsManager> instance_;
};

}  // namespace tessera
