/*
 * Opens an SDL window and paces the frame loop. Create starts SDL's video and event subsystems,
 * fits the window to the screen and returns its owner, whose destructor undoes both steps in
 * reverse. Size and refresh queries ask SDL afresh on each call, so they follow a resize or a move
 * to another display. FramePacer does not touch the window: it keeps a deadline on the steady
 * clock and relies on its caller to pass the refresh rate through SetVsync.
 */
#include "platform/window.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/log.h"

namespace tessera {

std::unique_ptr<Window> Window::Create(const WindowOptions& options) {
    if (!options.videoDriver.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, options.videoDriver.c_str());
    // A touch should not also arrive as mouse clicks twice over; raw input handles both.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Stop signals are the game's own (platform/stop_signals.h), windowed or not.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // SDL counts subsystem starts, so a successful one is paired with one SDL_QuitSubSystem: below
    // if the window cannot be made, otherwise in the destructor.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        TLOG_ERROR("Window: no video (" << SDL_GetError() << ")");
        if (!options.videoDriver.empty()) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        return nullptr;
    }
    // The hint is read only when video starts; later windows choose afresh.
    if (!options.videoDriver.empty()) SDL_ResetHint(SDL_HINT_VIDEODRIVER);

    int w = options.width > 0 ? options.width : 540;
    int h = options.height > 0 ? options.height : 960;
    SDL_Rect usable;
    if (options.fitScreen && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        // Leave room for the title bar.
        int maxH = std::max(100, usable.h - 48), maxW = std::max(100, usable.w - 16);
        // One factor for both sides keeps the aspect, and the cap of 1 stops it from enlarging.
        // With 540 x 960 points and a usable area of 1366 x 768, maxH is 720, fit is 0.75 and the
        // window becomes 405 x 720.
        double fit = std::min(1.0, std::min(static_cast<double>(maxW) / w, static_cast<double>(maxH) / h));
        w = std::max(1, static_cast<int>(w * fit));
        h = std::max(1, static_cast<int>(h * fit));
    }

    Uint32 flags = 0;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          w, h, flags);
    if (!window) {
        TLOG_ERROR("Window: cannot create a window (" << SDL_GetError() << ")");
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    SDL_SetWindowMinimumSize(window, 180, 320);
    // The private constructor is out of reach of std::make_unique. From here on the destructor
    // does the cleaning up.
    auto result = std::unique_ptr<Window>(new Window(window));
    Vec2i px = result->DrawableSize();
    TLOG_INFO("Window: " << w << "x" << h << " points, " << px.x << "x" << px.y << " pixels, driver "
                         << SDL_GetCurrentVideoDriver());
    return result;
}

Window::~Window() {
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

Vec2i Window::Size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

Vec2i Window::DrawableSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window_, &w, &h);
    return {w, h};
}

float Window::PixelScale() const {
    Vec2i points = Size();
    Vec2i pixels = DrawableSize();
    // A width of 0 answers 1 instead of dividing by zero; 1080 pixels over 540 points give 2.
    return points.x > 0 ? static_cast<float>(pixels.x) / points.x : 1.0f;
}

int Window::RefreshRate() const {
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return mode.refresh_rate;
}

const char* Window::VideoDriver() const {
    const char* name = SDL_GetCurrentVideoDriver();
    return name ? name : "";
}

void Window::SetTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

void Window::SetFullscreen(bool fullscreen) {
    if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        TLOG_ERROR("Window: cannot change fullscreen (" << SDL_GetError() << ")");
    }
}

bool Window::IsFullscreen() const {
    return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

void Window::Raise() {
    if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(window_);
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
}

void Window::SetKeepScreenOn(bool on) {
    if (on) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
}

namespace {
int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

void Window::WaitForEvent(double seconds) {
    if (seconds <= 0) return;
    // Rounds to the nearest millisecond: 0.0166 s waits 17 ms, while anything under half a
    // millisecond becomes 0 and returns without waiting.
    int ms = static_cast<int>(seconds * 1000.0 + 0.5);
    if (ms <= 0) return;
    SDL_WaitEventTimeout(nullptr, ms);
}

void Window::Wake() {
    SDL_Event e{};
    e.type = SDL_USEREVENT;
    SDL_PushEvent(&e);
}

void FramePacer::SetTargetFps(int fps) {
    targetFps_ = fps;
    // Integer division drops the fraction: 60 fps gives 16666666 ns. A period of 0 makes Wait
    // return at once. Reset then discards the deadline reckoned with the old period.
    periodNs_ = fps > 0 ? 1000000000LL / fps : 0;
    Reset();
}

// Wait allows a margin of 1 Hz: at 60 Hz a target of 59 is left to vsync, while 30 still sleeps. A
// rate of 0 (unknown) keeps the sleeping on even with vsync.
void FramePacer::SetVsync(bool active, int refreshRate) {
    vsync_ = active;
    refreshRate_ = refreshRate;
}

void FramePacer::Reset() { deadlineNs_ = 0; }

void FramePacer::Wait() {
    if (periodNs_ <= 0) return;
    // Vsync already holds the loop to the refresh rate; sleeping on top would drop frames.
    if (vsync_ && refreshRate_ > 0 && targetFps_ >= refreshRate_ - 1) return;
    int64_t now = NowNs();
    // Zero means no deadline yet, so the first call after Reset only sets one and does not sleep.
    if (deadlineNs_ == 0) {
        deadlineNs_ = now + periodNs_;
        return;
    }
    if (now < deadlineNs_) {
        // Sleep most of the way, then yield: sleep alone overshoots by a scheduler tick.
        int64_t remaining = deadlineNs_ - now;
        if (remaining > 1500000) std::this_thread::sleep_for(std::chrono::nanoseconds(remaining - 1000000));
        while (NowNs() < deadlineNs_) std::this_thread::yield();
        // Stepping from the old deadline, not from the current time, keeps small overshoots from
        // adding up.
        deadlineNs_ += periodNs_;
    } else {
        // Late by more than a frame: start over rather than rush to catch up.
        deadlineNs_ = now - deadlineNs_ > periodNs_ ? now + periodNs_ : deadlineNs_ + periodNs_;
    }
}

}  // namespace tessera
