#pragma once
// A fresh world for each test: empty scene, no routines or tweens, time at zero, 60 frames a
// second on a manual clock.
#include <gtest/gtest.h>

#include <memory>

#include "game/tutorial_progress.h"
#include "platform/engine.h"
#include "platform/main_thread.h"
#include "platform/time.h"

namespace tessera::testing {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::ResetWorld();
        MainThread::Clear();
        Time::ResetForTests();
        engine = std::make_unique<Engine>(std::make_unique<ManualClock>(1.0 / 60.0));
        // Games built in a test are plain games; tutorial tests choose their progress.
        TutorialProgress::Get().UseForTests(TutorialProgress::AllSteps());
    }
    void TearDown() override {
        Engine::ResetWorld();
        MainThread::Clear();
    }
    void Frames(int n) { engine->Run(n); }
    void Seconds(double s) { engine->Run(static_cast<int>(s * 60.0 + 0.5)); }

    std::unique_ptr<Engine> engine;
};

}  // namespace tessera::testing
