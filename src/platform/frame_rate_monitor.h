#pragma once
// Frame-rate and memory monitor: the average frames per second over the last few seconds of wall
// time (one Tick a frame) and the process's resident memory. The clock can be replaced (tests
// drive a slow frame rate through it).
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>

#include "platform/quality_settings.h"

namespace tessera {

class FrameRateMonitor {
public:
    static constexpr double kWindowSeconds = 3.0;

    // Seconds of a steady wall clock.
    std::function<double()> clock = [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };

    // Once a frame.
    void Tick();
    // Frames per second over the window (0 before two frames were seen).
    double AverageFps() const;
    // Resident memory of this process in megabytes (0 when it cannot be read).
    static int64_t ResidentMemoryMB();

private:
    std::deque<double> ticks_;
};

}  // namespace tessera
