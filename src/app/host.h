#pragma once
// The host: picks the backends for this run (a window with sound, or headless with a manual
// clock, optionally drawing offscreen), owns the engine and runs the frame loop.
#include <functional>
#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/event.h"
#include "platform/platform_context.h"

struct SDL_Window;

namespace tessera {

class Window;
class Renderer;
class AudioDevice;
class DeferredAudio;
class SpriteLibrary;
class WorldDrawer;
class InputEvents;
class UIDrawer;
class FrameFingerprint;
class RealClock;

struct HostOptions {
    bool headless = false;
    bool offscreen = false;  // draw (headless) into an offscreen target, for screenshots
    int width = 1080;        // offscreen size in pixels
    int height = 1920;
    // Headless: the run stops (TimedOut) once this much game time has passed; 0 means no limit.
    double maxGameTime = 0;
    // Windowed: with nothing playing but ambient motion (tweens that loop for ever), frames come
    // this often; with nothing at all playing, a frame wakes at least every idleSeconds (or when an
    // event, a posted job or a timed routine is due). Slow drift and breathing read as smooth at
    // 15 frames a second, and each frame is a full redraw (in software on many desktops).
    int ambientFps = 15;
    double idleSeconds = 0.5;
};

class Host {
public:
    explicit Host(const HostOptions& options);
    ~Host();

    // Creates the window or the offscreen target. False when a window was asked for and none
    // could be made (no display): the caller may fall back to headless.
    bool Init();
    void Step();
    // Runs until the game quits or the window closes (windowed), or for `frames` frames. In a
    // browser the page's frames run it and the call does not return: keep nothing the loop
    // needs on the caller's stack.
    void RunUntilQuit();
    // The app is leaving: every component hears OnApplicationQuit, then the writes it made reach
    // the store.
    void Quit();
    void RunFrames(int frames);
    bool SaveScreenshot(const std::string& path);

    Engine& GetEngine() { return *engine_; }
    InputEvents& Input() { return *input_; }
    bool Headless() const { return options_.headless; }
    // The window's SDL handle, or null (headless, offscreen).
    SDL_Window* SdlWindow() const;
    // The run was stopped by maxGameTime.
    bool TimedOut() const { return timedOut_; }
    // Extra work right after input is gathered and the UI has seen it.
    std::function<void()> afterInput;
    // Drawn after the world and the UI.
    std::function<void(Renderer&)> drawOverlay;
    bool drawEveryFrame = true;
    // Windowed: draw only when the picture differs from the one on screen, and sleep between
    // frames while nothing moves.
    bool drawOnDemand = true;
    // Windowed runs so far: frames stepped and frames drawn (benchmarks, logs).
    uint64_t FramesStepped() const { return framesStepped_; }
    uint64_t FramesDrawn() const { return framesDrawn_; }
    // Benchmarks: called after every Step with the engine step's wall time and the main thread's
    // CPU time for it, in microseconds.
    std::function<void(double wallMicros, double cpuMicros)> frameTimed;

private:
    void GatherInput();
    // A scene load the game asked for during the frame just stepped (platform/scene_loading.h).
    void LoadRequestedScene();
    // One frame of the browser's loop.
    void BrowserFrame();
    // The app goes to the background (minimised, the focus elsewhere, a hidden page) or comes
    // back: every component hears OnApplicationPause.
    void SetInBackground(bool away);
    void Draw();
    void DrawIfChanged();
    // Seconds to sleep before the next frame; 0 for a full-rate frame.
    double IdleWait();

    HostOptions options_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<AudioDevice> audio_;
    DeferredAudio* deferredAudio_ = nullptr;  // audio_ until the real device opens (windowed)
    std::unique_ptr<SpriteLibrary> sprites_;
    std::unique_ptr<WorldDrawer> world_;
    std::unique_ptr<UIDrawer> ui_;
    std::unique_ptr<InputEvents> input_;
    std::unique_ptr<Engine> engine_;
    bool wasMinimized_ = false;
    std::unique_ptr<FrameFingerprint> fingerprint_;
    std::unique_ptr<WorldDrawer> fingerprintWorld_;
    std::unique_ptr<UIDrawer> fingerprintUi_;
    RealClock* realClock_ = nullptr;
    uint64_t shownFingerprint_ = 0;
    bool mustDraw_ = true;
    bool drewThisFrame_ = false;
    double livelyAt_ = -1e9;  // wall seconds of the last frame that asked for full rate
    uint64_t framesStepped_ = 0;
    uint64_t framesDrawn_ = 0;
    bool timedOut_ = false;
    bool noPixels_ = false;  // the renderer draws nothing that can be read back
    Subscription pageHidden_;  // a browser page: hidden sends the game to the background

    // The drawn frame for screenshots, read from this host's renderer.
    class Frames : public FrameSource {
    public:
        explicit Frames(Host& host) : host_(host) {}
        bool ReadFrame(Image& out) override;

    private:
        Host& host_;
    };
    Frames frames_{*this};
};

}  // namespace tessera
