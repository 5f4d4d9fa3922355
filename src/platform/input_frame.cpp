// The input frame's bookkeeping, shared by every window backend: edges, injected events and how
// each raw event changes the frame. Polling the window's own reports is the backend's part.
#include "platform/input_events.h"

#include "platform/window.h"

namespace tessera {

// Room for ordinary typing and injection is set aside once, so that usual frames need not
// allocate.
InputEvents::InputEvents() {
    frame_.textInput.reserve(64);
    queued_.reserve(16);
    applying_.reserve(16);
}

// The size is read here because a Resized event comes only with a change. Detaching with nullptr
// keeps the last known size.
void InputEvents::AttachWindow(Window* window) {
    window_ = window;
    if (window_) frame_.drawableSize = window_->DrawableSize();
}

// Position, held state, touch flag, drawable size, isMinimized and hasFocus are left alone: they
// carry over from frame to frame.
void InputEvents::ClearEdges() {
    frame_.pointerPressed = frame_.pointerReleased = false;
    frame_.wheelY = 0;
    frame_.backPressed = false;
    frame_.devConsolePressed = false;
    frame_.textInput.clear();
    frame_.backspaceCount = frame_.deleteCount = frame_.enterCount = frame_.leftCount = frame_.rightCount = 0;
    frame_.resized = frame_.minimized = frame_.restored = frame_.exposed = false;
    frame_.events = 0;
    frame_.focusLost = frame_.focusGained = frame_.quitRequested = false;
}

// Injected events go before the window's own, so when both move the pointer in one frame the
// window's position is the one that stays.
void InputEvents::BeginFrame() {
    ClearEdges();
    // Swap first: an event injected while these apply waits for the next frame.
    applying_.swap(queued_);
    for (const RawInputEvent& e : applying_) Apply(e);
    // Clearing keeps the vector's storage, and the next swap hands it back to queued_, so the two
    // buffers take turns.
    applying_.clear();
    if (window_) PollWindow();
}

void InputEvents::Inject(const RawInputEvent& event) { queued_.push_back(event); }

// Edges are only set here, never cleared, so a frame adds up everything that happened in it. Down,
// Up, Down in one frame ends with pressed, released and held all true.
void InputEvents::Apply(const RawInputEvent& e) {
    using T = RawInputEvent::Type;
    // Does nothing when the pointer is already up. After Down then FocusLost, a late Up neither
    // reports a second release nor moves the pointer.
    auto release = [&](Vec2 at) {
        if (!frame_.pointerHeld) return;
        frame_.pointerHeld = false;
        frame_.pointerReleased = true;
        frame_.pointerPosition = at;
    };
    ++frame_.events;
    switch (e.type) {
        case T::Exposed: frame_.exposed = true; break;
        case T::PointerDown:
            frame_.pointerPosition = e.position;
            frame_.pointerIsTouch = e.touch;
            // A second Down without an Up between them moves the pointer but is not a new press.
            if (!frame_.pointerHeld) {
                frame_.pointerHeld = true;
                frame_.pointerPressed = true;
            }
            break;
        case T::PointerMove:
            frame_.pointerPosition = e.position;
            frame_.pointerIsTouch = e.touch;
            break;
        case T::PointerUp:
            frame_.pointerIsTouch = e.touch;
            release(e.position);
            break;
        // Wheel steps add up within the frame: 1 and then 0.5 give 1.5.
        case T::Wheel: frame_.wheelY += e.position.y; break;
        case T::Key:
            switch (e.key) {
                case InputKey::Back: frame_.backPressed = true; break;
                case InputKey::Backspace: ++frame_.backspaceCount; break;
                case InputKey::Delete: ++frame_.deleteCount; break;
                case InputKey::Enter: ++frame_.enterCount; break;
                case InputKey::Left: ++frame_.leftCount; break;
                case InputKey::Right: ++frame_.rightCount; break;
                case InputKey::DevConsole: frame_.devConsolePressed = true; break;
            }
            break;
        case T::Text: frame_.textInput += e.text; break;
        case T::Resized:
            frame_.resized = true;
            frame_.drawableSize = e.size;
            break;
        case T::Minimized:
            // The edge and the standing state are separate: minimizing and restoring within one
            // frame leaves both edges set and isMinimized false.
            frame_.minimized = true;
            frame_.isMinimized = true;
            // The finger that was down will never report lifting: let go of any drag.
            release(frame_.pointerPosition);
            fingerDown_ = false;
            break;
        case T::Restored:
            frame_.restored = true;
            frame_.isMinimized = false;
            break;
        case T::FocusLost:
            frame_.focusLost = true;
            frame_.hasFocus = false;
            release(frame_.pointerPosition);
            // Forgetting the finger makes PollWindow ignore what remains of its touch and lets the
            // next finger down become the pointer.
            fingerDown_ = false;
            break;
        case T::FocusGained:
            frame_.focusGained = true;
            frame_.hasFocus = true;
            break;
        case T::Quit: frame_.quitRequested = true; break;
    }
}

}  // namespace tessera
