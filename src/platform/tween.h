#pragma once
// Tweens: move, scale, rotate and shake objects (or drive any float) over a duration.
//
//   Tweens::Move(piece, target, 0.1f).SetEase(Ease::OutQuad).OnComplete([] { ... });
//   Tweens::Sequence()
//       .Append(Tweens::Scale(label, Vec3::One() * 1.2f, 0.15f))
//       .AppendInterval(0.3f)
//       .AppendCallback([] { ... });
//   // A scene animation kept for replay by name:
//   Tweens::Scale(line, {1, 1, 1}, 0.4f).SetId("GridLineEffect").SetAutoKill(false).Pause();
//   Tweens::Restart("GridLineEffect");
//
// Tweens advance in the frame loop's tween phase, from the frame after they were created. A
// tween whose target object is destroyed dies with it (its callbacks do not run). OnComplete runs
// once, when the last loop ends. Start values are captured when the tween first runs (after its
// delay). Easing curves come from tweeny.
//
// A routine may wait for a tween or a sequence to end: `co_await tween` answers true when it
// completed and false when it was killed or its target went. The routine goes on at the moment
// the tween ended, inside the tween phase, and a tween it starts there gets the rest of that
// frame's time, so a chain of awaited tweens keeps the timing of the same sequence.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace tessera {

class Object;

enum class Ease {
    Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint, InSine, OutSine, InOutSine, InExpo, OutExpo, InOutExpo, InCirc,
    OutCirc, InOutCirc, InBounce, OutBounce, InOutBounce, InElastic, OutElastic, InOutElastic, InBack,
    OutBack, InOutBack
};
float ApplyEase(Ease ease, float t);

enum class LoopType { Restart, Yoyo };

class Tween : public std::enable_shared_from_this<Tween> {
public:
    virtual ~Tween() = default;

    Tween& SetEase(Ease ease) { ease_ = ease; return *this; }
    Tween& SetDelay(float seconds) { delay_ = seconds; return *this; }
    // loops: 1 = play once; -1 = forever.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart) { loops_ = loops; loopType_ = type; return *this; }
    Tween& SetId(std::string id) { id_ = std::move(id); return *this; }
    // With auto-kill off the tween stays after completing, to be rewound or restarted by id.
    Tween& SetAutoKill(bool autoKill) { autoKill_ = autoKill; return *this; }
    // Real time instead of game time (runs while the game's time scale is 0).
    Tween& SetUnscaled(bool unscaled) { unscaled_ = unscaled; return *this; }
    Tween& OnStart(std::function<void()> fn) { onStart_ = std::move(fn); return *this; }
    Tween& OnUpdate(std::function<void()> fn) { onUpdate_ = std::move(fn); return *this; }
    Tween& OnStepComplete(std::function<void()> fn) { onStepComplete_ = std::move(fn); return *this; }
    Tween& OnComplete(std::function<void()> fn) { onComplete_ = std::move(fn); return *this; }
    Tween& OnKill(std::function<void()> fn) { onKill_ = std::move(fn); return *this; }

    Tween& Pause() { paused_ = true; return *this; }
    Tween& Play() { paused_ = false; return *this; }
    // Back to the start values (if captured) and paused.
    void Rewind();
    // Rewind and play.
    void Restart();
    // Ends it now; with `complete` it first jumps to the end and runs OnComplete.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }

    bool IsActive() const { return !killed_; }
    bool IsPlaying() const { return !killed_ && !paused_ && !complete_; }
    bool IsComplete() const { return complete_; }
    float Duration() const { return duration_; }
    // Total length: delay + duration × loops (a forever tween counts one loop).
    float FullDuration() const { return delay_ + duration_ * static_cast<float>(loops_ < 0 ? 1 : loops_); }
    const std::string& Id() const { return id_; }
    Object* Target() const { return target_.get(); }
    bool HasTarget() const { return hasTarget_; }

    // Advances by dt seconds. Used by the manager and by sequences.
    void Advance(float dt);
    // Runs `fn` once when the tween ends: completed (even with auto-kill off), killed, or its
    // target destroyed. At once when it has ended already.
    void OnEnded(std::function<void()> fn);

protected:
    Tween(Object* target, float duration);
    // Reads the start values from the target.
    virtual void Capture() {}
    // Sets the target at eased progress e (0..1 through the loop; may overshoot for back/elastic).
    virtual void Apply(float e) = 0;
    // Start of a loop with incremental values etc. (unused for now).
    virtual void OnRewind() {}

