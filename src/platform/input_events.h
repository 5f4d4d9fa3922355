#pragma once
// Raw input, gathered once per frame into a plain struct free of SDL types.
//
// The primary pointer is the left mouse button or the first finger down (other fingers are
// ignored until it lifts); positions are in drawable pixels, origin top-left, y down. Edges
// (pressed / released, keys, text, window events) last one frame: BeginFrame clears them, then
// applies the events queued by Inject and, when a window is attached, those SDL reports. A press
// and a release within one frame both show (a quick tap), with held false at the end.
//
// Scenario scripts and tests drive the same struct through Inject / Apply, without SDL.
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/gfx_types.h"

namespace tessera {

class Window;

struct InputFrame {
    // Primary pointer.
    Vec2 pointerPosition;
    bool pointerHeld = false;
    bool pointerPressed = false;   // went down this frame
    bool pointerReleased = false;  // went up this frame
    bool pointerIsTouch = false;   // the last pointer event came from a finger
    float wheelY = 0;              // mouse wheel this frame, positive away from the user

    // Keys for navigation and input fields (counts include key repeat).
    bool backPressed = false;      // Escape or the system back key
    std::string textInput;         // UTF-8 typed this frame
    int backspaceCount = 0;
    int deleteCount = 0;
    int enterCount = 0;
    int leftCount = 0;
    int rightCount = 0;
    bool devConsolePressed = false;  // F1: opens the developer console in development builds

    // Window and app life, this frame.
    bool resized = false;
    bool exposed = false;
    int events = 0;  // raw events applied this frame (anything the player or the system did)
    Vec2i drawableSize;            // after the last resize
    bool minimized = false;
    bool restored = false;
    bool focusLost = false;
    bool focusGained = false;
    bool quitRequested = false;
    // Standing state.
    bool isMinimized = false;
    bool hasFocus = true;
};

enum class InputKey { Back, Backspace, Delete, Enter, Left, Right, DevConsole };

struct RawInputEvent {
    enum class Type {
        PointerDown,   // at position
        PointerMove,   // to position
        PointerUp,     // at position
        Wheel,         // amount in position.y
        Key,           // key
        Text,          // text (UTF-8)
        Resized,       // size
        Exposed,       // the window's picture was lost and must be drawn again
        Minimized,
        Restored,
        FocusLost,
        FocusGained,
        Quit,
    };
    Type type = Type::PointerMove;
    Vec2 position;
    bool touch = false;
    InputKey key = InputKey::Back;
    std::string text;
    Vec2i size;

    static RawInputEvent Down(Vec2 p) { RawInputEvent e; e.type = Type::PointerDown; e.position = p; return e; }
    static RawInputEvent Move(Vec2 p) { RawInputEvent e; e.type = Type::PointerMove; e.position = p; return e; }
    static RawInputEvent Up(Vec2 p) { RawInputEvent e; e.type = Type::PointerUp; e.position = p; return e; }
    static RawInputEvent KeyPress(InputKey k) { RawInputEvent e; e.type = Type::Key; e.key = k; return e; }
    static RawInputEvent Typed(std::string_view s) { RawInputEvent e; e.type = Type::Text; e.text = s; return e; }
    static RawInputEvent Of(Type t) { RawInputEvent e; e.type = t; return e; }
};

class InputEvents {
public:
    InputEvents();

    // Polls SDL for this window's events from now on; nullptr stops polling.
    void AttachWindow(Window* window);

    // Starts a frame: clears the edges, applies queued injected events, then polls SDL.
    void BeginFrame();
    // Queues an event for the next BeginFrame (scenario driver, tests).
    void Inject(const RawInputEvent& event);
    // Applies an event to the current frame at once.
    void Apply(const RawInputEvent& event);

    const InputFrame& Frame() const { return frame_; }

    // Whether typed text is wanted (an input field has focus); shows the on-screen keyboard where
    // there is one.
    void SetTextInputActive(bool active);

private:
    // Applies the window's own reports (SDL on the desktop, the page's events in a browser).
    void PollWindow();
    void ClearEdges();

    InputFrame frame_;
    std::vector<RawInputEvent> queued_;
    std::vector<RawInputEvent> applying_;
    Window* window_ = nullptr;
    long long primaryFinger_ = -1;
    bool fingerDown_ = false;
};

}  // namespace tessera
