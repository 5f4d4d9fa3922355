#pragma once
// The frame loop. Every frame, in this order:
//   main-thread posts → input poll → Start of new components → Update → routines waiting on
//   time or the next frame → tweens → LateUpdate → draw → routines waiting for the end of the
//   frame → deferred destroys.
// The host (window or headless) owns an Engine, plugs in its input poll and drawing, and calls
// Step once per frame.
#include <functional>
#include <memory>

#include "platform/time.h"

namespace tessera {

class Engine {
public:
    explicit Engine(std::unique_ptr<Clock> clock);
    ~Engine();

    // The host's hooks; either may be empty.
    std::function<void()> pollInput;
    std::function<void()> draw;

    void Step();
    // Steps `frames` frames.
    void Run(int frames);

    Clock& GetClock() { return *clock_; }
    // Stops every routine and tween and destroys every object (tests, shutdown).
    static void ResetWorld();

    // Cooperative quit: the game asks, the host's loop ends after the current frame.
    static void RequestQuit() { quitRequested_ = true; }
    static bool QuitRequested() { return quitRequested_; }
    static void ClearQuit() { quitRequested_ = false; }

    static int TargetFrameRate() { return targetFrameRate_; }
    static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

private:
    std::unique_ptr<Clock> clock_;
    static inline bool quitRequested_ = false;
    static inline int targetFrameRate_ = 60;
};

}  // namespace tessera
