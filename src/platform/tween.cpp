/*
 * Animates values over time: object position, scale and rotation, shakes, plain numbers, delayed
 * calls and sequences of these. The Tweens factories put each new tween in one shared list, and
 * Update hands the due ones their time step. Advance uses up the delay, captures the start value,
 * applies the eased progress and ends through Finish, which runs the callbacks and wakes waiting
 * routines. A sequence takes its children out of the list and advances them itself. Dead entries
 * stay until the sweep at the end of Update, so callbacks may start, kill or detach tweens during
 * a pass.
 */
#include "platform/tween.h"

#include <algorithm>
#include <cmath>
#include <tweeny/easing.h>

#include "platform/object.h"
#include "platform/time.h"

namespace tessera {

// Maps progress, clamped to 0..1, to an eased fraction. The Back and Elastic curves leave 0..1 on
// the way, so whatever receives the result must cope with values below 0 or above 1.
float ApplyEase(Ease ease, float t) {
    using E = tweeny::easing;
    t = Clamp01(t);
    switch (ease) {
        case Ease::Linear: return E::linear.run(t, 0.0f, 1.0f);
        case Ease::InQuad: return E::quadraticIn.run(t, 0.0f, 1.0f);
        case Ease::OutQuad: return E::quadraticOut.run(t, 0.0f, 1.0f);
        case Ease::InOutQuad: return E::quadraticInOut.run(t, 0.0f, 1.0f);
        case Ease::InCubic: return E::cubicIn.run(t, 0.0f, 1.0f);
        case Ease::OutCubic: return E::cubicOut.run(t, 0.0f, 1.0f);
        case Ease::InOutCubic: return E::cubicInOut.run(t, 0.0f, 1.0f);
        case Ease::InQuart: return E::quarticIn.run(t, 0.0f, 1.0f);
        case Ease::OutQuart: return E::quarticOut.run(t, 0.0f, 1.0f);
        case Ease::InOutQuart: return E::quarticInOut.run(t, 0.0f, 1.0f);
        case Ease::InQuint: return E::quinticIn.run(t, 0.0f, 1.0f);
        case Ease::OutQuint: return E::quinticOut.run(t, 0.0f, 1.0f);
        case Ease::InOutQuint: return E::quinticInOut.run(t, 0.0f, 1.0f);
        case Ease::InSine: return E::sinusoidalIn.run(t, 0.0f, 1.0f);
        case Ease::OutSine: return E::sinusoidalOut.run(t, 0.0f, 1.0f);
        case Ease::InOutSine: return E::sinusoidalInOut.run(t, 0.0f, 1.0f);
        // The usual exponential curve starts at 2^-10, about 0.001, not at 0. The guards here and
        // on the Elastic cases pin the ends exactly, so a tween starts and lands on its true
        // values.
        case Ease::InExpo: return t <= 0 ? 0 : E::exponentialIn.run(t, 0.0f, 1.0f);
        case Ease::OutExpo: return t >= 1 ? 1 : E::exponentialOut.run(t, 0.0f, 1.0f);
        case Ease::InOutExpo: return t <= 0 ? 0 : (t >= 1 ? 1 : E::exponentialInOut.run(t, 0.0f, 1.0f));
        case Ease::InCirc: return E::circularIn.run(t, 0.0f, 1.0f);
        case Ease::OutCirc: return E::circularOut.run(t, 0.0f, 1.0f);
        case Ease::InOutCirc: return E::circularInOut.run(t, 0.0f, 1.0f);
        case Ease::InBounce: return E::bounceIn.run(t, 0.0f, 1.0f);
        case Ease::OutBounce: return E::bounceOut.run(t, 0.0f, 1.0f);
        case Ease::InOutBounce: return E::bounceInOut.run(t, 0.0f, 1.0f);
        case Ease::InElastic: return t <= 0 ? 0 : (t >= 1 ? 1 : E::elasticIn.run(t, 0.0f, 1.0f));
        case Ease::OutElastic: return t <= 0 ? 0 : (t >= 1 ? 1 : E::elasticOut.run(t, 0.0f, 1.0f));
        case Ease::InOutElastic: return t <= 0 ? 0 : (t >= 1 ? 1 : E::elasticInOut.run(t, 0.0f, 1.0f));
        case Ease::InBack: return E::backIn.run(t, 0.0f, 1.0f);
        case Ease::OutBack: return E::backOut.run(t, 0.0f, 1.0f);
        case Ease::InOutBack: return E::backInOut.run(t, 0.0f, 1.0f);
    }
    return t;
}

namespace {
struct ManagerState;
ManagerState& M();
}  // namespace

// ---- Tween -------------------------------------------------------------------------------

Tween::Tween(Object* target, float duration) : duration_(duration < 0 ? 0 : duration) {
    // hasTarget_ remembers that there was a target at all. Without it, an empty target_ could mean
    // either a tween that needs no object or one whose object is gone.
    if (target) {
        target_ = Ref<Object>(target);
        hasTarget_ = true;
        target->SetTweened();
    }
    createdFrame_ = Time::frameCount();
}

// Moves the tween on by dt seconds. User callbacks run from inside and may kill it, so killed_ is
// tested again after onStart_.
void Tween::Advance(float dt) {
    if (killed_ || complete_ || paused_) return;
    // A lost target ends the tween without onComplete_ or onKill_, but the end listeners still
    // run, so a routine awaiting it does not hang.
    if (hasTarget_ && !target_) {
        killed_ = true;
        NotifyEnded();
        return;
    }
    float step = dt;
    // Time left over from the delay goes into the animation. With a delay of 0.5, 0.49 already
    // waited and a step of 0.02, the tween starts with 0.01.
    if (delayElapsed_ < delay_) {
        delayElapsed_ += step;
        if (delayElapsed_ < delay_) return;
        step = delayElapsed_ - delay_;
        delayElapsed_ = delay_;
    }
    // Capture waits until the delay is over, so the tween starts from where the target is by then.
    // Rewind leaves started_ set, so a replay uses the same start value and does not call onStart_
    // again.
    if (!started_) {
        started_ = true;
        Capture();
        if (onStart_) onStart_();
        if (killed_) return;
    }
    float before = elapsed_;
    elapsed_ += step;
    // A zero length must end here, before the divisions by duration_ below. This holds for an
    // endless loop count too.
    if (duration_ <= 0) {
        Apply(1.0f);
        Finish(true);
        return;
    }
    // A negative loop count runs for ever. A Yoyo with an even count finishes on a backward pass:
    // with 2 loops of 1 s it ends at 2 s, back at the start value.
    if (loops_ >= 0 && elapsed_ >= duration_ * static_cast<float>(loops_)) {
        bool endsReversed = loopType_ == LoopType::Yoyo && loops_ % 2 == 0 && loops_ > 0;
        Apply(ApplyEase(ease_, endsReversed ? 0.0f : 1.0f));
        if (onUpdate_) onUpdate_();
        Finish(true);
        return;
    }
    // With a duration of 0.5 and 0.7 elapsed, loop is 1 and t is 0.4, which a Yoyo turns into 0.6.
    // A step that spans several loops still calls onStepComplete_ once.
    auto loopBefore = static_cast<int64_t>(before / duration_);
    auto loop = static_cast<int64_t>(elapsed_ / duration_);
    float t = std::fmod(elapsed_, duration_) / duration_;
    if (loopType_ == LoopType::Yoyo && (loop % 2) == 1) t = 1.0f - t;
    Apply(ApplyEase(ease_, t));
    if (loop != loopBefore && onStepComplete_) onStepComplete_();
    if (onUpdate_) onUpdate_();
}

// complete_ is set before the callbacks, so a Kill(true) from one of them cannot finish the tween
// twice. With autoKill_ off the tween stays in the list, complete but not killed, and can be
// restarted.
void Tween::Finish(bool runCallbacks) {
    if (complete_) return;
    complete_ = true;
    if (runCallbacks && onStepComplete_) onStepComplete_();
    if (runCallbacks && onComplete_) onComplete_();
    if (autoKill_ && !killed_) {
        killed_ = true;
        if (onKill_) onKill_();
    }
    NotifyEnded();
}

// Calls fn once when the tween ends, or right away if it is already over or its target is gone; a
// late listener therefore does not wait for an end that has passed.
void Tween::OnEnded(std::function<void()> fn) {
    if (!fn) return;
    if (killed_ || complete_ || (hasTarget_ && !target_)) {
        fn();
        return;
    }
    endListeners_.push_back(std::move(fn));
}

// Puts the start value back, if one was captured and the target still exists, and leaves the tween
// paused. The delay will run again too. Restart and TweenSequence::Apply lift the pause
// themselves.
void Tween::Rewind() {
    if (killed_) return;
    if (started_ && (!hasTarget_ || target_)) {
        OnRewind();
        Apply(ApplyEase(ease_, 0.0f));
    }
    elapsed_ = 0;
    delayElapsed_ = 0;
    complete_ = false;
    paused_ = true;
}

void Tween::Restart() {
    if (killed_) return;
    Rewind();
    paused_ = false;
}

void Tween::Kill(bool complete) {
    if (killed_) return;
    if (complete && !complete_) {
        // A tween killed during its delay has no start value yet, so it is captured before the end
        // value is applied. onStart_ is not called on this path.
        if (!started_) {
            started_ = true;
            Capture();
        }
        if (!hasTarget_ || target_) {
            // A sequence gets exactly 1 rather than an eased value, because its Apply finishes all
            // children when e reaches 1.
            if (auto* seq = dynamic_cast<TweenSequence*>(this)) {
                seq->Apply(1.0f);
            } else {
                Apply(ApplyEase(ease_, 1.0f));
            }
        }
        Finish(true);
    }
    // Finish has already killed the tween and called onKill_ when autoKill_ is on; the test keeps
    // onKill_ from running a second time.
    if (!killed_) {
        killed_ = true;
        if (onKill_) onKill_();
    }
    NotifyEnded();
}

// The awaiter shares ownership, so the tween outlives its removal from the list while a routine
// waits on it. The tween must already be held by a shared_ptr, as those made by the factories are.
TweenAwaiter operator co_await(Tween& tween) { return TweenAwaiter{tween.shared_from_this()}; }

// The routine is parked first because OnEnded may call the listener before it returns.
void TweenAwaiter::await_suspend(std::coroutine_handle<> h) {
    RoutineWaker wake = Routines::Park(h);
    tween->OnEnded([wake] { wake(); });
}

// ---- Concrete tweens ---------------------------------------------------------------------

namespace {

// The property a ChannelTween drives. WorldX and WorldY change one axis and leave the others
// alone.
enum class Channel { WorldPosition, LocalPosition, WorldX, WorldY, Scale, Rotation };

// Drives one property from its captured value to to_. Rotation is a single angle kept in the x of
// from_ and to_.
class ChannelTween : public Tween {
public:
    ChannelTween(Object* target, Channel channel, Vec3 to, float duration)
        : Tween(target, duration), channel_(channel), to_(to) {}

protected:
    void Capture() override {
        Object* o = target_.get();
        if (!o) return;
        switch (channel_) {
            case Channel::WorldPosition:
            case Channel::WorldX:
            case Channel::WorldY: from_ = o->Position(); break;
            case Channel::LocalPosition: from_ = o->LocalPosition(); break;
            case Channel::Scale: from_ = o->LocalScale(); break;
            case Channel::Rotation: from_ = {o->LocalRotation(), 0, 0}; break;
        }
    }
    void Apply(float e) override {
        Object* o = target_.get();
        if (!o) return;
        switch (channel_) {
            case Channel::WorldPosition: o->SetPosition(Vec3::Lerp(from_, to_, e)); break;
            case Channel::LocalPosition: o->SetLocalPosition(Vec3::Lerp(from_, to_, e)); break;
            // The position is read afresh on each step and just x is replaced, so something else,
            // such as a MoveY tween, can drive the other axes at the same time.
            case Channel::WorldX: {
                Vec3 p = o->Position();
                p.x = Lerp(from_.x, to_.x, e);
                o->SetPosition(p);
                break;
            }
            case Channel::WorldY: {
                Vec3 p = o->Position();
                p.y = Lerp(from_.y, to_.y, e);
                o->SetPosition(p);
                break;
            }
            case Channel::Scale: o->SetLocalScale(Vec3::Lerp(from_, to_, e)); break;
            case Channel::Rotation: o->SetLocalRotation(Lerp(from_.x, to_.x, e)); break;
        }
    }

private:
    Channel channel_;
    Vec3 from_{};
    Vec3 to_;
};

// Shakes the local scale (scale_ true) or local position around the value captured at the start.
// It runs through vibrato_ offsets, at least one, blending from each to the next while the
// strength fades.
class ShakeTween : public Tween {
public:
    ShakeTween(Object* target, bool scale, float duration, Vec3 strength, int vibrato, uint32_t seed)
        : Tween(target, duration), scale_(scale), strength_(strength), vibrato_(vibrato < 1 ? 1 : vibrato), seed_(seed) {
        // Linear progress spaces the offsets evenly in time.
        SetEase(Ease::Linear);
    }

protected:
    void Capture() override {
        if (Object* o = target_.get()) origin_ = scale_ ? o->LocalScale() : o->LocalPosition();
    }
    void Apply(float t) override {
        Object* o = target_.get();
        if (!o) return;
        Vec3 value = origin_;
        // At the end the captured value is written back exactly, so no offset remains on the
        // object.
        if (t < 1.0f) {
            // With a vibrato of 10 and t at 0.25, f is 2.5: step 2, blended halfway towards step
            // 3.
            float f = t * static_cast<float>(vibrato_);
            auto k = static_cast<uint32_t>(f);
            float blend = f - static_cast<float>(k);
            Vec3 a = Point(k, t), b = Point(k + 1, t);
            value = origin_ + Vec3::Lerp(a, b, blend);
        }
        if (scale_) {
            o->SetLocalScale(value);
        } else {
            o->SetLocalPosition(value);
        }
    }

private:
    // A repeatable pseudo-random offset for step k, fading out over the shake. Shakes use their
    // own numbers so that effects never shift the game's random sequence.
    Vec3 Point(uint32_t k, float t) const {
        auto hash = [](uint32_t x) {
            x ^= x >> 16; x *= 0x7feb352dU; x ^= x >> 15; x *= 0x846ca68bU; x ^= x >> 16;
            return x;
        };
        auto unit = [&](uint32_t salt) {
            // The low 16 bits, 0 to 65535, map to -1..1. The salts 1 to 3 give each axis its own
            // number, and the factor 97 keeps them from meeting those of the next step.
            return static_cast<float>(hash(seed_ * 2654435761U + k * 97U + salt) & 0xFFFF) / 32767.5f - 1.0f;
        };
        float fade = 1.0f - t;
        return {unit(1) * strength_.x * fade, unit(2) * strength_.y * fade, unit(3) * strength_.z * fade};
    }
    bool scale_;
    Vec3 strength_;
    int vibrato_;
    uint32_t seed_;
    Vec3 origin_{};
};

// Passes the interpolated number to a setter. The owner is optional; when there is one, its end
// stops the setter calls.
class ValueTween : public Tween {
public:
    ValueTween(Object* owner, float from, float to, float duration, std::function<void(float)> setter)
        : Tween(owner, duration), from_(from), to_(to), setter_(std::move(setter)) {}

protected:
    void Apply(float e) override {
        if (setter_) setter_(Lerp(from_, to_, e));
    }

private:
    float from_, to_;
    std::function<void(float)> setter_;
};

// A tween of zero length whose delay does the waiting: the first Advance past the delay finishes
// it, and fn runs as its completion callback. A plain Kill before that, or the loss of the owner,
// drops the call.
class CallTween : public Tween {
public:
    CallTween(Object* owner, float delay, std::function<void()> fn) : Tween(owner, 0) {
        SetDelay(delay);
        OnComplete(std::move(fn));
    }

protected:
    void Apply(float) override {}
};

struct ManagerState {
    // Slots may be null (detached) or hold a killed tween until Update sweeps them, so each loop
    // over the list must test for both.
    std::vector<std::shared_ptr<Tween>> tweens;
    // Goes up by one for each shake, so that shakes started together do not move alike.
    uint32_t shakeSeed = 1;
    // Set when the list holds slots for Update to sweep.
    bool dirty = false;
    bool updating = false;  // inside the tween phase
    float carry = -1;       // while a tween that ended in the phase wakes its routines: the frame's rest
};
ManagerState& M() {
    static ManagerState m;
    return m;
}

}  // namespace

// ---- Sequence ----------------------------------------------------------------------------

void TweenSequence::Add(std::shared_ptr<Tween> t, float start) {
    // Detach returns null for a tween that is not in the manager's list, for instance one already
    // in a sequence; adding it then does nothing.
    if (!t) return;
    // From here on the sequence owns the child and drives it. nested_ keeps the child's end from
    // setting the manager's carry.
    t->nested_ = true;
    t->autoKill_ = false;  // a sequence may rewind its children
    t->paused_ = false;
    float end = start + t->FullDuration();
    items_.push_back({std::move(t), nullptr, start, false});
    // The longest reach counts, so a short tween joined to a long one does not shorten the
    // sequence.
    duration_ = std::max(duration_, end);
}

// Starts t at the present end and remembers that time for Join. Append 0.3 s, then Join 0.5 s:
// both start at 0, and the next Append starts at 0.5.
TweenSequence& TweenSequence::Append(Tween& t) {
    lastStart_ = duration_;
    Add(Tweens::Detach(t), lastStart_);
    return *this;
}

// Runs t beside the last appended tween. Insert, intervals and callbacks do not move lastStart_,
// so a Join after an interval still starts with that tween.
TweenSequence& TweenSequence::Join(Tween& t) {
    Add(Tweens::Detach(t), lastStart_);
    return *this;
}

TweenSequence& TweenSequence::Insert(float at, Tween& t) {
    Add(Tweens::Detach(t), at);
    return *this;
}

TweenSequence& TweenSequence::AppendInterval(float seconds) {
    duration_ += std::max(0.0f, seconds);
    return *this;
}

// Sits at the present end without adding length; tweens appended next start at the same time.
TweenSequence& TweenSequence::AppendCallback(std::function<void()> fn) {
    items_.push_back({nullptr, std::move(fn), duration_, false});
    return *this;
}

TweenSequence& TweenSequence::InsertCallback(float at, std::function<void()> fn) {
    items_.push_back({nullptr, std::move(fn), at, false});
    // The sequence is stretched to reach the callback when it lies past the present end.
    duration_ = std::max(duration_, at);
    return *this;
}

// Children capture their own start values when the sequence first reaches them, so a later one
// starts from where an earlier one left the object.
void TweenSequence::Capture() { position_ = 0; }

// Turns progress into a time within the sequence and gives each child the stretch between
// position_ and that time. Going backwards means rewinding everything and playing forward from 0
// to the new time.
void TweenSequence::Apply(float e) {
    float target = e * duration_;
    if (target < position_) {
        // A new loop or a rewind: children back to their starts, in reverse order.
        for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
            // Reverse order matters when several children drive the same property: the earliest
            // one writes last, and its start value is the one that stays.
            it->fired = false;
            if (it->tween) {
                it->tween->Rewind();
                it->tween->paused_ = false;
            }
        }
        position_ = 0;
    }
    // Index loop: a callback may append to this sequence.
    for (size_t i = 0; i < items_.size(); ++i) {
        Item& item = items_[i];
        // Skips rather than stops, because Insert can put an early item behind later ones.
        if (target < item.start) continue;
        if (item.tween) {
            // At the end every child finishes, whatever the rounding of the start times.
            float localNow = e >= 1.0f ? item.tween->FullDuration() + 1.0f : target - item.start;
            // For a child starting at 0.5, a move from 0.4 to 0.6 gives 0 before and 0.1 now, so
            // it advances by 0.1 and not by the full 0.2.
            float localBefore = std::max(0.0f, position_ - item.start);
            // A child whose start is hit exactly has no time to run yet; the fired test still
            // gives it a step of 0, so it captures and shows its start value.
            if (localNow > localBefore || !item.fired) {
                item.fired = true;
                item.tween->Advance(localNow - localBefore);
            }
        } else if (!item.fired) {
            item.fired = true;
            if (item.callback) item.callback();
        }
    }
    position_ = target;
}

