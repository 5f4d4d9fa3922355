/*
 * Turns browser events into the game's input events and provides the window, canvas, font and
 * storage calls of this build. Creating the Window calls AttachPage, whose callbacks push into one
 * queue; InputEvents::PollWindow empties it through TakeEvents, so the game handles input in order
 * of arrival and at its own moment. Calls to the page go through Module, and the page answers
 * through the exported tessera_web functions. The state is kept in file-level variables, so there
 * is one page and one queue.
 */
#include "platform/web/web_page.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <string>

#include "platform/log.h"
#include "platform/window.h"

namespace tessera::web {
namespace {

std::vector<RawInputEvent>& Queue() {
    static std::vector<RawInputEvent> queue;
    return queue;
}

// Goes up when the fallback font arrives, so a caller can compare it with the value it last saw.
int fontsGeneration = 0;
bool fallbackAsked = false;
bool fallbackArrived = false;

// The touch identifier of the finger that acts as the pointer, or -1 when there is none.
long primaryTouch = -1;
bool attached = false;

// From CSS pixels to canvas pixels: (100, 40) at ratio 2 is (200, 80). No canvas offset is
// subtracted, so the canvas has to start at the top left of the viewport.
Vec2 ToPixels(long clientX, long clientY) {
    const float ratio = PixelRatio();
    return Vec2{static_cast<float>(clientX) * ratio, static_cast<float>(clientY) * ratio};
}

void Push(RawInputEvent e) { Queue().push_back(std::move(e)); }

// Gives the canvas as many pixels as it covers on the screen: 390 by 844 CSS pixels at ratio 3
// make 1170 by 2532.
void FitCanvas() {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size("#canvas", &cssW, &cssH);
    const double ratio = emscripten_get_device_pixel_ratio();
    const int w = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
    const int h = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
    int curW = 0, curH = 0;
    emscripten_get_canvas_element_size("#canvas", &curW, &curH);
    // Setting a canvas size clears its content even when the size is the same, so an unchanged
    // size must not get further. It also keeps needless Resized events out of the queue.
    if (curW == w && curH == h) return;
    emscripten_set_canvas_element_size("#canvas", w, h);
    RawInputEvent e = RawInputEvent::Of(RawInputEvent::Type::Resized);
    e.size = {w, h};
    Push(e);
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* m, void*) {
    // Only the main button counts; moves pass whatever button they report.
    if (m->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
    const Vec2 p = ToPixels(m->clientX, m->clientY);
    RawInputEvent e = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? RawInputEvent::Down(p)
                      : type == EMSCRIPTEN_EVENT_MOUSEUP ? RawInputEvent::Up(p)
                                                         : RawInputEvent::Move(p);
    Push(e);
    // EM_TRUE cancels the browser's own reaction to the press. Moves and releases are heard on the
    // whole window and are left to the page.
    return type == EMSCRIPTEN_EVENT_MOUSEDOWN ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* t, void*) {
    for (int i = 0; i < t->numTouches; ++i) {
        const EmscriptenTouchPoint& point = t->touches[i];
        // The list also holds fingers that did not change in this event.
        if (!point.isChanged) continue;
        const Vec2 p = ToPixels(point.clientX, point.clientY);
        RawInputEvent e;
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
            // The first finger down is the pointer; others wait until it lifts.
            if (primaryTouch != -1) continue;
            primaryTouch = point.identifier;
            e = RawInputEvent::Down(p);
        } else if (point.identifier != primaryTouch) {
            continue;
        } else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
            e = RawInputEvent::Move(p);
        } else {
            // Both touchend and touchcancel come here, so a touch the system takes away still
            // releases the pointer.
            primaryTouch = -1;
            e = RawInputEvent::Up(p);
        }
        e.touch = true;
        Push(e);
    }
    // Keeps the page from scrolling, zooming or sending mouse events for the same touch.
    return EM_TRUE;
}

// EM_TRUE keeps the browser from acting on a key the game uses, such as scrolling on an arrow; any
// other key returns EM_FALSE and keeps its browser function.
EM_BOOL OnKey(int, const EmscriptenKeyboardEvent* k, void*) {
    const std::string key = k->key;
    auto press = [](InputKey which) { Push(RawInputEvent::KeyPress(which)); };
    if (key == "Escape" || key == "GoBack" || key == "BrowserBack") press(InputKey::Back);
    else if (key == "Backspace") press(InputKey::Backspace);
    else if (key == "Delete") press(InputKey::Delete);
    else if (key == "Enter") press(InputKey::Enter);
    else if (key == "ArrowLeft") press(InputKey::Left);
    else if (key == "ArrowRight") press(InputKey::Right);
    else if (key == "F1") press(InputKey::DevConsole);
    else if (!k->ctrlKey && !k->metaKey && !k->altKey && !key.empty() && key.size() <= 4 &&
             static_cast<unsigned char>(key[0]) >= 0x20) {
        // A printable character (one UTF-8 sequence); named keys are longer words.
        const unsigned char lead = static_cast<unsigned char>(key[0]);
        // The lead byte tells how long one character is. "é" has lead 0xC3 and 2 bytes, so it is
        // typed; "F2" also has 2 bytes, but its lead asks for 1, so it is not.
        const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : 4;
        if (key.size() == length) Push(RawInputEvent::Typed(key));
        else return EM_FALSE;
    } else {
        return EM_FALSE;
    }
    return EM_TRUE;
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void*) {
    FitCanvas();
    return EM_FALSE;
}

EM_BOOL OnFocus(int type, const EmscriptenFocusEvent*, void*) {
    Push(RawInputEvent::Of(type == EMSCRIPTEN_EVENT_BLUR ? RawInputEvent::Type::FocusLost
                                                         : RawInputEvent::Type::FocusGained));
    return EM_FALSE;
}

void PageHidden() {
    Push(RawInputEvent::Of(RawInputEvent::Type::Minimized));
    // A hidden tab may be closed without another frame: what is saved goes out now.
    if (PageEvents::OnHidden.ListenerCount() > 0) {
        // With listeners present the saving is theirs to do; PersistNow is called here only when
        // there are none.
        PageEvents::OnHidden.Raise();
    } else {
        PersistNow();
    }
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* v, void*) {
    if (v->hidden) {
        PageHidden();
    } else {
        Push(RawInputEvent::Of(RawInputEvent::Type::Restored));
        // Queued after Restored so that the page, visible again, is redrawn.
        Push(RawInputEvent::Of(RawInputEvent::Type::Exposed));
    }
    return EM_FALSE;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void tessera_web_back() { Push(RawInputEvent::KeyPress(InputKey::Back)); }
// The fallback font reached the file system (or could not be fetched: `ok` false).
extern "C" EMSCRIPTEN_KEEPALIVE void tessera_web_font_arrived(int ok) {
    // Set after a failed fetch too. FontLibrary then goes on to open the file, finds it missing,
    // logs that once and stops asking.
    fallbackArrived = true;
    if (!ok) return;
    ++fontsGeneration;
    Push(RawInputEvent::Of(RawInputEvent::Type::Exposed));
}
// A reload or a closed tab (pagehide); a hidden page that stays is told by visibilitychange.
extern "C" EMSCRIPTEN_KEEPALIVE void tessera_web_page_hidden() { PageHidden(); }

void AttachPage() {
    // A second pass would add the listeners and the history entry again.
    if (attached) return;
    attached = true;
    // Sizes the canvas before the first frame and queues the first Resized event if the size
    // differs.
    FitCanvas();
    emscripten_set_mousedown_callback("#canvas", nullptr, EM_TRUE, OnMouse);
    // Moves and releases are taken from the window, so a drag that ends outside the canvas still
    // gets its Up.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnMouse);
    emscripten_set_touchstart_callback("#canvas", nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback("#canvas", nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback("#canvas", nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback("#canvas", nullptr, EM_TRUE, OnTouch);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnKey);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnResize);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnFocus);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnFocus);
    emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, OnVisibility);
    // The phone's back gesture (and the browser's back button) steps back in the page's history:
    // one entry of our own is kept on top, and leaving it is the back key.
    EM_ASM({
        history.pushState({tessera : 1}, "");
        window.addEventListener("popstate", function() {
            // popstate comes when our entry has already been left, so a new one is pushed at once
            // for the next step back.
            history.pushState({tessera : 1}, "");
            Module._tessera_web_back();
        });
        window.addEventListener("pagehide", function() { Module._tessera_web_page_hidden(); });
    });
}

