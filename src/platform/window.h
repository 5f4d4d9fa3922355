#pragma once
// The desktop window (SDL2) and frame pacing.
//
// The window is portrait 9:16 by default (540 x 960 points), scaled down to fit the usable area
// of the screen, resizable and high-DPI aware: draw in DrawableSize() pixels, which can be larger
// than Size() points. No SDL type leaks out except the opaque handle for the SDL renderer.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/gfx/gfx_types.h"

struct SDL_Window;

namespace tessera {

struct WindowOptions {
    std::string title = "Tessera";
    int width = 540;   // points; 0 keeps the default
    int height = 960;
    bool fitScreen = true;  // shrink (keeping the aspect) to fit the usable screen area
    bool resizable = true;
    bool highDpi = true;
    bool fullscreen = false;  // desktop fullscreen
    bool hidden = false;
    // SDL video driver to use ("x11", "wayland", "offscreen", ...); empty lets SDL choose.
    std::string videoDriver;
};

class Window {
public:
    // nullptr (logged) when there is no display or the window cannot be made.
    static std::unique_ptr<Window> Create(const WindowOptions& options = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    Vec2i Size() const;          // points
    Vec2i DrawableSize() const;  // pixels
    float PixelScale() const;    // drawable pixels per point (x)
    int RefreshRate() const;     // of the window's display in Hz, 0 when unknown
    const char* VideoDriver() const;

    void SetTitle(const std::string& title);
    void SetFullscreen(bool fullscreen);
    bool IsFullscreen() const;
    void ToggleFullscreen() { SetFullscreen(!IsFullscreen()); }
    // Restores the window if minimised and brings it to the front with the focus.
    void Raise();
    // Keeps the screen from dimming while the game runs.
    void SetKeepScreenOn(bool on);

    SDL_Window* sdlWindow() const { return window_; }

    // Sleeps until an event arrives or `seconds` pass, leaving the event queued for the input
    // poll. Returns at once for 0 or less.
    static void WaitForEvent(double seconds);
    // Thread-safe: ends a WaitForEvent early (work was posted for the main thread).
    static void Wake();

private:
    explicit Window(SDL_Window* window) : window_(window) {}
    SDL_Window* window_;
};

// Holds a steady frame rate by sleeping out the rest of each frame. With vsync on and a target at
// or above the display's refresh rate, presenting already paces the loop and Wait only returns.
class FramePacer {
public:
    explicit FramePacer(int targetFps = 60) { SetTargetFps(targetFps); }
    // 0 or less: no limit.
    void SetTargetFps(int fps);
    int TargetFps() const { return targetFps_; }
    void SetVsync(bool active, int refreshRate);
    // Call once per frame, after presenting.
    void Wait();
    // The next deadline restarts from now (after a pause or a long load).
    void Reset();

private:
    int targetFps_ = 60;
    bool vsync_ = false;
    int refreshRate_ = 0;
    int64_t periodNs_ = 0;
    int64_t deadlineNs_ = 0;
};

}  // namespace tessera