// ---- Manager -----------------------------------------------------------------------------

void Tween::NotifyEnded() {
    if (endListeners_.empty()) return;
    // The listeners are moved out first, so each runs once even if one of them ends up here again.
    std::vector<std::function<void()>> listeners = std::move(endListeners_);
    endListeners_.clear();
    // A listener may end another tween, which sets its own carry; the outer value is restored
    // afterwards.
    const float before = M().carry;
    if (M().updating && !nested_) {
        const float length = duration_ * static_cast<float>(loops_ < 0 ? 1 : loops_);
        // The time past the tween's end is offered to tweens started by the listeners. A 0.10 s
        // tween that reached 0.112 hands on 0.012, so chained tweens lose no time at the seams.
        // Nested children are left out because a finishing sequence advances them well past their
        // end, which is no measure of the frame's rest.
        M().carry = complete_ ? std::max(0.0f, elapsed_ - length) : 0.0f;
    }
    for (auto& fn : listeners) fn();
    M().carry = before;
}

Tween& Tweens::Register(std::shared_ptr<Tween> t) {
    // carry is below 0 outside such a wake-up, and the tween then waits for the next frame.
    if (M().carry >= 0) t->headStart_ = M().carry;
    Tween& ref = *t;
    M().tweens.push_back(std::move(t));
    return ref;
}