    Ref<Object> target_;
    bool hasTarget_ = false;
    float duration_;

private:
    friend class Tweens;
    friend class TweenSequence;
    void Finish(bool runCallbacks);
    void NotifyEnded();

    Ease ease_ = Ease::OutQuad;
    float delay_ = 0;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    std::string id_;
    bool autoKill_ = true;
    bool unscaled_ = false;
    bool paused_ = false;
    bool killed_ = false;
    bool complete_ = false;
    bool started_ = false;
    bool nested_ = false;  // driven by a sequence
    int64_t createdFrame_ = 0;
    float delayElapsed_ = 0;
    float elapsed_ = 0;  // inside the loops
    float headStart_ = -1;  // started by a routine woken in the tween phase: that frame's rest
    std::vector<std::function<void()>> endListeners_;
    std::function<void()> onStart_, onUpdate_, onStepComplete_, onComplete_, onKill_;
};

// A timeline of tweens and callbacks.
class TweenSequence : public Tween {
    friend class Tween;

public:
    TweenSequence() : Tween(nullptr, 0) {}
    // After everything so far.
    TweenSequence& Append(Tween& t);
    // Starts with the last appended tween.
    TweenSequence& Join(Tween& t);
    TweenSequence& Insert(float at, Tween& t);
    TweenSequence& AppendInterval(float seconds);
    TweenSequence& AppendCallback(std::function<void()> fn);
    TweenSequence& InsertCallback(float at, std::function<void()> fn);

protected:
    void Apply(float e) override;
    void Capture() override;

private:
    struct Item {
        std::shared_ptr<Tween> tween;  // null for a callback
        std::function<void()> callback;
        float start = 0;
        bool fired = false;
    };
    void Add(std::shared_ptr<Tween> t, float start);
    std::vector<Item> items_;
    float lastStart_ = 0;
    float position_ = 0;  // seconds into the sequence that children have been driven to
};

// `co_await tween` in a routine: see the top of this file.
struct TweenAwaiter {
    std::shared_ptr<Tween> tween;
    bool completed = false;
    bool await_ready() const noexcept { return !tween || tween->IsComplete() || !tween->IsActive(); }
    void await_suspend(std::coroutine_handle<> h);
    bool await_resume() const noexcept { return tween && tween->IsComplete(); }
};
TweenAwaiter operator co_await(Tween& tween);

class Tweens {
public:
    static Tween& Move(Object* target, Vec3 worldTo, float duration);
    static Tween& MoveLocal(Object* target, Vec3 localTo, float duration);
    static Tween& MoveX(Object* target, float worldX, float duration);
    static Tween& MoveY(Object* target, float worldY, float duration);
    static Tween& Scale(Object* target, Vec3 to, float duration);
    static Tween& Scale(Object* target, float to, float duration) { return Scale(target, Vec3{to, to, to}, duration); }
    // Local rotation in degrees about the view axis.
    static Tween& Rotate(Object* target, float toDegrees, float duration);
    // Shakes the local position (or scale) around where it was, fading out, then puts it back.
    static Tween& ShakePosition(Object* target, float duration, Vec3 strength, int vibrato = 10);
    static Tween& ShakeScale(Object* target, float duration, Vec3 strength, int vibrato = 10);
    // Any float: setter(value) each frame from `from` to `to`. Dies with `owner` if given.
    static Tween& Value(float from, float to, float duration, std::function<void(float)> setter,
                        Object* owner = nullptr);
    static TweenSequence& Sequence(Object* owner = nullptr);
    // A tween that only waits and then calls back (a delayed call).
    static Tween& DelayedCall(float seconds, std::function<void()> fn, Object* owner = nullptr);

    // By id: every tween with that id.
    static int Play(const std::string& id);
    static int Pause(const std::string& id);
    static int Rewind(const std::string& id);
    static int Restart(const std::string& id);
    static int Kill(const std::string& id, bool complete = false);
    static int KillTarget(const Object* target, bool complete = false);
    static bool IsTweening(const Object* target);

    // Frame-loop phase.
    static void Update(float dt, float unscaledDt);
    static size_t ActiveCount();
    // Whether playing tweens are left: ones that end (`finite`) and ones that loop for ever
    // (`looping`: ambient motion). The windowed host picks its frame rate from this.
    static void Playing(bool& finite, bool& looping);
    static void Reset();

private:
    friend class TweenSequence;
    static Tween& Register(std::shared_ptr<Tween> t);
    static std::shared_ptr<Tween> Detach(Tween& t);
};

}  // namespace tessera
