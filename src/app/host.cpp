#include "app/host.h"

#include <algorithm>
#include <chrono>

#include "platform/services/services.h"
#include "platform/storage/save_system.h"
#include "platform/storage/store.h"
#include "platform/scene_loading.h"
#include "platform/stop_signals.h"
#include "app/scenes.h"

#include "platform/audio/audio_device.h"
#include "platform/audio/deferred_audio.h"
#include "platform/gfx/frame_fingerprint.h"
#include "platform/gfx/renderer.h"
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "platform/web/web_page.h"
#include "platform/web/webgl_renderer.h"
#else
#include "platform/gfx/sdl_renderer.h"
#endif
#include "platform/input.h"
#include "platform/input_events.h"
#include "platform/log.h"
#include "platform/main_thread.h"
#include "platform/routine.h"
#include "platform/tween.h"
#include "platform/main_thread.h"
#include "platform/platform_context.h"
#include "platform/scene/camera.h"
#include "platform/services/dev_console.h"
#include "platform/scene/world_drawer.h"
#include "platform/time.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_drawer.h"
#include "platform/window.h"

namespace tessera {

Host::Host(const HostOptions& options) : options_(options) {}

Host::~Host() {
    pageHidden_.Unsubscribe();
    Engine::ResetWorld();
    EventSystem::Reset();
    ui_.reset();
    PlatformContext::renderer = nullptr;
    PlatformContext::audio = nullptr;
    PlatformContext::sprites = nullptr;
    PlatformContext::input = nullptr;
    PlatformContext::window = nullptr;
    PlatformContext::inBackground = false;
    PlatformContext::frames = nullptr;
    fingerprintUi_.reset();
    fingerprintWorld_.reset();
    fingerprint_.reset();
    world_.reset();
    sprites_.reset();
    renderer_.reset();
    if (audio_) audio_->StopAll();
    audio_.reset();
    window_.reset();
}

bool Host::Init() {
    input_ = std::make_unique<InputEvents>();
    if (!options_.headless) {
        window_ = Window::Create();
        if (!window_) return false;
#ifdef __EMSCRIPTEN__
        renderer_ = WebGlRenderer::Create();
#else
        renderer_ = SdlRenderer::CreateForWindow(*window_);
#endif
        if (!renderer_) return false;
        input_->AttachWindow(window_.get());
        window_->SetKeepScreenOn(true);
        // The sound device opens once the first picture is on screen (Step): until then a
        // stand-in keeps the books, so opening it costs the start nothing.
        auto deferred = std::make_unique<DeferredAudio>();
        deferredAudio_ = deferred.get();
        audio_ = std::move(deferred);
        auto clock = std::make_unique<RealClock>();
        realClock_ = clock.get();
        // Frames sleep on purpose while nothing moves; game time must keep up with the wall.
        realClock_->SetMaxDelta(std::max(0.1, options_.idleSeconds + 0.1));
        engine_ = std::make_unique<Engine>(std::move(clock));
    } else {
#ifdef __EMSCRIPTEN__
        // A page always has its canvas; headless runs belong to the desktop build.
        renderer_ = WebGlRenderer::Create();
        if (!renderer_) return false;
#else
        if (options_.offscreen) renderer_ = SdlRenderer::CreateOffscreen({options_.width, options_.height});
        if (!renderer_) {
            renderer_ = std::make_unique<NullRenderer>(Vec2i{options_.width, options_.height});
            noPixels_ = true;
        }
#endif
        AudioOptions silent;
        silent.silent = true;
        audio_ = CreateAudioDevice(silent);
        engine_ = std::make_unique<Engine>(std::make_unique<ManualClock>(1.0 / 60.0));
        // Headless runs draw only when a picture is wanted.
        drawEveryFrame = false;
    }
    sprites_ = std::make_unique<SpriteLibrary>(*renderer_);
    world_ = std::make_unique<WorldDrawer>(*renderer_, *sprites_);
    ui_ = std::make_unique<UIDrawer>(*renderer_, sprites_.get());
    if (!options_.headless) {
        fingerprint_ = std::make_unique<FrameFingerprint>(*renderer_);
        fingerprintWorld_ = std::make_unique<WorldDrawer>(*fingerprint_, *sprites_);
        fingerprintUi_ = std::make_unique<UIDrawer>(*fingerprint_, sprites_.get());
    }
    EventSystem::Reset();
    Vec2i out = renderer_->OutputSize();
    Camera::SetScreenSize({static_cast<float>(out.x), static_cast<float>(out.y)});
    PlatformContext::renderer = renderer_.get();
    PlatformContext::audio = audio_.get();
    PlatformContext::sprites = sprites_.get();
    PlatformContext::input = input_.get();
    PlatformContext::window = window_.get();
    PlatformContext::headless = options_.headless;
    PlatformContext::frames = &frames_;
    engine_->pollInput = [this] { GatherInput(); };
#ifdef __EMSCRIPTEN__
    // A page that is hidden may be closed or reloaded without another frame: the game goes to
    // the background at once, as a phone app does when it leaves the screen, and what it saves
    // reaches IndexedDB.
    pageHidden_ = web::PageEvents::OnHidden.Subscribe([this] {
        SetInBackground(true);
        SaveSystem::Flush();
        MainThread::RunPending();
        web::PersistNow();
    });
#endif
    engine_->draw = [this] {
        drewThisFrame_ = false;
        if (!drawEveryFrame) return;
        if (fingerprint_ && drawOnDemand) {
            DrawIfChanged();
        } else {
            Draw();
            drewThisFrame_ = true;
        }
    };
    TLOG_INFO("host: " << (options_.headless ? "headless" : "window") << ", renderer " << renderer_->Name()
                       << ", audio " << audio_->Name() << ", " << out.x << "x" << out.y);
    return true;
}

void Host::GatherInput() {
    input_->BeginFrame();
    const InputFrame& f = input_->Frame();
    tessera::Input::BeginFrame();
    if (f.pointerPressed && !f.pointerHeld) {
        // A quick tap inside one frame: both edges show this frame.
        tessera::Input::SetPointer(f.pointerPosition, true);
        tessera::Input::SetPointer(f.pointerPosition, false);
    } else {
        tessera::Input::SetPointer(f.pointerPosition, f.pointerHeld);
    }
    if (f.backPressed && !DevConsoleOverlay::CloseAnyOpen()) tessera::Input::PressBack();
    if (!f.textInput.empty()) tessera::Input::AddText(f.textInput);
    if (f.backspaceCount) tessera::Input::PressBackspace();
    if (f.enterCount) tessera::Input::PressEnter();
    if (f.leftCount) tessera::Input::PressLeft();
    if (f.rightCount) tessera::Input::PressRight();
    Vec2i out = renderer_->OutputSize();
    Camera::SetScreenSize({static_cast<float>(out.x), static_cast<float>(out.y)});
    // The app's life: minimised, or the focus gone to another app, means sent to the background
    // (on a desktop the player leaves by switching windows as often as by minimising); it comes
    // back when it is neither. wasMinimized_ records "in the background".
    const bool away = f.isMinimized || !f.hasFocus;
    if (away != wasMinimized_) SetInBackground(away);
    if (f.focusLost) Scene::Current().BroadcastApplicationFocus(false);
    if (f.focusGained) Scene::Current().BroadcastApplicationFocus(true);
    if (f.quitRequested) Engine::RequestQuit();
    // The UI sees the pointer first and claims presses that start on it.
    EventSystem::Process();
    if (afterInput) afterInput();
}

void Host::SetInBackground(bool away) {
    if (away == wasMinimized_) return;
    wasMinimized_ = away;
    PlatformContext::inBackground = away;
    Time::SetAppInBackground(away);
    Scene::Current().BroadcastApplicationPause(away);
}

void Host::Draw() {
    Camera* cam = Camera::Main();
    renderer_->BeginFrame(cam ? cam->backgroundColor : Color::FromHex(0x1B2338));
    if (cam) world_->Draw(*cam);
    ui_->Draw();
    if (drawOverlay) drawOverlay(*renderer_);
    renderer_->EndFrame();
}

bool Host::Frames::ReadFrame(Image& out) {
    // No target to read from: drawing a whole frame (every text measured) would be for nothing.
    if (host_.noPixels_ || !host_.renderer_) return false;
    if (!host_.drawEveryFrame) host_.Draw();
    return host_.renderer_->ReadPixels(out);
}

void Host::DrawIfChanged() {
    const InputFrame& f = input_->Frame();
    if (f.resized || f.exposed || f.restored || f.focusGained) mustDraw_ = true;
    Camera* cam = Camera::Main();
    fingerprint_->BeginFrame(cam ? cam->backgroundColor : Color::FromHex(0x1B2338));
    if (cam) fingerprintWorld_->Draw(*cam);
    fingerprintUi_->Draw();
    if (drawOverlay) drawOverlay(*fingerprint_);
    const uint64_t print = fingerprint_->Value();
    if (!mustDraw_ && print == shownFingerprint_) return;
    Draw();
    shownFingerprint_ = print;
    mustDraw_ = false;
    drewThisFrame_ = true;
    ++framesDrawn_;
}

double Host::IdleWait() {
    // Full rate while the player acts, anything animates to an end, a routine runs frame by
    // frame or the picture changed without ambient motion to blame, and for a moment after.
    constexpr double kLingerSeconds = 0.5;
    const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    const InputFrame& f = input_->Frame();
    bool finite = false, looping = false;
    Tweens::Playing(finite, looping);
    const Routines::Wake wake = Routines::NextWake();
    // A routine that waits frame by frame may only be polling (for a sign-in, say): it gets
    // frames at the ambient rate, and full rate once the picture changes.
    const bool lively = f.events > 0 || f.pointerHeld || finite || (drewThisFrame_ && !looping) ||
                        MainThread::HasPending();
    if (lively) livelyAt_ = now;
    if (now - livelyAt_ < kLingerSeconds) return 0;
    double wait = looping && options_.ambientFps > 0 ? 1.0 / options_.ambientFps : options_.idleSeconds;
    if (wake.polls) wait = std::min(wait, 0.1);
    if (wake.nextFrame && options_.ambientFps > 0) wait = std::min(wait, 1.0 / options_.ambientFps);
    const float scale = Time::timeScale();
    auto untilGameTime = [&](double at) {
        if (at >= 0 && scale > 0) wait = std::min(wait, (at - Time::time()) / scale);
    };
    untilGameTime(wake.gameTime);
    untilGameTime(Scene::Current().NextDelayedDestroy());
    if (wake.realTime >= 0) wait = std::min(wait, wake.realTime - Time::realtimeSinceStartup());
    return std::max(0.0, wait);
}

void Host::Step() {
    // Headless runs step a manual clock far faster than real time; letting the storage worker
    // finish first keeps a saved game, profile load, remote-configuration fetch or backend answer from arriving a
    // different number of frames late on every run (scripts, bots and tests then replay exactly).
    if (options_.headless) {
        SaveSystem::Flush();
        Services::RemoteConfig().WaitForFetch();
        Services::WaitForNetwork();
    }
    Storage::RetryWrites();
    if (StopSignals::Received() && !Engine::QuitRequested()) {
        TLOG_INFO("host: asked to stop; quitting as when the window closes");
        Engine::RequestQuit();
    }
    if (options_.headless && options_.maxGameTime > 0 && !timedOut_ &&
        Time::realtimeSinceStartup() >= options_.maxGameTime) {
        TLOG_ERROR("headless run stopped: it reached its limit of " << options_.maxGameTime
                                                                    << " s of game time (--max-game-time)");
        timedOut_ = true;
        Engine::RequestQuit();
        return;
    }
    // The ad client's reports (from its own thread) are due by this frame's real time.
    Services::Ads().Pump(Time::realtimeSinceStartup(), options_.headless);
    const auto started = frameTimed ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{};
    const double startedCpu = frameTimed ? ThreadCpuMicros() : 0;
    engine_->Step();
    ++framesStepped_;
    if (SceneLoading::Pending()) LoadRequestedScene();
    if (audio_) audio_->Update(Time::unscaledDeltaTime());
    if (frameTimed) {
        frameTimed(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count(),
                   ThreadCpuMicros() - startedCpu);
    }
    if (deferredAudio_ && !deferredAudio_->IsOpen() && (drewThisFrame_ || !drawEveryFrame)) {
        TLOG_DEBUG("host: first frame on screen");
        deferredAudio_->Open(CreateAudioDevice());
    }
}

void Host::RunFrames(int frames) {
    for (int i = 0; i < frames && !Engine::QuitRequested(); ++i) Step();
}

void Host::RunUntilQuit() {
#ifdef __EMSCRIPTEN__
    // The browser's frames drive the loop: one step per animation frame. This call never returns:
    // the page keeps running the host (which lives on the heap) after the stack below it is gone.
    emscripten_set_main_loop_arg([](void* self) { static_cast<Host*>(self)->BrowserFrame(); }, this, 0, 1);
#endif
    FramePacer pacer(Engine::TargetFrameRate());
    const bool onDemand = window_ && drawOnDemand && drawEveryFrame;
    // A job posted by a worker wakes the window's wait for events.
    struct WindowWaker final : MainThread::Waker {
        void Wake() override { Window::Wake(); }
    };
    static WindowWaker windowWaker;
    if (onDemand) MainThread::SetWaker(&windowWaker);
    while (!Engine::QuitRequested()) {
        if (pacer.TargetFps() != Engine::TargetFrameRate()) pacer.SetTargetFps(Engine::TargetFrameRate());
        Step();
        const double wait = onDemand ? IdleWait() : 0;
        if (wait <= 0) {
            pacer.Wait();
        } else {
            Window::WaitForEvent(wait);
            pacer.Reset();
        }
    }
    if (onDemand) MainThread::SetWaker(nullptr);
}

SDL_Window* Host::SdlWindow() const { return window_ ? window_->sdlWindow() : nullptr; }

void Host::LoadRequestedScene() {
    const std::optional<std::string> name = SceneLoading::Take();
    if (!name) return;
    TLOG_INFO("scene: loading " << *name);
    Scene::Current().Unload();
    // What the scene that went wrote (the game in progress, the profile) reaches the store
    // before the new scene reads it back.
    SaveSystem::Flush();
    if (!BuildScene(*name, *this)) {
        TLOG_ERROR("scene: no scene '" << *name << "'; loading '" << kDefaultScene << "' instead");
        BuildScene(kDefaultScene, *this);
    }
    SceneLoading::CountLoad();
    mustDraw_ = true;
}

#ifdef __EMSCRIPTEN__
void Host::BrowserFrame() {
    if (!Engine::QuitRequested()) {
        Step();
        return;
    }
    // The game quit (a scenario ended): what it saves on leaving reaches the store, and the page
    // keeps its last picture.
    emscripten_cancel_main_loop();
    Quit();
    web::PersistNow();
    TLOG_INFO("ran " << Time::frameCount() << " frames");
}
#endif

void Host::Quit() {
    Scene::Current().BroadcastApplicationQuit();
    SaveSystem::Flush();
    MainThread::RunPending();
}

bool Host::SaveScreenshot(const std::string& path) {
    Draw();
    return renderer_->SaveScreenshot(path);
}

}  // namespace tessera
