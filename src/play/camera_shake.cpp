/*
 * Displaces its object for a short time and then puts it back, either on request or when squares
 * are removed. Update measures the real time between frames, and the Jolt routine counts its
 * duration down with it. One jolt runs at a time: a new one replaces the old but keeps the same
 * rest position.
 */
#include "play/camera_shake.h"

#include "game/game_manager.h"
#include "platform/random.h"
#include "platform/time.h"

namespace tessera {

void CameraShake::Awake() {
    instance_ = this;
    lastRealtime_ = Time::realtimeSinceStartup();
    // Only the newest shaker moves the view; an older one is on its way out.
    clearSubscription_ = GameManager::OnSquaresRemoved.Subscribe([this](const SquaresRemoved& e) {
        if (instance() == this) ShakeOnClear(e.squares);
    });
}

void CameraShake::OnDestroy() {
    // A newer shaker may already have taken over instance_; only the current holder clears it.
    if (instance_.get() == this) instance_.reset();
}

void CameraShake::Update() {
    const double now = Time::realtimeSinceStartup();
    _fakeDelta = static_cast<float>(now - lastRealtime_);
    lastRealtime_ = now;
}

void CameraShake::OnDisable() {
    // Deactivation stops the routine (before this runs); the view must not stay displaced.
    if (jolting_) {
        jolt_.Stop();
        jolting_ = false;
        GetObject()->SetLocalPosition(restPosition_);
    }
}

void CameraShake::Shake(float duration, float amount) { StartJolt({0, Random::Range(-1.0f, 1.0f), 0}, duration, amount); }

void CameraShake::ShakeN(float duration, float amount) { StartJolt({Random::Range(-1.0f, 1.0f), 0, 0}, duration, amount); }

void CameraShake::StartJolt(Vec3 direction, float duration, float amount) {
    if (!GetObject()->ActiveInHierarchy()) return;
    // During a jolt the object is already displaced; reading its position then would make the
    // offset permanent.
    if (!jolting_) restPosition_ = GetObject()->LocalPosition();
    jolt_.Stop();
    jolting_ = true;
    jolt_ = StartRoutine(Jolt(direction, duration, amount));
}

Routine CameraShake::Jolt(Vec3 direction, float duration, float amount) {
    // The offset is held constant, not swung back and forth. A duration of 0 or less skips the
    // loop and just restores the rest position.
    float remaining = duration;
    while (remaining > 0) {
        GetObject()->SetLocalPosition(restPosition_ + direction * amount);
        remaining -= _fakeDelta;
        co_await NextFrame();
    }
    GetObject()->SetLocalPosition(restPosition_);
    jolting_ = false;
}

void CameraShake::ShakeOnClear(int n) {
    CameraShake* shaker = instance();
    if (!shaker || n <= 0) return;
    const float f = static_cast<float>(n);
    shaker->Shake(f * 0.015f, f * 0.033f);
    if (n == 3 || n == 4) {
        shaker->Shake(f * 0.015f, f * 0.033f);
    } else {
        shaker->Shake(f * 0.024f, f * 0.042f);
    }
}

}  // namespace tessera
