#pragma once
// The date and time of the world outside the game: when the daily reward falls due, when a
// reminder fires. Every reading of the calendar goes through here, so that a headless run (and
// every test) sees one clock it controls and replays exactly.
//
// Windowed runs read the system clock. Headless runs read a manual clock that starts at a given
// instant (the system clock at launch unless `--clock` says otherwise) and moves on with real
// time, which advances by the fixed frame step there. Shift moves either clock on or back, as a
// player setting the device's clock would.
#include <chrono>
#include <optional>
#include <string>

namespace tessera {

class WallClock {
public:
    using Clock = std::chrono::system_clock;
    using time_point = Clock::time_point;

    static time_point Now();
    // From now on the clock reads `start`, plus the real time that passes from this call on.
    static void StartManual(time_point start);
    // Back to the system clock, unshifted.
    static void UseSystem();
    static bool IsManual() { return manual_; }
    static void Shift(Clock::duration by) { shift_ += by; }

    // "2026-12-24T18:30:00Z" (UTC, seconds optional) or whole seconds since 1970; nothing else.
    static std::optional<time_point> Parse(const std::string& text);
    // The UTC form Parse reads, to the second.
    static std::string Format(time_point t);

    // The machine's time zone from now on, as when the player travels ("Asia/Tokyo", "UTC").
    // False for a name that is not a plain zone name.
    static bool SetTimeZone(const std::string& zone);

private:
    static inline bool manual_ = false;
    static inline time_point start_{};
    static inline double realAtStart_ = 0;
    static inline Clock::duration shift_{};
};

}  // namespace tessera