// Hands the list's ownership to the caller. The slot is emptied, not erased, because Update may be
// walking the list by index.
std::shared_ptr<Tween> Tweens::Detach(Tween& t) {
    for (auto& slot : M().tweens) {
        if (slot.get() == &t) {
            std::shared_ptr<Tween> owned = std::move(slot);
            slot = nullptr;
            M().dirty = true;
            return owned;
        }
    }
    return nullptr;
}

// The list owns the new tween, here and in the factories below. The returned reference is meant
// for setting it up; after the tween is killed, the sweep in Update may free it.
Tween& Tweens::Move(Object* target, Vec3 worldTo, float duration) {
    return Register(std::make_shared<ChannelTween>(target, Channel::WorldPosition, worldTo, duration));
}
Tween& Tweens::MoveLocal(Object* target, Vec3 localTo, float duration) {
    return Register(std::make_shared<ChannelTween>(target, Channel::LocalPosition, localTo, duration));
}
Tween& Tweens::MoveX(Object* target, float worldX, float duration) {
    return Register(std::make_shared<ChannelTween>(target, Channel::WorldX, Vec3{worldX, 0, 0}, duration));
}
Tween& Tweens::MoveY(Object* target, float worldY, float duration) {
    return Register(std::make_shared<ChannelTween>(target, Channel::WorldY, Vec3{0, worldY, 0}, duration));
}
Tween& Tweens::Scale(Object* target, Vec3 to, float duration) {
    return Register(std::make_shared<ChannelTween>(target, Channel::Scale, to, duration));
}
Tween& Tweens::Rotate(Object* target, float toDegrees, float duration) {
    return Register(std::make_shared<ChannelTween>(target, Channel::Rotation, Vec3{toDegrees, 0, 0}, duration));
}
Tween& Tweens::ShakePosition(Object* target, float duration, Vec3 strength, int vibrato) {
    return Register(std::make_shared<ShakeTween>(target, false, duration, strength, vibrato, M().shakeSeed++));
}
Tween& Tweens::ShakeScale(Object* target, float duration, Vec3 strength, int vibrato) {
    return Register(std::make_shared<ShakeTween>(target, true, duration, strength, vibrato, M().shakeSeed++));
}
Tween& Tweens::Value(float from, float to, float duration, std::function<void(float)> setter, Object* owner) {
    return Register(std::make_shared<ValueTween>(owner, from, to, duration, std::move(setter)));
}
TweenSequence& Tweens::Sequence(Object* owner) {
    auto seq = std::make_shared<TweenSequence>();
    // Sets up the owner by hand in the way the Tween constructor does for a target.
    if (owner) {
        seq->target_ = Ref<Object>(owner);
        seq->hasTarget_ = true;
        owner->SetTweened();
    }
    // Linear keeps progress equal to time, so children run at their own pace.
    seq->SetEase(Ease::Linear);
    TweenSequence& ref = *seq;
    Register(std::move(seq));
    return ref;
}
Tween& Tweens::DelayedCall(float seconds, std::function<void()> fn, Object* owner) {
    return Register(std::make_shared<CallTween>(owner, seconds, std::move(fn)));
}

