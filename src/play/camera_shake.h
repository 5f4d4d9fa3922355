#pragma once
// CameraShake: jolts the view. Put it on the camera's object (or an object the camera hangs
// under). A jolt moves the object by one random offset, holds it there for the jolt's length of
// real time (unaffected by the game's time scale) and puts it back exactly where it was; a new
// request replaces a running jolt and keeps the original rest position.
//
//   CameraShake::ShakeOnClear(squaresCleared);   // what a clear asks for (it listens for
//                                                // GameManager::OnSquaresRemoved itself)
//   if (auto* s = CameraShake::instance()) s->ShakeN(0.15f, 0.78f);   // game over
#include "platform/event.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace tessera {

class CameraShake : public Component {
public:
    // The last created shaker.
    static CameraShake* instance() { return instance_.get(); }

    // Vertical jolt: offset (0, r, 0) × amount with r uniform in -1..1.
    void Shake(float duration, float amount);
    // Horizontal jolt: offset (r, 0, 0) × amount.
    void ShakeN(float duration, float amount);

    // The two requests of a clear of n squares: (0.015 n, 0.033 n), then (0.024 n, 0.042 n), or
    // the first values again for n = 3 or 4. The second replaces the first. No shaker: nothing.
    static void ShakeOnClear(int n);

    bool Shaking() const { return jolting_; }
    Vec3 RestPosition() const { return restPosition_; }
    // Real seconds between the last two frames.
    float FakeDelta() const { return _fakeDelta; }

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void StartJolt(Vec3 direction, float duration, float amount);
    Routine Jolt(Vec3 direction, float duration, float amount);

    inline static Ref<CameraShake> instance_;
    Vec3 restPosition_{};
    float _fakeDelta = 0;
    double lastRealtime_ = 0;
    RoutineHandle jolt_;
    bool jolting_ = false;  // displaced from the rest position
    Subscription clearSubscription_;
};

}  // namespace tessera
