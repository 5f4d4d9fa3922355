/*
 * Keeps a list of suspended coroutines and resumes each one when its wait is over. Starting a
 * routine registers an entry and runs it to its first wait; the awaiter finds that entry through
 * the shared `current` pointer and records there what to wait for and which coroutine to resume.
 * The two phase functions and the wakers then continue it from that record. Stopping only sets a
 * flag, and the coroutine frames are freed later by Sweep or Reset.
 */
#include "platform/routine.h"

#include "platform/log.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/time.h"

namespace tessera {
namespace detail {

struct RoutineEntry {
    Routine::Handle top;
    std::coroutine_handle<> leaf;  // the innermost coroutine, suspended on `wait`
    // Compared by address only and never dereferenced here; the token tells whether the owner
    // still lives.
    const Component* owner = nullptr;
    std::shared_ptr<LifeToken> ownerToken;  // null for free routines
    WaitKind wait = WaitKind::None;
    double resumeAt = 0;
    int64_t issuedFrame = 0;
    uint64_t issuedSerial = 0;
    std::function<bool()> predicate;
    bool stopped = false;
    std::weak_ptr<RoutineEntry> self;  // what a waker holds

    bool Done() const { return stopped || !top || top.done() || (ownerToken && !ownerToken->alive); }
};

}  // namespace detail

namespace {
using detail::RoutineEntry;
using detail::WaitKind;

struct SchedulerState {
    std::vector<std::shared_ptr<RoutineEntry>> entries;
    RoutineEntry* current = nullptr;
    uint64_t serial = 1;  // grows at every resume phase, to tell waits entered during it apart
};
SchedulerState& S() {
    static SchedulerState s;
    return s;
}

// Runs the entry until its next wait or its end. The old `current` is restored because a running
// routine can start or wake another. Wait and leaf are cleared before resuming, since the
// coroutine fills them in again at its next wait; a leaf still null afterwards means it has
// nothing to resume.
void ResumeEntry(RoutineEntry& e) {
    RoutineEntry* previous = S().current;
    S().current = &e;
    std::coroutine_handle<> leaf = e.leaf;
    e.wait = WaitKind::None;
    e.leaf = nullptr;
    leaf.resume();
    S().current = previous;
}

bool Ready(const RoutineEntry& e, uint64_t phaseSerial) {
    // A wait entered during this phase carries the phase's own serial, so it is left for a later
    // one.
    if (e.issuedSerial >= phaseSerial) return false;
    switch (e.wait) {
        case WaitKind::GameTime:
            // The frame test makes even Wait(0) last until the next frame; the small tolerance
            // absorbs rounding in summed times.
            return Time::frameCount() > e.issuedFrame && Time::time() + 1e-6 >= e.resumeAt;
        case WaitKind::RealTime:
            return Time::frameCount() > e.issuedFrame && Time::realtimeSinceStartup() + 1e-6 >= e.resumeAt;
        case WaitKind::NextFrame:
            return Time::frameCount() > e.issuedFrame;
        case WaitKind::Until:
            return Time::frameCount() > e.issuedFrame && (!e.predicate || e.predicate());
        default:
            return false;
    }
}

void DestroyEntry(RoutineEntry& e) {
    if (e.top) {
        e.top.destroy();  // destroys nested routines too: they live in the outer frame
        e.top = nullptr;
    }
    e.leaf = nullptr;
}
}  // namespace

// A nested routine that ends hands control straight to the one awaiting it. The outermost has no
// continuation, so control returns to ResumeEntry.
std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    if (auto c = h.promise().continuation) return c;
    return std::noop_coroutine();
}

