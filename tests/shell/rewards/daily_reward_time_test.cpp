// The stored form of the next daily reward time.
#include <gtest/gtest.h>

#include <chrono>

#include "shell/rewards/daily_reward_controller.h"

namespace tessera {
namespace {

using Clock = DailyRewardController::Clock;

TEST(DailyRewardTime, PacksAsLocalKindTicksAndReadsBackTheSameInstant) {
    // 2026-01-01 00:00:00 UTC: 639028224000000000 ticks; the local-kind bit makes it negative.
    const Clock::time_point newYear = Clock::from_time_t(1767225600);
    const std::string text = DailyRewardController::PackDateTime(newYear);
    EXPECT_EQ(text, std::to_string(static_cast<long long>(639028224000000000ULL | 0x8000000000000000ULL)));
    Clock::time_point back;
    ASSERT_TRUE(DailyRewardController::UnpackDateTime(text, back));
    EXPECT_EQ(back, newYear);
    // Written by a UTC-kind writer (top bits clear): the same instant.
    ASSERT_TRUE(DailyRewardController::UnpackDateTime("639028224000000000", back));
    EXPECT_EQ(back, newYear);
    for (const char* bad : {"", "soon", "12x", "99999999999999999999999"}) {
        EXPECT_FALSE(DailyRewardController::UnpackDateTime(bad, back)) << bad;
    }
}

}  // namespace
}  // namespace tessera
