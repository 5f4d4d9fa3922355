/*
 * Turns the pointer into Enter, Move and Exit events while the game state is Playing. The touching
 * flag carries over from poll to poll and decides whether a held pointer begins a touch or
 * continues one; LastRayPos is what the next movement is measured from.
 */
#include "supply/touch_input.h"

#include "platform/input.h"
#include "platform/scene/camera.h"

namespace tessera {

void TouchInput::Awake() {
    current_ = this;
    game_ = GetObject()->GetComponent<GameManager>();
}

void TouchInput::OnDestroy() {
    // A newer instance may already have put itself in current_, so the slot is cleared only by the
    // one it names.
    if (current_.get() == this) current_.reset();
}

void TouchInput::Update() {
    if (!game_) game_ = GetObject()->GetComponent<GameManager>();
    if (game_ && game_->GetGameState() == GameState::Playing) CheckTouchState();
}

Vec3 TouchInput::TouchPoint() const {
    Camera* camera = Camera::Main();
    if (!camera) return Vec3{};
    Vec3 p = camera->ScreenToWorld(Input::PointerPosition());
    // The board's plane: the cells sit one unit behind the anchor.
    const Object* anchor = game_ ? game_->GridPosition() : nullptr;
    p.z = (anchor ? anchor->Position().z : 0.0f) + 1.0f;
    return p;
}

void TouchInput::CheckTouchState() {
    if (Input::GetFire1() || Input::GetFire1Down()) {
        const Vec3 point = TouchPoint();
        if (touching) {
            if (!(LastRayPos == Vec3{}) && !(point == LastRayPos)) {
                // Both fields are written before the event, so a listener reads the new point and
                // the step that led to it.
                deltaMousePosition = point - LastRayPos;
                LastRayPos = point;
                TouchStateChange.Raise(TouchState::Move);
            }
        } else {
            LastRayPos = point;
            TouchStateChange.Raise(TouchState::Enter);
            touching = true;
        }
    } else if (touching) {
        touching = false;
        TouchStateChange.Raise(TouchState::Exit);
    }
}

}  // namespace tessera