std::vector<RawInputEvent> TakeEvents() {
    std::vector<RawInputEvent> out;
    // Swapping hands over the whole batch and leaves the queue empty; events that come later
    // belong to the next poll.
    out.swap(Queue());
    return out;
}

Vec2i CanvasPixels() {
    int w = 0, h = 0;
    emscripten_get_canvas_element_size("#canvas", &w, &h);
    return {w, h};
}

// The canvas size in CSS pixels, where CanvasPixels gives its real ones: 390 here against 1170
// there at ratio 3.
Vec2i PagePoints() {
    double w = 0, h = 0;
    emscripten_get_element_css_size("#canvas", &w, &h);
    return {static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h))};
}

float PixelRatio() { return static_cast<float>(emscripten_get_device_pixel_ratio()); }

void SchedulePersist() {
    EM_ASM({ if (Module.schedulePersist) Module.schedulePersist(); });
}

// The first call starts the fetch, and later ones only report. The answer turns true when the
// fetch has ended, whether or not it brought a font.
bool FallbackFontArrived(const std::string& path) {
    if (fallbackArrived) return true;
    if (!fallbackAsked) {
        fallbackAsked = true;
        // Without a fetch function on the page, failure is reported at once: this call still
        // returns false and the next returns true.
        EM_ASM({ if (Module.fetchFallbackFont) Module.fetchFallbackFont(UTF8ToString($0)); else Module._tessera_web_font_arrived(0); },
               path.c_str());
    }
    return false;
}

