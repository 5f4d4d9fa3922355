#pragma once
// What the game reads of the player's input this frame. The host fills it at the input-poll
// phase (from SDL events in a window, from the scenario driver or a test otherwise); the UI
// event system reads it next and claims presses that start on a UI element, so that the world
// (the board, the piece holders) never sees them.
//
// "Fire1" is the primary pointer: the left mouse button or the first finger.
#include <string>

#include "platform/math.h"

namespace tessera {

class Input {
public:
    // ---- for game code (world input; a press claimed by the UI reads as no press) ----
    static bool GetFire1() { return held_ && !claimedByUI_; }
    static bool GetFire1Down() { return pressed_ && !claimedByUI_; }
    static bool GetFire1Up() { return released_ && !claimedByUI_; }
    static Vec2 PointerPosition() { return position_; }  // screen pixels, origin top-left
    static bool BackPressed() { return back_; }
    // Text typed this frame (UTF-8) and editing keys, for input fields.
    static const std::string& TypedText() { return typed_; }
    static bool BackspacePressed() { return backspace_; }
    static bool EnterPressed() { return enter_; }
    static bool LeftPressed() { return left_; }
    static bool RightPressed() { return right_; }
    // True while the current press began on a UI element.
    static bool PointerClaimedByUI() { return claimedByUI_; }

    // ---- raw state, for the UI event system ----
    static bool RawHeld() { return held_; }
    static bool RawPressed() { return pressed_; }
    static bool RawReleased() { return released_; }
    static void ClaimForUI() { claimedByUI_ = true; }

    // ---- for the host ----
    // Starts a frame: edge flags and typed text are cleared; held state and position stay.
    static void BeginFrame();
    static void SetPointer(Vec2 position, bool held);
    static void PressBack() { back_ = true; }
    static void AddText(const std::string& utf8) { typed_ += utf8; }
    static void PressBackspace() { backspace_ = true; }
    static void PressEnter() { enter_ = true; }
    static void PressLeft() { left_ = true; }
    static void PressRight() { right_ = true; }
    static void Reset();

private:
    static inline bool held_ = false, pressed_ = false, released_ = false;
    static inline bool claimedByUI_ = false;
    static inline bool back_ = false, backspace_ = false, enter_ = false, left_ = false, right_ = false;
    static inline Vec2 position_{};
    static inline std::string typed_;
};

}  // namespace tessera