// The exception goes no further: the routine counts as finished, and one awaiting it carries on.
void Routine::promise_type::unhandled_exception() {
    TLOG_ERROR("a routine ended with an exception");
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

bool RoutineHandle::Running() const {
    auto e = entry_.lock();
    return e && !e->Done();
}

void RoutineHandle::Stop() {
    // Only flagged, not destroyed, so a routine can stop itself while its frame is still
    // executing.
    if (auto e = entry_.lock()) e->stopped = true;
    entry_.reset();
}

void detail::WaitAwaiter::await_suspend(std::coroutine_handle<> h) {
    RoutineEntry* e = S().current;
    if (!e) {
        // Only routines started through Routines::Start may wait; anything else would never resume.
        TLOG_ERROR("a wait was entered outside a running routine; it will not resume");
        return;
    }
    // `h` may be a nested coroutine, so later resumes go to the innermost one and not to `top`.
    e->leaf = h;
    e->wait = kind;
    e->issuedFrame = Time::frameCount();
    e->issuedSerial = S().serial;
    e->predicate = std::move(predicate);
    if (kind == WaitKind::GameTime) e->resumeAt = Time::time() + seconds;
    if (kind == WaitKind::RealTime) e->resumeAt = Time::realtimeSinceStartup() + seconds;
}

void RoutineWaker::operator()() const {
    // The locked pointer keeps the entry alive while its routine runs.
    std::shared_ptr<RoutineEntry> e = entry_.lock();
    if (!e || e->Done() || e->wait != WaitKind::Woken || !e->leaf) return;
    ResumeEntry(*e);
}

RoutineWaker Routines::Park(std::coroutine_handle<> h) {
    RoutineEntry* e = S().current;
    if (!e) {
        TLOG_ERROR("a wait was entered outside a running routine; it will not resume");
        return {};
    }
    e->leaf = h;
    e->wait = WaitKind::Woken;
    e->issuedFrame = Time::frameCount();
    e->issuedSerial = S().serial;
    e->predicate = nullptr;
    return RoutineWaker(e->self);
}

Routines::Wake Routines::NextWake() {
    Wake w;
    for (const auto& e : S().entries) {
        if (e->Done() || !e->leaf) continue;
        switch (e->wait) {
            case WaitKind::GameTime:
                if (w.gameTime < 0 || e->resumeAt < w.gameTime) w.gameTime = e->resumeAt;
                break;
            case WaitKind::RealTime:
                if (w.realTime < 0 || e->resumeAt < w.realTime) w.realTime = e->resumeAt;
                break;
            case WaitKind::Until: w.polls = true; break;
            case WaitKind::NextFrame:
            case WaitKind::EndOfFrame: w.nextFrame = true; break;
            // A parked routine asks nothing of the frame loop, as its waker resumes it.
            default: break;
        }
    }
    return w;
}

RoutineHandle Routines::Start(Routine routine, Component* owner) {
    auto entry = std::make_shared<RoutineEntry>();
    entry->top = routine.Release();
    if (!entry->top) return {};
    entry->self = entry;
    entry->owner = owner;
    if (owner) entry->ownerToken = static_cast<const Lifetime*>(owner)->LifeTokenPtr();
    // Listed before it first runs, so that StopAllOwnedBy and Sweep already cover it if it waits.
    S().entries.push_back(entry);
    entry->leaf = entry->top;
    ResumeEntry(*entry);
    return RoutineHandle(entry);
}

void Routines::StopAllOwnedBy(const Component* owner) {
    for (auto& e : S().entries) {
        if (e->owner == owner) e->stopped = true;
    }
}

void Routines::ResumeTimed() {
    uint64_t phase = ++S().serial;
    // Index loop: routines started during the phase are appended and not resumed by it.
    size_t count = S().entries.size();
    for (size_t i = 0; i < count; ++i) {
        // A copy, not a reference: a resumed routine may start others, and the growing vector
        // would move its elements.
        std::shared_ptr<RoutineEntry> e = S().entries[i];
        if (e->Done() || !e->leaf || e->wait == WaitKind::EndOfFrame) continue;
        if (Ready(*e, phase)) ResumeEntry(*e);
    }
}

void Routines::ResumeEndOfFrame() {
    uint64_t phase = ++S().serial;
    size_t count = S().entries.size();
    for (size_t i = 0; i < count; ++i) {
        std::shared_ptr<RoutineEntry> e = S().entries[i];
        if (e->Done() || !e->leaf || e->wait != WaitKind::EndOfFrame) continue;
        // With the phase at 7, a wait entered earlier in the frame has serial 6 or less and
        // resumes now; one entered during this phase has 7 and waits for the next frame's drawing.
        if (e->issuedSerial < phase) ResumeEntry(*e);
    }
}

void Routines::Sweep() {
    if (S().current) return;  // never free frames while one is running
    auto& v = S().entries;
    size_t w = 0;
    for (size_t r = 0; r < v.size(); ++r) {
        if (v[r]->Done()) {
            DestroyEntry(*v[r]);
            v[r]->stopped = true;
        } else {
            // Survivors move down in order, so routines keep resuming in the order they were
            // started.
            if (w != r) v[w] = std::move(v[r]);
            ++w;
        }
    }
    v.resize(w);
}

size_t Routines::RunningCount() {
    size_t n = 0;
    for (auto& e : S().entries) n += !e->Done();
    return n;
}

void Routines::Reset() {
    // The list is taken out first because destroying a frame runs the destructors of its locals,
    // which may call back into the scheduler.
    auto entries = std::move(S().entries);
    S().entries.clear();
    for (auto& e : entries) {
        e->stopped = true;
        DestroyEntry(*e);
    }
}

}  // namespace tessera
