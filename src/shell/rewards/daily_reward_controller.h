#pragma once
// DailyRewardController: when the next daily reward may be claimed, opening its dialog (by
// itself once per reward on the main menu, from the gift button, from the daily reminder) and the
// claim, which is made by watching the dialog's video.
//
// The next reward time is stored under "VANTOR_NEXT_DAILY_REWARD_TIME" as the decimal text of a
// packed 64-bit date-time: UTC ticks (100 ns since 0001-01-01) with the top bit set (a local
// time). The ticks are UTC, so a change of the machine's time zone does not move the instant.
// An empty value counts as now; an unreadable one too (logged). A first run gets its first
// reward one interval (DailyrewardsConfig.rewardIntervalMinutes) after the first start.
//
// A clock set backwards must not hand out rewards faster than one an interval: every claim also
// stores its instant ("VANTOR_DAILY_REWARD_LAST_CLAIM", same form; never moved back), and the
// next reward time is one interval after the later of now and that last claim, never earlier.
// "Now" is the wall clock of the platform (WallClock), which headless runs and tests control.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "config/reward.h"
#include "platform/event.h"
#include "platform/object.h"
#include "platform/ref.h"

namespace tessera {

class DailyRewardController : public Component {
public:
    using Clock = std::chrono::system_clock;
    // The stored resolution: 100 ns.
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10000000>>;
    static constexpr const char* kNextRewardTimeKey = "VANTOR_NEXT_DAILY_REWARD_TIME";
    static constexpr const char* kLastClaimKey = "VANTOR_DAILY_REWARD_LAST_CLAIM";
    static constexpr const char* kAutoShowKey = "AutoShowDailyReward";
    static constexpr const char* kDailyRewardNoteType = "player_prefs_daily_reward";

    static DailyRewardController* Instance() { return instance_.get(); }

    Clock::time_point NextRewardTime() const;
    Clock::duration TimeUntilReward() const;
    bool CanRewardNow() const { return TimeUntilReward() <= Clock::duration::zero(); }
    bool AutoShowDailyReward() const;
    void SetAutoShowDailyReward(bool on);
    // The next reward one interval from now (or from the last claim, when the clock shows an
    // earlier time); the dialog may open by itself again.
    void ResetNextRewardTime();
    // Pushes DAILY_REWARD with a newly drawn reward unless it is showing; either way it opens by
    // itself no more for this reward.
    void ShowDailyRewardDialog();
    // A configured daily reward, never a power-up that is still locked; the COINS reward of the
    // rewarded-ads list when none is left.
    Reward GetRandomReward() const;

    void Awake() override;
    void OnDestroy() override;

    // The stored form of a date-time and back (false for text that is not one).
    static std::string PackDateTime(Clock::time_point t);
    static bool UnpackDateTime(const std::string& text, Clock::time_point& out);

private:
    // The later of the wall clock and the last claim.
    static Clock::time_point NowOrLastClaim();
    void OnLocalNotificationOpened(const std::string& type);
    void OnRewardedVideoComplete(const std::optional<Reward>& reward);

    SubscriptionBag subscriptions_;
    bool duplicate_ = false;
    inline static Ref<DailyRewardController> instance_;
};

}  // namespace tessera
