/*
 * Fits the main camera once, at Start, to the world width of a reference sprite, and leaves the
 * camera as it is when either is absent.
 */
#include "board/camera_size.h"

#include <cmath>

#include "platform/log.h"
#include "platform/scene/camera.h"

namespace tessera {

float CameraSize::ReferenceWidth(const SpriteRenderer& reference) {
    // A mirrored sprite still has a positive width: size 10 at scale -2 gives 20.
    return std::fabs(reference.size.x * reference.GetObject()->LossyScale().x);
}

void CameraSize::Start() {
    Camera* camera = Camera::Main();
    if (!camera || !CameraSizeReference) {
        TLOG_ERROR("CameraSize: no main camera or no reference sprite; the camera keeps its size");
        return;
    }
    // orthographic size = width × screen height ÷ screen width × 0.5
    camera->FitWidth(ReferenceWidth(*CameraSizeReference));
}

}  // namespace tessera
