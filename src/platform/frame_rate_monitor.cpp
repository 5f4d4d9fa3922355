/*
 * Derives the frame rate from a sliding window of tick times, and memory use from the Linux /proc
 * file system.
 */
#include "platform/frame_rate_monitor.h"

#include <fstream>
#include <unistd.h>

namespace tessera {

// The newest two ticks stay however old they are, so frames longer than the window still give a
// rate.
void FrameRateMonitor::Tick() {
    const double now = clock();
    ticks_.push_back(now);
    while (ticks_.size() > 2 && now - ticks_.front() > kWindowSeconds) ticks_.pop_front();
}

double FrameRateMonitor::AverageFps() const {
    if (ticks_.size() < 2) return 0.0;
    const double span = ticks_.back() - ticks_.front();
    // N ticks bound N - 1 frames: 91 ticks spanning 3 seconds are 30 fps.
    return span > 0 ? static_cast<double>(ticks_.size() - 1) / span : 0.0;
}

int64_t FrameRateMonitor::ResidentMemoryMB() {
    std::ifstream statm("/proc/self/statm");
    int64_t size = 0, resident = 0;
    // Both numbers are in pages, hence the page size below.
    if (!(statm >> size >> resident)) return 0;
    const long page = sysconf(_SC_PAGESIZE);
    return resident * (page > 0 ? page : 4096) / (1024 * 1024);
}

}  // namespace tessera
