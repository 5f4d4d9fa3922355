// The wall clock: the times it reads from text, and a manual clock that moves with real time
// and with shifts.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "platform/time.h"
#include "platform/wall_clock.h"

namespace tessera {
namespace {

using std::chrono::seconds;

// Accepted text is either a UTC time ending in Z, with the seconds optional, or a plain count of
// seconds since 1970.
TEST(WallClock, ReadsUtcTimesAndWholeSecondsAndRefusesEverythingElse) {
    const struct {
        const char* text;
        // Empty means that the text must be refused.
        std::optional<int64_t> secondsSince1970;
    } cases[] = {
        {"2026-12-24T18:30:00Z", 1798137000},
        {"2026-12-24T18:30Z", 1798137000},
        {"2024-02-29T00:00:00Z", 1709164800},  // a leap day
        {"1970-01-01T00:00:00Z", 0},
        {"1798137000", 1798137000},
        {"2026-02-29T00:00:00Z", std::nullopt},  // no such day
        {"2026-12-24T24:00:00Z", std::nullopt},
        {"2026-12-24T18:30:00", std::nullopt},   // no zone: refused, not read as local
        {"2026-12-24 18:30:00Z", std::nullopt},
        {"2026-12-24T18:30:00+01:00", std::nullopt},
        {"-5", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto read = WallClock::Parse(c.text);
        // A mismatch has to end the test here, because the checks below dereference the expected
        // value as soon as something was read.
        ASSERT_EQ(read.has_value(), c.secondsSince1970.has_value()) << c.text;
        if (!read) continue;
        EXPECT_EQ(read->time_since_epoch(), seconds(*c.secondsSince1970)) << c.text;
        EXPECT_EQ(WallClock::Parse(WallClock::Format(*read)), read) << c.text << " reads back";
    }
}

TEST(WallClock, AManualClockMovesWithRealTimeAndShifts) {
    Time::ResetForTests();
    const WallClock::time_point start = *WallClock::Parse("2026-12-24T18:30:00Z");
    WallClock::StartManual(start);
    EXPECT_EQ(WallClock::Now(), start);
    // 120 frames of 0.5 s make 60 s, so 18:30:00 becomes 18:31:00.
    for (int i = 0; i < 120; ++i) Time::BeginFrame(0.5);
    EXPECT_EQ(WallClock::Format(WallClock::Now()), "2026-12-24T18:31:00Z");
    // The shift comes on top of the minute already run: the day changes and 18:31 stays.
    WallClock::Shift(-std::chrono::hours(48));
    EXPECT_EQ(WallClock::Format(WallClock::Now()), "2026-12-22T18:31:00Z") << "set back two days";
    // The clock is shared state, so later tests in this process would otherwise go on reading the
    // manual time.
    WallClock::UseSystem();
    // The two clocks are read one after the other, so they can be close but not equal.
    EXPECT_LT(std::chrono::abs(WallClock::Now() - WallClock::Clock::now()), seconds(5));
    Time::ResetForTests();
}

}  // namespace
}  // namespace tessera
