#pragma once
// FPSManager: samples the frame rate and memory each time a screen is shown, lowers the rendering
// quality when the frame rate is under minFpsTarget, and logs the sample as fps_memory. Three
// seconds after it starts it sets quality level 2 with post-processing on.
#include <cstdint>
#include <memory>

#include "platform/event.h"
#include "platform/frame_rate_monitor.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/single_instance.h"

namespace tessera {

class FPSManager : public Component, public SingleInstance<FPSManager> {
public:
    int32_t minFpsTarget = 30;
    // The monitor (none: no sampling and no fps_memory events).
    std::shared_ptr<FrameRateMonitor> monitor = std::make_shared<FrameRateMonitor>();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override { ReleaseInstance(); }

    // One sample: lowers the quality if the frame rate is low, then logs it.
    void Sample();
    // The lowering rule for a low frame rate.
    static void LowerQuality();

private:
    Routine StartQuality();
    Subscription shown_;
};

}  // namespace tessera
