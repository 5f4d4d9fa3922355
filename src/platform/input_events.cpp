/*
 * Turns what SDL reports for the window into RawInputEvents and folds them into the current frame.
 * PollWindow drains the SDL queue; small local helpers fill in an event and hand it to Apply,
 * which owns the rules for edges and held state. Typed text is the exception and is appended to
 * the frame here. The finger being followed is remembered between polls, and Apply can drop it
 * when the window loses focus or is minimized.
 */
#include "platform/input_events.h"

#include <SDL.h>

#include "platform/window.h"

namespace tessera {

// Without a window this does nothing, so scripted runs never call SDL here.
void InputEvents::SetTextInputActive(bool active) {
    if (!window_) return;
    if (active) SDL_StartTextInput();
    else SDL_StopTextInput();
}

void InputEvents::PollWindow() {
    Vec2i points = window_->Size();
    Vec2i pixels = window_->DrawableSize();
    // SDL gives mouse positions in window points, while the frame holds drawable pixels. With 800
    // points across 1600 pixels sx is 2, so a mouse at x 100 lands at 200. A zero size falls back
    // to 1 to avoid dividing by zero.
    float sx = points.x > 0 ? static_cast<float>(pixels.x) / points.x : 1.0f;
    float sy = points.y > 0 ? static_cast<float>(pixels.y) / points.y : 1.0f;
    auto pointer = [&](RawInputEvent::Type type, Vec2 p, bool touch) {
        RawInputEvent e;
        e.type = type;
        e.position = p;
        e.touch = touch;
        Apply(e);
    };
    auto key = [&](InputKey k) {
        RawInputEvent e;
        e.type = RawInputEvent::Type::Key;
        e.key = k;
        Apply(e);
    };
    // The size is filled in for each window event, but Apply reads it only for Resized.
    auto window = [&](RawInputEvent::Type type) {
        RawInputEvent e;
        e.type = type;
        e.size = pixels;
        Apply(e);
    };

    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Touches are handled as fingers; SDL's mouse copies of them are skipped.
                if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT || fingerDown_) break;
                pointer(ev.type == SDL_MOUSEBUTTONDOWN ? RawInputEvent::Type::PointerDown : RawInputEvent::Type::PointerUp,
                        Vec2{ev.button.x * sx, ev.button.y * sy}, false);
                break;
            case SDL_MOUSEMOTION:
                if (ev.motion.which == SDL_TOUCH_MOUSEID || fingerDown_) break;
                pointer(RawInputEvent::Type::PointerMove, Vec2{ev.motion.x * sx, ev.motion.y * sy}, false);
                break;
            case SDL_MOUSEWHEEL: {
                if (ev.wheel.which == SDL_TOUCH_MOUSEID) break;
                // Flipped (natural) scrolling reports the opposite sign, so it is negated to keep
                // one meaning for wheelY: a flipped -1.5 counts as 1.5.
                float y = ev.wheel.preciseY;
                if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
                RawInputEvent e;
                e.type = RawInputEvent::Type::Wheel;
                e.position = {0, y};
                Apply(e);
                break;
            }
            case SDL_FINGERDOWN:
                // A finger is adopted only at the moment it goes down, and only if no other finger
                // or mouse press holds the pointer. One that lands second is therefore ignored for
                // its whole touch, even after the first lifts.
                if (fingerDown_ || frame_.pointerHeld) break;
                fingerDown_ = true;
                primaryFinger_ = static_cast<long long>(ev.tfinger.fingerId);
                // Finger positions are fractions of the window, so they scale by the pixel size
                // directly: 0.5 across 1600 pixels is 800.
                pointer(RawInputEvent::Type::PointerDown, Vec2{ev.tfinger.x * pixels.x, ev.tfinger.y * pixels.y}, true);
                break;
            case SDL_FINGERMOTION:
                // Once Apply has cleared fingerDown_, the rest of that touch is dropped by this
                // test.
                if (!fingerDown_ || static_cast<long long>(ev.tfinger.fingerId) != primaryFinger_) break;
                pointer(RawInputEvent::Type::PointerMove, Vec2{ev.tfinger.x * pixels.x, ev.tfinger.y * pixels.y}, true);
                break;
            case SDL_FINGERUP:
                if (!fingerDown_ || static_cast<long long>(ev.tfinger.fingerId) != primaryFinger_) break;
                fingerDown_ = false;
                pointer(RawInputEvent::Type::PointerUp, Vec2{ev.tfinger.x * pixels.x, ev.tfinger.y * pixels.y}, true);
                break;
            case SDL_KEYDOWN: {
                SDL_Keycode k = ev.key.keysym.sym;
                // Android's back key arrives as the AC_BACK scancode, whatever keycode a layout gives it.
                const bool back = k == SDLK_ESCAPE || k == SDLK_AC_BACK || ev.key.keysym.scancode == SDL_SCANCODE_AC_BACK;
                // Back and F1 act once per press, while the editing keys let repeats through so
                // that holding one keeps working.
                if (back && !ev.key.repeat) key(InputKey::Back);
                else if (k == SDLK_BACKSPACE) key(InputKey::Backspace);
                else if (k == SDLK_DELETE) key(InputKey::Delete);
                else if (k == SDLK_RETURN || k == SDLK_KP_ENTER) key(InputKey::Enter);
                else if (k == SDLK_LEFT) key(InputKey::Left);
                else if (k == SDLK_RIGHT) key(InputKey::Right);
                else if (k == SDLK_F1 && !ev.key.repeat) key(InputKey::DevConsole);
                break;
            }
            case SDL_TEXTINPUT: frame_.textInput += ev.text.text; break;
            case SDL_WINDOWEVENT:
                switch (ev.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED: window(RawInputEvent::Type::Resized); break;
                    case SDL_WINDOWEVENT_EXPOSED: window(RawInputEvent::Type::Exposed); break;
                    case SDL_WINDOWEVENT_MINIMIZED: window(RawInputEvent::Type::Minimized); break;
                    case SDL_WINDOWEVENT_RESTORED: window(RawInputEvent::Type::Restored); break;
                    case SDL_WINDOWEVENT_FOCUS_LOST: window(RawInputEvent::Type::FocusLost); break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED: window(RawInputEvent::Type::FocusGained); break;
                    // Closing the last window can also bring SDL_QUIT; both only set the same
                    // flag, so the pair does no harm.
                    case SDL_WINDOWEVENT_CLOSE: window(RawInputEvent::Type::Quit); break;
                    default: break;
                }
                break;
            // On mobile, going to the background takes the same path as minimizing, which also
            // ends any drag.
            case SDL_APP_WILLENTERBACKGROUND: window(RawInputEvent::Type::Minimized); break;
            case SDL_APP_DIDENTERFOREGROUND: window(RawInputEvent::Type::Restored); break;
            case SDL_QUIT: window(RawInputEvent::Type::Quit); break;
            default: break;
        }
    }
}

}  // namespace tessera
