#pragma once
// Frame time as the game sees it. Game time advances by the frame delta (scaled); real time is
// wall-clock since start-up (or manual in headless runs, where it advances with the fixed step).
#include <cstdint>

namespace tessera {

class Time {
public:
    static double time() { return time_; }                    // game seconds since start
    static float deltaTime() { return deltaTime_; }           // game seconds of this frame
    static float unscaledDeltaTime() { return unscaledDelta_; }
    static double realtimeSinceStartup() { return realtime_; }
    static int64_t frameCount() { return frameCount_; }
    static float timeScale() { return timeScale_; }
    static void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    // While the app is in the background game time stands still (every countdown waits);
    // real time goes on. Set by the host from the window's state.
    static void SetAppInBackground(bool away) { inBackground_ = away; }
    static bool AppInBackground() { return inBackground_; }

    // Called by the frame loop only.
    static void BeginFrame(double realDelta);
    static void ResetForTests();

private:
    static inline double time_ = 0;
    static inline float deltaTime_ = 0;
    static inline float unscaledDelta_ = 0;
    static inline double realtime_ = 0;
    static inline int64_t frameCount_ = 0;
    static inline float timeScale_ = 1;
    static inline bool inBackground_ = false;
};

// Where the frame loop takes its deltas from.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double NextDelta() = 0;  // seconds since the previous frame
};

// Headless runs and tests: every frame lasts exactly `step` seconds.
class ManualClock : public Clock {
public:
    explicit ManualClock(double step = 1.0 / 60.0) : step_(step) {}
    double NextDelta() override { return step_; }
    void SetStep(double step) { step_ = step; }
    double Step() const { return step_; }

private:
    double step_;
};

// Windowed runs: the wall clock, with a long stall (debugger, window drag) capped so that game
// time does not jump.
class RealClock : public Clock {
public:
    RealClock();
    double NextDelta() override;
    // The longest delta handed out (0.1 s unless set): a host that sleeps on purpose raises it
    // above its longest sleep so that game time keeps up with the clock on the wall.
    void SetMaxDelta(double seconds) { maxDelta_ = seconds; }

private:
    int64_t last_;
    double maxDelta_ = 0.1;
};

// Microseconds of CPU the calling thread has used (benchmarks: unlike wall time, it leaves out
// the moments the thread waited for a core on a busy machine).
double ThreadCpuMicros();

}  // namespace tessera
