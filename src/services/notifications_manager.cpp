/*
 * Schedules local notifications for a game mode and for the daily reward, and reacts when the
 * player opens one. The id of each scheduled notification is stored in Prefs, which is how a later
 * call, even in another run, can cancel it. Pausing and quitting set the daily reminder, and
 * gaining focus cancels both kinds. An opened notification that names a game mode is remembered
 * until the main menu is shown, and the mode is started then.
 */
#include "services/notifications_manager.h"

#include <chrono>

#include "config/localization_service.h"
#include "shell/rewards/daily_reward_controller.h"
#include "game/analytics.h"
#include "game/game_manager.h"
#include "platform/enum_util.h"
#include "platform/log.h"
#include "platform/services/services.h"
#include "platform/storage/prefs.h"
#include "platform/wall_clock.h"

namespace tessera {
namespace {

std::string GameNoteKey(int32_t i) { return std::string(GenericConstants::LOCAL_NOTES_GAMEPLAY_SAVE) + std::to_string(i); }

void CancelStored(const std::string& key) {
    // A key never written or an empty id means there is nothing to cancel.
    if (!Prefs::HasKey(key)) return;
    const std::string id = Prefs::GetString(key);
    if (!id.empty()) Services::Notifications().Cancel(id);
}

// The configured texts are localisation keys, shown in the language of the moment they are
// scheduled; a text that is no key (an older configuration) is shown as it stands.
std::string Localized(const std::string& text) {
    const LocalizationService& service = LocalizationService::Instance();
    return service.HasKey(text) ? service.GetTextByKey(text) : text;
}

LocalNotification Note(const std::string& title, const std::string& subTitle, const std::string& body,
                       NotificationClock::time_point fireAt) {
    LocalNotification n;
    n.title = Localized(title);
    n.subTitle = Localized(subTitle);
    n.body = Localized(body);
    n.category = NotificationsManager::kCategory;
    n.smallIcon = NotificationsManager::kSmallIcon;
    n.largeIcon = NotificationsManager::kLargeIcon;
    n.fireAt = fireAt;
    return n;
}

std::string Find(const std::map<std::string, std::string>& data, const char* key) {
    auto it = data.find(key);
    return it == data.end() ? std::string() : it->second;
}

}  // namespace

// A second instance destroys its object and marks itself, so that its OnEnable and OnDestroy do
// nothing: it must not subscribe as well or clear instance_ for the one in use.
void NotificationsManager::Awake() {
    if (instance_ && instance_.get() != this) {
        duplicate_ = true;
        Object::Destroy(GetObject());
        return;
    }
    instance_ = this;
    Services::Notifications().Initialize();
}

void NotificationsManager::OnEnable() {
    if (duplicate_) return;
    subscriptions_ += ILocalNotifications::NotificationOpened.Subscribe(
        [this](const OpenedLocalNotification& opened) { OnNotificationOpened(opened); });
    subscriptions_ += ScreenEvents::ShowScreenEvent.Subscribe([this](SCREENS screen) { OnShowScreen(screen); });
}

void NotificationsManager::OnDisable() { subscriptions_.Clear(); }

void NotificationsManager::OnDestroy() {
    if (duplicate_ || instance_.get() != this) return;
    // The app quits (or the scene goes): the daily reminder is set for when the player is away.
    ScheduleDailyRewardLocalNotification();
    instance_.reset();
}

void NotificationsManager::Update() { Services::Notifications().Poll(); }

void NotificationsManager::OnApplicationPause(bool paused) {
    if (paused) ScheduleDailyRewardLocalNotification();
}

void NotificationsManager::OnApplicationFocus(bool focused) {
    if (focused) CancelAllLocalNotifications();
}

// Earlier notifications are cancelled first, before the ids under the same keys are overwritten;
// otherwise they would still fire with no id left to cancel them. A mode without content therefore
// ends with none scheduled.
void NotificationsManager::ScheduleGamePlaySaveLocalNotification(GameMode mode) {
    CancelGamePlaySaveLocalNotifications();
    const GameModeLocalNoteContent* content = nullptr;
    for (const GameModeLocalNoteContent& c : gameModeLocalNoteContents) {
        if (c.gameMode == mode) content = &c;  // the last match counts
    }
    if (!content) {
#ifdef TESSERA_DEV
        TLOG_INFO("NotificationsManager ScheduleLocalNotification content is null");
#endif
        return;
    }
#ifdef TESSERA_DEV
    TLOG_INFO("NotificationsManager ScheduleLocalNotification " << EnumName(mode));
#endif
    const auto now = WallClock::Now();
    for (int32_t i = 1; i <= gameModeLocalNoteMaxNumber; ++i) {
        // With a delay of 24 hours and a maximum of 3, they fire 24, 48 and 72 hours from now. The
        // cast makes the product 64 bits wide.
        LocalNotification n = Note(content->title, content->subTitle, content->body,
                                   now + std::chrono::hours(static_cast<int64_t>(i) * gameModeLocalNoteDelayInHours));
        n.userData[GenericConstants::LOCAL_NOTES_GAME_MODE] = EnumName(mode);
        n.userData[GenericConstants::LOCAL_NOTES_TYPE] = GenericConstants::LOCAL_NOTES_GAMEPLAY_SAVE;
        Prefs::SetString(GameNoteKey(i), Services::Notifications().Schedule(n));
    }
}

void NotificationsManager::CancelGamePlaySaveLocalNotifications() {
    for (int32_t i = 1; i <= gameModeLocalNoteMaxNumber; ++i) CancelStored(GameNoteKey(i));
}

void NotificationsManager::CancelDailyRewardLocalNotifications() { CancelStored(GenericConstants::LOCAL_NOTES_DAILY_REWARD); }

// One key holds the id, so the old reminder is cancelled before a new one is set; a pause followed
// by a quit leaves one reminder, not two.
void NotificationsManager::ScheduleDailyRewardLocalNotification() {
    CancelDailyRewardLocalNotifications();
    DailyRewardController* daily = DailyRewardController::Instance();
    if (!daily) {
        TLOG_ERROR("NotificationsManager: no daily reward in this scene; no daily reminder");
        return;
    }
    const auto now = WallClock::Now();
    // A reward that can be claimed now has no time left to wait for, so the reminder comes
    // kDailyRemainderMinutes from now with its own text. Otherwise it fires when the reward falls
    // due.
    const bool waiting = daily->CanRewardNow();
    const LocalNoteContent& content = waiting ? dailyRewardLocalNoteRemainder : dailyRewardLocalNote;
    const auto fireAt = waiting ? now + std::chrono::minutes(kDailyRemainderMinutes) : now + daily->TimeUntilReward();
    LocalNotification n = Note(content.title, content.subTitle, content.body, fireAt);
    n.userData[GenericConstants::LOCAL_NOTES_TYPE] = GenericConstants::LOCAL_NOTES_DAILY_REWARD;
    Prefs::SetString(GenericConstants::LOCAL_NOTES_DAILY_REWARD, Services::Notifications().Schedule(n));
}

void NotificationsManager::CancelAllLocalNotifications() {
    Services::Notifications().RemoveAllDelivered();
    CancelGamePlaySaveLocalNotifications();
    CancelDailyRewardLocalNotifications();
}

void NotificationsManager::OnNotificationOpened(const OpenedLocalNotification& opened) {
    if (!opened.actionId.empty()) TLOG_INFO("NotificationsManager Action ID: " << opened.actionId);
    TLOG_INFO("NotificationsManager Is app in foreground: " << (opened.isAppInForeground ? "True" : "False"));
    // With the app already in the foreground the opening is logged and goes no further: no mode is
    // started and no event raised.
    if (opened.isAppInForeground) return;
    const std::string mode = Find(opened.userData, GenericConstants::LOCAL_NOTES_GAME_MODE);
    if (!mode.empty()) {
        gamemodeToLanuch = mode;
        // The player is coming back to the game, so the rest of the series is cancelled.
        CancelGamePlaySaveLocalNotifications();
    }
    const std::string type = Find(opened.userData, GenericConstants::LOCAL_NOTES_TYPE);
    if (!type.empty()) StartRoutine(RaiseOpenedAfterFrames(type));
}

// The text is taken by value because the coroutine outlives the call that started it, and a
// reference would dangle after the first wait.
Routine NotificationsManager::RaiseOpenedAfterFrames(std::string type) {
    for (int i = 0; i < 3; ++i) co_await EndOfFrame();
    Analytics::Get().LogEvent(EVT_NAME::local_note_opened, {{EVT_PARAM_NAME::value, type}});
    LocalNotificationOpenedEvent.Raise(type);
}

void NotificationsManager::OnShowScreen(SCREENS screen) {
    if (screen != SCREENS::MAINMENU || gamemodeToLanuch.empty()) return;
    const std::string mode = gamemodeToLanuch;
    // Cleared before the start, so the next visit to the main menu does not launch the mode again.
    gamemodeToLanuch.clear();
    TLOG_INFO("NotificationsManager gamemodeToLanuch" << mode);
    Analytics::Get().LogEvent(EVT_NAME::local_notification, {{EVT_PARAM_NAME::value, mode}});
    if (GameManager* gm = GameManager::Instance()) gm->StartGameMode(mode);
}

}  // namespace tessera
