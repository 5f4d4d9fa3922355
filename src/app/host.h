#pragma once
// The host: picks the backends for this run (a window with sound, or headless with a manual
// clock, optionally drawing offscreen), owns the engine and runs the frame loop.
#include <functional>
#include <memory>
#include <string>

#include "platform/engine.h"

namespace tessera {

class Window;
class Renderer;
class AudioDevice;
class SpriteLibrary;
class WorldDrawer;
class InputEvents;
class UIDrawer;

struct HostOptions {
    bool headless = false;
    bool offscreen = false;  // draw (headless) into an offscreen target, for screenshots
    int width = 1080;        // offscreen size in pixels
    int height = 1920;
    // Headless: the run stops (TimedOut) once this much game time has passed; 0 means no limit.
    double maxGameTime = 0;
};

class Host {
public:
    explicit Host(const HostOptions& options);
    ~Host();

    // Creates the window or the offscreen target. False when a window was asked for and none
    // could be made (no display): the caller may fall back to headless.
    bool Init();
    void Step();
    // Runs until the game quits or the window closes (windowed), or for `frames` frames.
    void RunUntilQuit();
    // The app is leaving: every component hears OnApplicationQuit, then the writes it made reach
    // the store.
    void Quit();
    void RunFrames(int frames);
    bool SaveScreenshot(const std::string& path);

    Engine& GetEngine() { return *engine_; }
    InputEvents& Input() { return *input_; }
    bool Headless() const { return options_.headless; }
    // The run was stopped by maxGameTime.
    bool TimedOut() const { return timedOut_; }
    // Extra work right after input is gathered and the UI has seen it.
    std::function<void()> afterInput;
    // Drawn after the world and the UI.
    std::function<void(Renderer&)> drawOverlay;
    bool drawEveryFrame = true;
    // Benchmarks: called after every Step with its wall time in microseconds.
    std::function<void(double)> frameTimed;

private:
    void GatherInput();
    void Draw();

    HostOptions options_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<AudioDevice> audio_;
    std::unique_ptr<SpriteLibrary> sprites_;
    std::unique_ptr<WorldDrawer> world_;
    std::unique_ptr<UIDrawer> ui_;
    std::unique_ptr<InputEvents> input_;
    std::unique_ptr<Engine> engine_;
    bool wasMinimized_ = false;
    bool timedOut_ = false;
};

}  // namespace tessera
