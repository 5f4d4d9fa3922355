#pragma once
// Boots the whole app headless for a test: a temporary data folder, the store, the host with a
// manual 1/60 s clock and no drawing, and a scene. Tests step frames, drive the pointer and run
// scenario scripts exactly as `tessera --headless --script` would.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/host.h"
#include "app/scenario.h"
#include "app/scenes.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/main_thread.h"
#include "platform/object.h"
#include "platform/services/desktop_ad_network.h"
#include "platform/services/services.h"
#include "platform/storage/save_system.h"
#include "platform/storage/store.h"
#include "platform/time.h"
#include "platform/wall_clock.h"
#include "game/tutorial_progress.h"

namespace tessera::testing {

class AppHarness : public ::testing::Test {
protected:
    // The scene to boot; a test fixture may override it before SetUp runs.
    std::string sceneName = kDefaultScene;
    // The window in pixels.
    int screenWidth = 1080;
    int screenHeight = 1920;
    // A fresh player meets the tutorials; other tests play plain games (every tutorial counts
    // as done).
    bool withTutorials = false;
    // Draw into an offscreen target (pictures, screen captures) instead of drawing nothing.
    bool offscreen = false;
    // The ad network of the run. Tests play without videos (no fill), as a player offline
    // would, unless a fixture asks for them.
    DesktopAdNetwork::Options adNetwork = [] {
        DesktopAdNetwork::Options o;
        o.fill = AdFill::nofill;
        return o;
    }();

    // Every test starts on the same date and time, so what depends on the calendar replays
    // exactly; a restart goes on from the time the clock showed.
    static WallClock::time_point TestEpoch() { return WallClock::time_point(std::chrono::seconds(1797000000)); }

    void SetUp() override {
        char pattern[] = "/tmp/tessera-test-XXXXXX";
        char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        dataDir = made;
        wallClockAtBoot = TestEpoch();
        Boot();
    }
    void TearDown() override {
        Shutdown();
        WallClock::UseSystem();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    // Starts the app on the current data folder (also used to "restart" within a test).
    void Boot() {
        Engine::ResetWorld();
        Engine::ClearQuit();
        MainThread::Clear();
        Time::ResetForTests();
        WallClock::StartManual(wallClockAtBoot);
        Input::Reset();
        ASSERT_TRUE(Storage::Open(dataDir));
        TutorialProgress::Get().Load();
        if (!withTutorials) TutorialProgress::Get().SkipAll();
        Services::SetAds(std::make_shared<DesktopAdNetwork>(adNetwork));
        HostOptions options;
        options.headless = true;
        options.width = screenWidth;
        options.height = screenHeight;
        options.offscreen = offscreen;
        host = std::make_unique<Host>(options);
        ASSERT_TRUE(host->Init());
        ASSERT_TRUE(BuildScene(sceneName, *host));
    }
    void Shutdown() {
        host.reset();
        Services::SetAds(nullptr);
        SaveSystem::Flush();
        MainThread::RunPending();
        // The reminder schedule belongs to this data folder's store.
        Services::SetNotifications(nullptr);
        Storage::Close();
        MainThread::Clear();
    }
    void Restart() {
        wallClockAtBoot = WallClock::Now();
        Shutdown();
        Boot();
    }

    void Frames(int n) { host->RunFrames(n); }
    void Seconds(double s) { host->RunFrames(static_cast<int>(s * 60.0 + 0.5)); }

    // Runs a script to its end (or maxFrames) and returns its dumps, oldest first.
    std::vector<nlohmann::json> RunScript(const std::string& text, int maxFrames = 60 * 600) {
        std::vector<nlohmann::json> dumps;
        auto* driver = Object::Create("ScenarioDriver")->AddComponent<ScenarioDriver>();
        driver->dumpSink = [&dumps](const nlohmann::json& j) { dumps.push_back(j); };
        driver->quitAtEnd = false;
        driver->LoadText(text);
        Ref<ScenarioDriver> ref = driver;
        for (int i = 0; i < maxFrames && ref && !ref->Finished(); ++i) host->Step();
        EXPECT_TRUE(ref && ref->Finished()) << "script did not finish in " << maxFrames << " frames";
        if (ref) {
            EXPECT_EQ(ref->Errors(), 0) << "script reported errors";
            Object::Destroy(ref->GetObject());
        }
        return dumps;
    }

    std::string dataDir;
    std::unique_ptr<Host> host;
    WallClock::time_point wallClockAtBoot;
};

}  // namespace tessera::testing
