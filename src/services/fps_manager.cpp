/*
 * Watches the frame rate and steps the quality down when it is low. Update feeds the monitor each
 * frame, and each screen shown triggers one Sample.
 */
#include "services/fps_manager.h"

#include <string>

#include "game/analytics.h"
#include "platform/log.h"
#include "shell/screen_ids.h"

namespace tessera {

void FPSManager::Awake() {
    if (!ClaimInstance()) return;
    shown_ = ScreenEvents::ShowScreenEvent.Subscribe([this](SCREENS) { Sample(); });
}

void FPSManager::Start() { StartRoutine(StartQuality()); }

void FPSManager::Update() {
    if (monitor) monitor->Tick();
}

Routine FPSManager::StartQuality() {
    co_await WaitRealtime(3.0f);
    if (!monitor) co_return;
    TLOG_INFO("GetQualityLevel" << QualitySettings::GetQualityLevel());
    QualitySettings::SetQualityLevel(2);
    QualitySettings::postProcessing = true;
}

// One step per call: 3 goes to 2 with post-processing on, 2 to 1 and 1 to 0 with it off. A level
// outside 1 to 3 becomes 0.
void FPSManager::LowerQuality() {
    const int level = QualitySettings::level;
    if (level == 1 || level == 2) {
        QualitySettings::postProcessing = false;
        QualitySettings::level = level - 1;
    } else if (level == 3) {
        QualitySettings::level = 2;
        QualitySettings::postProcessing = true;
    } else {
        QualitySettings::postProcessing = false;
        QualitySettings::level = 0;
    }
}

void FPSManager::Sample() {
    if (!monitor) return;
    const int64_t fps = static_cast<int64_t>(monitor->AverageFps());
    const int64_t memory = FrameRateMonitor::ResidentMemoryMB();
    // The average was cut to a whole number, so 29.9 counts as 29 and is under a target of 30.
    if (fps < minFpsTarget) LowerQuality();
    Analytics::Get().LogEvent(EVT_NAME::fps_memory,
                              {{EVT_PARAM_NAME::fps, std::to_string(fps)}, {EVT_PARAM_NAME::memory, std::to_string(memory)}});
}

}  // namespace tessera
