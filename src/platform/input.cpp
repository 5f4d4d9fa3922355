#include "platform/input.h"

namespace tessera {

void Input::BeginFrame() {
    // A release ends the claim one frame later, so that the release itself stays the UI's.
    if (!held_ && !pressed_) claimedByUI_ = false;
    pressed_ = released_ = false;
    back_ = backspace_ = enter_ = left_ = right_ = false;
    typed_.clear();
}

void Input::SetPointer(Vec2 position, bool held) {
    position_ = position;
    if (held && !held_) {
        pressed_ = true;
        claimedByUI_ = false;  // a new press: the UI decides again
    }
    if (!held && held_) released_ = true;
    held_ = held;
}

void Input::Reset() {
    held_ = pressed_ = released_ = claimedByUI_ = false;
    back_ = backspace_ = enter_ = left_ = right_ = false;
    position_ = {};
    typed_.clear();
}

}  // namespace tessera
