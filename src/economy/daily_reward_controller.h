#pragma once
// DailyRewardController: when the next daily reward may be claimed, and opening its dialog.
//
// The next reward time is stored under "VANTOR_NEXT_DAILY_REWARD_TIME" as the decimal text of a
// packed 64-bit date-time: UTC ticks (100 ns since 0001-01-01) with the top bit set (a local
// time). An empty value counts as now; an unreadable one too (logged). A first run gets its first
// reward one interval (DailyrewardsConfig.rewardIntervalMinutes) after the first start.
//
// Opening the app from the daily reminder opens the dialog (DAILY_REWARD) when a reward is due.
#include <chrono>
#include <cstdint>
#include <string>

#include "platform/event.h"
#include "platform/object.h"
#include "platform/ref.h"

namespace tessera {

class DailyRewardController : public Component {
public:
    using Clock = std::chrono::system_clock;
    static constexpr const char* kNextRewardTimeKey = "VANTOR_NEXT_DAILY_REWARD_TIME";
    static constexpr const char* kAutoShowKey = "AutoShowDailyReward";
    static constexpr const char* kDailyRewardNoteType = "player_prefs_daily_reward";

    static DailyRewardController* Instance() { return instance_.get(); }

    Clock::time_point NextRewardTime() const;
    // Against the platform's wall clock (WallClock), which headless runs and tests control.
    Clock::duration TimeUntilReward() const;
    bool CanRewardNow() const { return TimeUntilReward() <= Clock::duration::zero(); }
    bool AutoShowDailyReward() const;
    void SetAutoShowDailyReward(bool on);
    // The next reward one interval from now; the dialog may open by itself again.
    void ResetNextRewardTime();
    // Pushes DAILY_REWARD unless it is showing; it then opens by itself no more for this reward.
    void ShowDailyRewardDialog();

    void Awake() override;
    void OnDestroy() override;

    // The stored form of a date-time and back (false for text that is not one).
    static std::string PackDateTime(Clock::time_point t);
    static bool UnpackDateTime(const std::string& text, Clock::time_point& out);

private:
    void OnLocalNotificationOpened(const std::string& type);

    Subscription notificationSub_;
    bool duplicate_ = false;
    inline static Ref<DailyRewardController> instance_;
};

}  // namespace tessera
