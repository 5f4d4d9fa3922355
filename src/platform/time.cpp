/*
 * Keeps the game's frame times, which BeginFrame moves forward together, and supplies the measured
 * deltas and per-thread CPU time.
 */
#include "platform/time.h"

#include <chrono>
#include <ctime>

namespace tessera {

void Time::BeginFrame(double realDelta) {
    if (realDelta < 0) realDelta = 0;
    ++frameCount_;
    realtime_ += realDelta;
    unscaledDelta_ = static_cast<float>(realDelta);
    // In the background the scale is 0, so game time stops while realtime_ and frameCount_ go on.
    const double scale = inBackground_ ? 0.0 : timeScale_;
    deltaTime_ = static_cast<float>(realDelta * scale);
    time_ += realDelta * scale;
}

void Time::ResetForTests() {
    time_ = 0;
    deltaTime_ = 0;
    unscaledDelta_ = 0;
    realtime_ = 0;
    frameCount_ = 0;
    timeScale_ = 1;
    inBackground_ = false;
}

namespace {
int64_t NowNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

RealClock::RealClock() : last_(NowNanos()) {}

double RealClock::NextDelta() {
    int64_t now = NowNanos();
    double dt = (now - last_) / 1e9;
    // The reference point moves even when the result is capped: a 0.5 s stall yields 0.1 s and the
    // other 0.4 s is dropped, not paid out later.
    last_ = now;
    return dt > maxDelta_ ? maxDelta_ : dt;
}

double ThreadCpuMicros() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

}  // namespace tessera
