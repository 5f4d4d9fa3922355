#pragma once
// The whole app on the "game" scene, driven by scenario scripts, with the sound effects it plays
// recorded (the scene's own player still plays them, silently).
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "board/grid_unit.h"
#include "board/pentomino_unit.h"
#include "config/game_config_manager.h"
#include "game/game_manager.h"
#include "game/power_up_events.h"
#include "support/analytics_recorder.h"
#include "support/app_harness.h"
#include "support/wired_stand_ins.h"
#include "supply/drop_landing.h"
#include "supply/pentomino_bar.h"
#include "supply/pentomino_holder.h"

namespace tessera::testing {

class GameScenarioTest : public AppHarness {
protected:
    void SetUp() override {
        sceneName = "game";
        AppHarness::SetUp();
        soundRecorder.Install();
    }
    void TearDown() override {
        AppHarness::TearDown();
        GameConfigManager::SetInstanceForTests(nullptr);
    }

    GameManager* Game() const { return GameManager::Instance(); }
    DropLanding* Landing() const {
        GameManager* gm = Game();
        return gm ? gm->GetObject()->GetComponent<DropLanding>() : nullptr;
    }
    pentominoBar* Bar() const { return pentominoBar::Instance(); }
    PentominoHolder* HolderInSlot(int slot) const {
        for (PentominoHolder* h : Bar()->Holders()) {
            if (h->slotIndex == slot) return h;
        }
        return nullptr;
    }
    // Selects a power-up as its button would and returns the single-square holder that takes its
    // place in the bar (null when none appeared).
    PentominoHolder* SelectPowerUp(PowerUpType type) {
        PowerUpEvents::PowerUpSelected.Raise(type);
        RunScript("frames 2\n");
        for (PentominoHolder* h : Scene::Current().FindAll<PentominoHolder>()) {
            if (h->IsPowerup()) return h;
        }
        return nullptr;
    }
    int Count(const std::string& sound) const {
        int n = 0;
        for (const std::string& s : sounds) n += s == sound;
        return n;
    }
    // A script of tests/scenarios without its screenshot lines.
    static std::string ScriptFile(const std::string& name) {
        std::ifstream in(std::string(TESSERA_TESTS_DIR) + "/scenarios/" + name);
        std::string line, text;
        while (std::getline(in, line)) {
            if (line.rfind("screenshot", 0) != 0) text += line + "\n";
        }
        return text;
    }
    std::vector<std::string> Board() const {
        std::vector<std::string> rows;
        for (const auto& row : Game()->gridUnitList()) {
            std::string s;
            for (const Ref<GridUnit>& cell : row) {
                const PentominoUnit* u = cell ? cell->Occupant() : nullptr;
                s += u ? static_cast<char>('0' + static_cast<int>(u->PentominoUnitColor)) : '.';
            }
            rows.push_back(s);
        }
        return rows;
    }

    SoundRecorder soundRecorder;
    std::vector<std::string>& sounds = soundRecorder.sounds;
};

// A scenario test that steers hooks of its own after every boot. A restarted app fills the hooks
// afresh, so AfterBoot runs after the first boot and after each RestartApp, and nothing of the
// test's wraps a hook twice. The in-game tutorial is kept out of these games.
class HookedScenarioTest : public GameScenarioTest {
protected:
    void SetUp() override {
        GameScenarioTest::SetUp();
        AfterBoot();
    }
    void RestartApp() {
        Restart();
        AfterBoot();
    }
    virtual void AfterBoot() {}

    // Records every analytics event as "name key=value ..." in `events` (and passes it on).
    void RecordAnalytics() {
        events.clear();
        recorder.emplace(
            [this](const std::string& e, const testing::LoggedParams& p) {
                std::string line = e;
                for (const auto& [k, v] : p) line += " " + k + "=" + v;
                events.push_back(line);
            },
            true);
    }
    std::vector<std::string> events;
    std::optional<testing::AnalyticsRecorder> recorder;

    // Runs the rest of the test on the built-in configuration with some remote values changed
    // (the fixture's TearDown puts the real one back).
    void UseConfig(const std::function<void(RemoteConfig&)>& edit) {
        GameConfig config = GameConfigManager::BuiltInGameConfig();
        edit(config.remoteConfig);
        GameConfigManager::SetInstanceForTests(std::make_unique<GameConfigManager>(config));
    }
    void TearDown() override {
        GameConfigManager::SetInstanceForTests(nullptr);
        GameScenarioTest::TearDown();
    }
};

// "board" fixture arguments from a function of (row, column) to a cell character.
inline std::string BoardArgs(const std::function<char(int, int)>& at) {
    std::string s = "board";
    for (int r = 0; r < 10; ++r) {
        s += ' ';
        for (int c = 0; c < 10; ++c) s += at(r, c);
    }
    return s + "\n";
}

}  // namespace tessera::testing
