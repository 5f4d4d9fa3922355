/*
 * Tracks when the next daily reward is due and opens its dialog. The due time and the auto-show
 * flag live in Prefs and are read again on each query, so there is no cached copy to keep in step.
 * ResetNextRewardTime moves the time forward and sets the flag, and showing the dialog clears it.
 * Awake settles which instance stays, then listens for opened reminders.
 */
#include "economy/daily_reward_controller.h"

#include <cerrno>
#include <cstdlib>

#include "config/game_config_manager.h"
#include "economy/local_notification_events.h"
#include "game/game_hooks.h"
#include "platform/log.h"
#include "platform/storage/prefs.h"
#include "platform/wall_clock.h"

namespace tessera {
namespace {

// Ticks from 0001-01-01 to 1970-01-01.
constexpr int64_t kUnixEpochTicks = 621355968000000000LL;
constexpr uint64_t kLocalKind = 0x8000000000000000ULL;
// Drops the top two bits, so the local-time mark never reaches the tick arithmetic.
constexpr uint64_t kTicksMask = 0x3FFFFFFFFFFFFFFFULL;

}  // namespace

std::string DailyRewardController::PackDateTime(Clock::time_point t) {
    // One microsecond is 10 ticks: a second after the Unix epoch gives 621355968000000000 +
    // 1000000 × 10 = 621355968010000000.
    const int64_t ticks = kUnixEpochTicks + std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count() * 10;
    // With the top bit set the signed value is negative, so the stored text begins with a minus
    // sign.
    return std::to_string(static_cast<int64_t>(static_cast<uint64_t>(ticks) | kLocalKind));
}

bool DailyRewardController::UnpackDateTime(const std::string& text, Clock::time_point& out) {
    if (text.empty()) return false;
    // strtoll leaves errno alone on success, so an old error must be cleared first. Afterwards
    // errno reveals a number out of range, and *end reveals trailing characters, as in "12x".
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || !end || *end != '\0') return false;
    const int64_t ticks = static_cast<int64_t>(static_cast<uint64_t>(value) & kTicksMask);
    out = Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::microseconds((ticks - kUnixEpochTicks) / 10)));
    return true;
}

DailyRewardController::Clock::time_point DailyRewardController::NextRewardTime() const {
    const std::string text = Prefs::GetString(kNextRewardTimeKey);
    Clock::time_point at;
    if (text.empty()) return WallClock::Now();
    if (!UnpackDateTime(text, at)) {
        TLOG_ERROR("DailyRewardController: the stored next reward time '" << text << "' cannot be read; the reward counts as due");
        return WallClock::Now();
    }
    return at;
}

DailyRewardController::Clock::duration DailyRewardController::TimeUntilReward() const {
    return NextRewardTime() - WallClock::Now();
}

bool DailyRewardController::AutoShowDailyReward() const { return Prefs::GetInt(kAutoShowKey, 0) != 0; }

void DailyRewardController::SetAutoShowDailyReward(bool on) { Prefs::SetInt(kAutoShowKey, on ? 1 : 0); }

void DailyRewardController::ResetNextRewardTime() {
    const int64_t minutes = GameConfigManager::Instance().RemoteConfig().DailyrewardsConfig.rewardIntervalMinutes;
    // Counts from now, not from the previous due time: with a 60-minute interval, a reward due at
    // 10:00 and reset at 10:30 is next due at 11:30.
    Prefs::SetString(kNextRewardTimeKey, PackDateTime(WallClock::Now() + std::chrono::minutes(minutes)));
    SetAutoShowDailyReward(true);
}

void DailyRewardController::ShowDailyRewardDialog() {
    const GameHooks& hooks = GameHooks::Get();
    // Both hooks may be unset: without isShowingDialog the dialog counts as not showing, and
    // without pushDialog as failing to open.
    if (hooks.isShowingDialog && hooks.isShowingDialog(DIALOGS::DAILY_REWARD)) return;
    if (!hooks.pushDialog || !hooks.pushDialog(DIALOGS::DAILY_REWARD)) {
        TLOG_INFO("DailyRewardController: the daily reward dialog could not open");
    }
    SetAutoShowDailyReward(false);
}

void DailyRewardController::Awake() {
    if (instance_ && instance_.get() != this) {
        duplicate_ = true;
        Object::Destroy(GetObject());
        // Returning before the subscription keeps a second copy from answering reminders too.
        return;
    }
    instance_ = this;
    notificationSub_ = LocalNotificationEvents::LocalNotificationOpenedEvent.Subscribe(
        [this](const std::string& type) { OnLocalNotificationOpened(type); });
    // Only an empty value starts a first interval. Unreadable text stays stored, and
    // NextRewardTime treats it as due.
    if (Prefs::GetString(kNextRewardTimeKey).empty()) ResetNextRewardTime();
}

void DailyRewardController::OnDestroy() {
    notificationSub_.Unsubscribe();
    if (!duplicate_ && instance_.get() == this) instance_.reset();
}

void DailyRewardController::OnLocalNotificationOpened(const std::string& type) {
    if (type != kDailyRewardNoteType || !CanRewardNow()) return;
    SetAutoShowDailyReward(true);
    ShowDailyRewardDialog();
}

}  // namespace tessera
