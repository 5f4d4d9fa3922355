#pragma once
// TouchInput: the pointer as the game reads it. Once a frame while a game is played it reduces
// the pointer to three touch states (Enter, Move, Exit) and the world point under the finger on
// the board's plane; the bar's holders pick, drag and drop pieces from these. It sits on the game
// controller's object, right after the controller, so it polls where the controller's frame used
// to begin.
#include "game/game_manager.h"
#include "platform/event.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"

namespace tessera {

class TouchInput : public Component {
public:
    using TouchState = GameManager::TouchState;

    inline static Event<TouchState> TouchStateChange;  // touch began, moved or ended

    // The newest live one (a rebuilt game scene replaces the controller and this with it).
    static TouchInput* Current() { return current_.get(); }

    // The pointer was down on the previous poll.
    bool touching = false;
    // The last world point under the pointer; the next movement is measured from it.
    Vec3 LastRayPos{};
    // The movement of that point between the last two polls that reported Move.
    Vec3 deltaMousePosition{};

    // The pointer as Enter (went down), Move (the touch point moved since the last poll) and Exit
    // (lifted). A press and release inside one frame count as held for that frame's poll, so a
    // quick tap still gives Enter then Exit.
    void CheckTouchState();
    // The world point under the pointer on the board's plane (the drag plane); the zero vector
    // when there is no camera.
    Vec3 TouchPoint() const;

    void Awake() override;
    // Polls only while the game is played: a touch under way when the game pauses ends (Exit)
    // when polling resumes.
    void Update() override;
    void OnDestroy() override;

private:
    Ref<GameManager> game_;
    inline static Ref<TouchInput> current_;
};

}  // namespace tessera