int FontsGeneration() { return fontsGeneration; }

void SetStoreFile(const std::string& path) {
    EM_ASM({ Module.storeFile = UTF8ToString($0); }, path.c_str());
}

void PersistNow() {
    EM_ASM({ if (Module.persistNow) Module.persistNow(); });
}

}  // namespace tessera::web

// ---- Window, FramePacer and the input poll of the browser build ----
namespace tessera {

std::unique_ptr<Window> Window::Create(const WindowOptions&) {
    web::AttachPage();
    // No native window stands behind it; the canvas takes that part.
    return std::unique_ptr<Window>(new Window(nullptr));
}

Window::~Window() = default;
Vec2i Window::Size() const { return web::PagePoints(); }
Vec2i Window::DrawableSize() const { return web::CanvasPixels(); }
float Window::PixelScale() const { return web::PixelRatio(); }
int Window::RefreshRate() const { return 0; }
const char* Window::VideoDriver() const { return "browser"; }
void Window::SetTitle(const std::string& title) {
    EM_ASM({ document.title = UTF8ToString($0); }, title.c_str());
}
void Window::SetFullscreen(bool fullscreen) {
    if (fullscreen) emscripten_request_fullscreen("#canvas", EM_FALSE);
    else emscripten_exit_fullscreen();
}
bool Window::IsFullscreen() const {
    EmscriptenFullscreenChangeEvent status{};
    // Asked of the browser each time, because the player can leave fullscreen without the game's
    // doing.
    return emscripten_get_fullscreen_status(&status) == EMSCRIPTEN_RESULT_SUCCESS && status.isFullscreen;
}
void Window::Raise() {}
void Window::SetKeepScreenOn(bool) {}
// The browser's frames pace the loop; there is nothing to sleep on.
void Window::WaitForEvent(double) {}
void Window::Wake() {}

// The pacing settings are only stored here, since Wait does not pause.
void FramePacer::SetTargetFps(int fps) { targetFps_ = fps; }
void FramePacer::SetVsync(bool active, int refreshRate) {
    vsync_ = active;
    refreshRate_ = refreshRate;
}
void FramePacer::Wait() {}
void FramePacer::Reset() {}

void InputEvents::PollWindow() {
    for (const RawInputEvent& e : web::TakeEvents()) Apply(e);
    // Read after the events are applied, so it already reflects any resize among them.
    frame_.drawableSize = web::CanvasPixels();
}

// Nothing to switch: OnKey reports typed characters at all times.
void InputEvents::SetTextInputActive(bool) {}

}  // namespace tessera
