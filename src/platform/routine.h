#pragma once
// Routines: work that runs across frames, written as C++20 coroutines.
//
//   Routine SpawnRoutine() {
//       co_await Wait(1.2f);           // game seconds; Wait(0) resumes on the next frame
//       ShowCells();
//       co_await EndOfFrame();         // after this frame has been drawn
//       co_await OtherRoutine();       // runs the other routine to its end, then continues
//   }
//   RoutineHandle h = StartRoutine(SpawnRoutine());   // on a Component
//
// A routine runs at once until its first wait, as part of the call that started it. It belongs
// to the component that started it: it stops when that component's object is deactivated or
// destroyed, or through StopRoutine. Waits are resumed by the frame loop: time and next-frame
// waits after Update, end-of-frame waits after drawing. No wait ever resumes in the frame it was
// entered (except an end-of-frame wait entered before that frame's drawing).
//
// Compiler caution (g++ 12): do not build a capturing lambda inside the co_await expression
// itself (`co_await Until([ref] { ... })`); g++ 12 can destroy the capture twice. Name the
// predicate first (`auto done = [ref] { ... }; co_await Until(done);`) or poll with NextFrame.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tessera {

class Component;
struct LifeToken;

namespace detail {
struct RoutineEntry;
}

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        std::coroutine_handle<> continuation;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Awaiting a routine from another runs it to its end first.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept {
        handle_.promise().continuation = parent;
        return handle_;
    }
    void await_resume() const noexcept {}

    Handle Release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }

private:
    Handle handle_;
};

// What StartRoutine returns; keeps no routine alive on its own.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<detail::RoutineEntry> e) : entry_(std::move(e)) {}
    bool Running() const;
    explicit operator bool() const { return Running(); }
    void Stop();
    void Reset() { entry_.reset(); }

private:
    std::weak_ptr<detail::RoutineEntry> entry_;
};

// ---- Waits -------------------------------------------------------------------------------

namespace detail {
enum class WaitKind { None, GameTime, RealTime, NextFrame, EndOfFrame, Until, Woken };

struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0;
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
};
}  // namespace detail

// Game seconds (scaled by Time::timeScale). Wait(0) resumes on the next frame.
inline detail::WaitAwaiter Wait(float seconds) { return {detail::WaitKind::GameTime, seconds, {}}; }
// Real seconds, unaffected by time scale.
inline detail::WaitAwaiter WaitRealtime(float seconds) { return {detail::WaitKind::RealTime, seconds, {}}; }
inline detail::WaitAwaiter NextFrame() { return {detail::WaitKind::NextFrame, 0, {}}; }
// After this frame's drawing (or the next frame's, when entered after drawing).
inline detail::WaitAwaiter EndOfFrame() { return {detail::WaitKind::EndOfFrame, 0, {}}; }
// Checked once a frame, from the next frame on, until true.
inline detail::WaitAwaiter Until(std::function<bool()> predicate) {
    return {detail::WaitKind::Until, 0, std::move(predicate)};
}

// Resumes a routine that waits for something outside the frame loop's phases (the end of a
// tween): calling it resumes the routine at once, inside the caller, unless the routine has
// been stopped meanwhile. Only the first call counts.
class RoutineWaker {
public:
    RoutineWaker() = default;
    explicit RoutineWaker(std::weak_ptr<detail::RoutineEntry> e) : entry_(std::move(e)) {}
    void operator()() const;

private:
    std::weak_ptr<detail::RoutineEntry> entry_;
};

// ---- The scheduler (driven by the frame loop) ----------------------------------------------

class Routines {
public:
    // Starts a routine owned by `owner` (may be null: a free routine, stopped only explicitly or
    // by Reset). Runs it until its first wait before returning.
    static RoutineHandle Start(Routine routine, Component* owner);
    static void StopAllOwnedBy(const Component* owner);
    // For an awaiter's await_suspend: parks the running routine at `h` until the returned waker
    // is called. Outside a running routine it logs and returns a waker that does nothing.
    static RoutineWaker Park(std::coroutine_handle<> h);
    // Frame-loop phases.
    static void ResumeTimed();
    static void ResumeEndOfFrame();
    // Frees finished and stopped routines; called when no routine is running.
    static void Sweep();
    static size_t RunningCount();
    // What the waiting routines need of the frame loop: a frame soon (`nextFrame`: one waits for
    // the next frame or the end of one; `polls`: one waits on a condition), and the earliest game
    // and real times at which a timed wait ends (negative: none).
    struct Wake {
        bool nextFrame = false;
        bool polls = false;
        double gameTime = -1;
        double realTime = -1;
    };
    static Wake NextWake();
    // Stops and frees every routine (tests, shutdown).
    static void Reset();
};

}  // namespace tessera
