/*
 * Decides when a daily reward is due, opens the dialog for it and pays it out once its video has
 * been watched. The state lives in Prefs: the next reward time, the last claim and a flag that
 * lets the dialog open by itself. Awake hooks three events: the main menu and an opened reminder
 * can lead to ShowDailyRewardDialog, and a completed video leads to the claim. A claim stores its
 * instant and moves the next time on, which also sets the flag again. Both instants go through
 * PackDateTime and UnpackDateTime.
 */
#include "shell/rewards/daily_reward_controller.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "config/game_config_manager.h"
#include "economy/local_notification_events.h"
#include "economy/reward_granting.h"
#include "game/ad_events.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/storage/prefs.h"
#include "platform/wall_clock.h"
#include "play/power_up_manager.h"
#include "shell/dialog_manager.h"
#include "shell/rewards/daily_reward_dialog.h"
#include "shell/rewards/reward_dialog.h"
#include "shell/screen_ids.h"

namespace tessera {
namespace {

// Ticks from 0001-01-01 to 1970-01-01.
constexpr int64_t kUnixEpochTicks = 621355968000000000LL;
// PackDateTime sets this top bit, so the signed number it writes is negative. kTicksMask clears
// the top two bits again, and text without the bit reads as the same instant.
constexpr uint64_t kLocalKind = 0x8000000000000000ULL;
constexpr uint64_t kTicksMask = 0x3FFFFFFFFFFFFFFFULL;

bool IsPowerUp(RewardType type) {
    return type == RewardType::ROCKET || type == RewardType::BOMB || type == RewardType::REFRESH;
}

}  // namespace

// Floors to whole 100 ns, so the stored instant is never later than the given one. 1970-01-01
// packs as "-8602016068854775808": 621355968000000000 ticks with the top bit set, read as signed.
std::string DailyRewardController::PackDateTime(Clock::time_point t) {
    const int64_t ticks = kUnixEpochTicks + std::chrono::floor<Ticks>(t.time_since_epoch()).count();
    return std::to_string(static_cast<int64_t>(static_cast<uint64_t>(ticks) | kLocalKind));
}

bool DailyRewardController::UnpackDateTime(const std::string& text, Clock::time_point& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // The whole text must be one number within 64 bits: "12x" stops at the x and fails, and too
    // many digits set errno, which is why it is zeroed before the call. On failure `out` is left
    // untouched.
    if (errno != 0 || !end || *end != '\0') return false;
    const int64_t ticks = static_cast<int64_t>(static_cast<uint64_t>(value) & kTicksMask);
    out = Clock::time_point(std::chrono::duration_cast<Clock::duration>(Ticks(ticks - kUnixEpochTicks)));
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

// Guards against a clock that was set back. With a last claim at 12:00 and a clock showing 9:00 it
// gives 12:00, so an interval of 60 minutes leads to 13:00 and not 10:00. Without a readable claim
// it is simply now.
DailyRewardController::Clock::time_point DailyRewardController::NowOrLastClaim() {
    const Clock::time_point now = WallClock::Now();
    Clock::time_point last;
    return UnpackDateTime(Prefs::GetString(kLastClaimKey), last) ? std::max(now, last) : now;
}

void DailyRewardController::ResetNextRewardTime() {
    const int64_t minutes = GameConfigManager::Instance().RemoteConfig().DailyrewardsConfig.rewardIntervalMinutes;
    Prefs::SetString(kNextRewardTimeKey, PackDateTime(NowOrLastClaim() + std::chrono::minutes(minutes)));
    SetAutoShowDailyReward(true);
}

// Draws from a copy of the configured list, so erasing leaves the configuration alone. Each pass
// either returns or removes one locked power-up, so the loop ends. With coins, a locked bomb and a
// rocket, drawing the bomb leaves two entries for the next draw. The index is used unchecked, so
// it has to stay below the list's size.
Reward DailyRewardController::GetRandomReward() const {
    std::vector<Reward> rewards = GameConfigManager::Instance().RemoteConfig().DailyrewardsConfig.rewards;
    while (!rewards.empty()) {
        const int index = Random::Range(0, static_cast<int>(rewards.size()));
        const Reward picked = rewards[static_cast<size_t>(index)];
        if (IsPowerUp(picked.rewardType) && !PowerUpManager::IsPowerupUnlocked(EnumName(picked.rewardType))) {
            rewards.erase(rewards.begin() + index);
            continue;
        }
        return picked;
    }
    return GameConfigManager::Instance().GetRewardFromRewardType(RewardType::COINS);
}

void DailyRewardController::ShowDailyRewardDialog() {
    DialogManager* dialogs = DialogManager::Instance();
    // Open already (by itself, or from the gift): that is its showing for this reward.
    SetAutoShowDailyReward(false);
    // A dialog already on show keeps the reward it drew; drawing again would change the gift under
    // the player's eyes.
    if (dialogs && dialogs->IsShowingDialog(DIALOGS::DAILY_REWARD)) return;
    Object* shown = dialogs ? dialogs->PushDialog(DIALOGS::DAILY_REWARD) : nullptr;
    if (auto* dialog = shown ? shown->GetComponent<DailyRewardDialog>() : nullptr) {
        dialog->Set(GetRandomReward(), 1);
    } else {
        TLOG_INFO("DailyRewardController: the daily reward dialog could not open");
    }
}

void DailyRewardController::Awake() {
    if (instance_ && instance_.get() != this) {
        // OnDestroy reads this mark and leaves instance_ to the first controller. Returning before
        // the subscriptions matters too: a second subscriber would grant every watched video
        // twice.
        duplicate_ = true;
        Object::Destroy(GetObject());
        return;
    }
    instance_ = this;
    subscriptions_ += LocalNotificationEvents::LocalNotificationOpenedEvent.Subscribe(
        [this](const std::string& type) { OnLocalNotificationOpened(type); });
    subscriptions_ += ScreenEvents::ShowScreenEvent.Subscribe([this](SCREENS screen) {
        if (screen == SCREENS::MAINMENU && CanRewardNow() && AutoShowDailyReward()) ShowDailyRewardDialog();
    });
    subscriptions_ += AdEvents::OnRewardedVideoComplete.Subscribe([this](REWARDED_ADS placement, std::optional<Reward> reward) {
        if (placement == REWARDED_ADS::DAILY_REWARD) OnRewardedVideoComplete(reward);
    });
    // An empty time counts as now, so without this a first run would have its reward due at once.
    // ResetNextRewardTime also sets the auto-show flag, which is off by default.
    if (Prefs::GetString(kNextRewardTimeKey).empty()) ResetNextRewardTime();
}

void DailyRewardController::OnDestroy() {
    // The handlers capture `this`, so they must be gone before the controller is.
    subscriptions_.Clear();
    if (!duplicate_ && instance_.get() == this) instance_.reset();
}

// A reminder opened after its reward was claimed does nothing, since the next time then lies
// ahead.
void DailyRewardController::OnLocalNotificationOpened(const std::string& type) {
    if (type != kDailyRewardNoteType || !CanRewardNow()) return;
    SetAutoShowDailyReward(true);
    ShowDailyRewardDialog();
}

void DailyRewardController::OnRewardedVideoComplete(const std::optional<Reward>& reward) {
    // Without a reward nothing is stored or closed, so the daily reward stays due.
    if (!reward) return;
    // Stored first, so that ResetNextRewardTime counts from this claim even if the clock steps
    // back in between. Going through NowOrLastClaim keeps the stored claim from moving back.
    Prefs::SetString(kLastClaimKey, PackDateTime(NowOrLastClaim()));
    ResetNextRewardTime();
    DialogManager* dialogs = DialogManager::Instance();
    if (dialogs) dialogs->PopDialog(DIALOGS::DAILY_REWARD);
    // Paid before the REWARD dialog is pushed, so the player gets the reward even when that dialog
    // cannot open.
    RewardUserFromReward("daily_reward", 1, reward);
    Object* shown = dialogs ? dialogs->PushDialog(DIALOGS::REWARD) : nullptr;
    if (auto* dialog = shown ? shown->GetComponent<RewardDialog>() : nullptr) dialog->Set(reward, 1);
}

}  // namespace tessera
