/*
 * Advances the game one frame at a time by driving the global time, scene, routines and tweens in
 * a fixed order, with the host's hooks called in between.
 */
#include "platform/engine.h"

#include "platform/main_thread.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/scene_loading.h"
#include "platform/tween.h"

namespace tessera {

Engine::Engine(std::unique_ptr<Clock> clock) : clock_(std::move(clock)) {
    // A null clock is replaced here, so Step and GetClock can dereference clock_ unchecked.
    if (!clock_) clock_ = std::make_unique<ManualClock>();
}

Engine::~Engine() = default;

void Engine::Step() {
    // Time goes first because the tween update below reads this frame's deltas from it.
    Time::BeginFrame(clock_->NextDelta());
    MainThread::RunPending();
    if (pollInput) pollInput();
    Scene& scene = Scene::Current();
    scene.RunStarts();
    scene.RunUpdates();
    Routines::ResumeTimed();
    Tweens::Update(Time::deltaTime(), Time::unscaledDeltaTime());
    scene.RunLateUpdates();
    if (draw) draw();
    Routines::ResumeEndOfFrame();
    scene.FlushDestroys();
    Routines::Sweep();
}

void Engine::Run(int frames) {
    for (int i = 0; i < frames; ++i) Step();
}

void Engine::ResetWorld() {
    SceneLoading::Take();
    Routines::Reset();
    Tweens::Reset();
    Scene::Current().Clear();
    // Repeated to drop any routines or tweens started while the scene was being cleared.
    Routines::Reset();
    Tweens::Reset();
}

}  // namespace tessera