namespace {
// Applies fn to each active tween with this id and counts them. fn can run callbacks that start
// tweens or clear the list, hence the index loop and the shared_ptr copy. Children of a sequence
// are not found, as they have left the list.
template <typename Fn>
int ForId(const std::string& id, Fn fn) {
    int n = 0;
    for (size_t i = 0; i < M().tweens.size(); ++i) {
        auto t = M().tweens[i];
        if (t && !t->IsActive()) continue;
        if (t && t->Id() == id) {
            fn(*t);
            ++n;
        }
    }
    return n;
}
}  // namespace

// A completed tween that was kept (autoKill_ off) starts over; others resume where they are.
int Tweens::Play(const std::string& id) {
    return ForId(id, [](Tween& t) {
        if (t.IsComplete()) {
            t.Restart();
        } else {
            t.Play();
        }
    });
}
int Tweens::Pause(const std::string& id) { return ForId(id, [](Tween& t) { t.Pause(); }); }
int Tweens::Rewind(const std::string& id) { return ForId(id, [](Tween& t) { t.Rewind(); }); }
int Tweens::Restart(const std::string& id) { return ForId(id, [](Tween& t) { t.Restart(); }); }
int Tweens::Kill(const std::string& id, bool complete) {
    return ForId(id, [complete](Tween& t) { t.Kill(complete); });
}

// Ends the listed tweens of one object. Children of a sequence are not searched; they stop by
// themselves in Advance once the object is gone. With complete set, target is dereferenced and
// must still point to readable memory.
int Tweens::KillTarget(const Object* target, bool complete) {
    if (!target) return 0;
    int n = 0;
    for (size_t i = 0; i < M().tweens.size(); ++i) {
        auto t = M().tweens[i];
        if (t && t->IsActive() && t->hasTarget_ && t->target_.RawUnchecked() == target) {
            // Unless a live target is to be completed, the kill is silent: neither onComplete_ nor
            // onKill_ runs.
            if (complete && target->IsAlive()) {
                t->Kill(true);
            } else {
                t->killed_ = true;  // no OnKill: the target is gone, but a waiting routine goes on
                t->NotifyEnded();
            }
            ++n;
        }
    }
    if (n) M().dirty = true;
    return n;
}

// Looks at the manager's list alone: a sequence counts for its own owner, not for the objects its
// children move.
bool Tweens::IsTweening(const Object* target) {
    for (const auto& t : M().tweens) {
        if (t && t->IsPlaying() && t->hasTarget_ && t->target_.get() == target) return true;
    }
    return false;
}

// Runs one tween phase. A tween made earlier in the same frame is skipped, so its first step comes
// with the next frame. Erasing waits until after the loop, since it would shift the indexes.
void Tweens::Update(float dt, float unscaledDt) {
    auto& list = M().tweens;
    int64_t frame = Time::frameCount();
    M().updating = true;
    // Index loop up to the live size: tweens started during the phase are looked at too, and
    // run now only when a routine woken by an ending tween started them (with the frame's rest).
    for (size_t i = 0; i < list.size(); ++i) {
        Tween* t = list[i].get();
        if (!t || t->killed_) {
            M().dirty = true;
            continue;
        }
        float step = t->unscaled_ ? unscaledDt : dt;
        if (t->createdFrame_ >= frame) {  // starts on the frame after its creation ...
            if (t->headStart_ < 0) continue;
            step = t->headStart_;          // ... unless it continues one that ended just now
        }
        // The head start is spent once; a second Update in the same frame skips the tween.
        t->headStart_ = -1;
        // Keep it alive while its own callbacks run (they may kill it or clear the manager).
        std::shared_ptr<Tween> hold = list[i];
        t->Advance(step);
        if (t->killed_) M().dirty = true;
        if (i >= list.size()) break;  // Reset from a callback
    }
    M().updating = false;
    if (M().dirty) {
        // Completed tweens that are not killed stay, so Play and Restart can still find them.
        std::erase_if(list, [](const std::shared_ptr<Tween>& t) { return !t || t->killed_; });
        M().dirty = false;
    }
}

// Returns at the first finite tween, so looping is a full answer just when finite comes back
// false.
void Tweens::Playing(bool& finite, bool& looping) {
    finite = looping = false;
    for (const auto& t : M().tweens) {
        if (!t || !t->IsPlaying()) continue;
        if (t->loops_ < 0) {
            looping = true;
        } else {
            finite = true;
            return;
        }
    }
}

size_t Tweens::ActiveCount() {
    size_t n = 0;
    for (const auto& t : M().tweens) n += t && t->IsActive();
    return n;
}

// Drops all tweens without running callbacks or waking routines. They are moved out first and
// destroyed on return, when the list is already empty, in case a destructor reaches the manager.
// updating is left alone because a callback inside Update may call this.
void Tweens::Reset() {
    auto list = std::move(M().tweens);
    M().tweens.clear();
    M().dirty = false;
    M().carry = -1;
}

}  // namespace tessera
