#pragma once
// The whole app on the game scene with the in-game screens and dialogs, plus the few steps the
// in-game tests share: a configuration with revives, a game that has scored, running out of
// moves, the open revive dialog, and polling with a deadline.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "config/game_config_manager.h"
#include "economy/coin_manager.h"
#include "platform/audio/silent_audio.h"
#include "platform/platform_context.h"
#include "platform/ui/ui.h"
#include "scenarios/game_scenario_fixture.h"
#include "shell/dialog_manager.h"
#include "shell/ingame/revive_dialog.h"
#include "shell/screen_manager.h"

namespace tessera::testing {

class InGameTest : public GameScenarioTest {
protected:
    void TearDown() override {
        GameConfigManager::SetInstanceForTests(nullptr);
        GameScenarioTest::TearDown();
    }

    // Replaces the remote values for the games started from now on.
    void UseConfig(const std::function<void(RemoteConfig&)>& edit) {
        GameConfig config = GameConfigManager::BuiltInGameConfig();
        edit(config.remoteConfig);
        GameConfigManager::SetInstanceForTests(std::make_unique<GameConfigManager>(config));
    }
    // One revive offered to any score, for `cost` coins.
    void UseReviveConfig(int64_t cost = 100, int64_t revives = 1) {
        UseConfig([&](RemoteConfig& r) {
            r.MaxReviveCount = revives;
            r.ReviveCoinCost = cost;
            r.ReviveScoreConfig = {0, 0};
            r.AutoGameOver = false;
        });
    }

    // A game of `mode` with its board shown.
    void StartGame(const std::string& mode) { RunScript("mode " + mode + "\nwait 2.5\n"); }

    // The out-of-moves sequence; true once the revive dialog is open.
    bool RunOutOfMovesToRevive() {
        Game()->PlayerController_PlayerDied();
        return RunUntil([this] { return Revive() != nullptr; }, 3);
    }

    void SetCoins(int32_t coins) {
        CoinManager* cm = CoinManager::Instance();
        ASSERT_NE(cm, nullptr);
        if (cm->Coins() > coins) cm->RemoveCoins(cm->Coins() - coins, "test");
        if (cm->Coins() < coins) cm->AddCoins(coins - cm->Coins(), "test");
        ASSERT_EQ(cm->Coins(), coins);
    }
    int32_t Coins() const { return CoinManager::Instance() ? CoinManager::Instance()->Coins() : -1; }

    DialogManager* Dialogs() const { return DialogManager::Instance(); }
    bool Showing(DIALOGS id) const { return Dialogs() && Dialogs()->IsShowingDialog(id); }
    SCREENS Screen() const {
        ScreenManager* sm = ScreenManager::Instance();
        auto current = sm ? sm->CurrentScreenDataObject() : std::nullopt;
        return current ? current->sCREEN : SCREENS::NONE;
    }
    ReviveDialog* Revive() const {
        for (ReviveDialog* d : Scene::Current().FindAll<ReviveDialog>(false)) {
            if (!d->GetObject()->IsDestroyQueued()) return d;
        }
        return nullptr;
    }
    // Copies of the sound effect the (silent) device was asked to play.
    static int Heard(const std::string& sfx) {
        auto* device = dynamic_cast<SilentAudio*>(PlatformContext::audio);
        if (!device) return 0;
        const std::string file = "/" + sfx + ".wav";
        int n = 0;
        for (const auto& r : device->History()) {
            n += r.path.size() >= file.size() && r.path.compare(r.path.size() - file.size(), file.size(), file) == 0;
        }
        return n;
    }
    // The active UI object of that name (the top-most), or null.
    static Object* UI(const std::string& name) { return FindUIObjectByName(name); }

    // Steps frames until `done` or `seconds` run out; true when done.
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }
    // The game-over sequence ran to its end and the game-over screen is up.
    bool RunUntilGameOverScreen(double seconds = 8) {
        return RunUntil([this] { return Game()->GetGameState() == GameState::GameOver && Screen() == SCREENS::GAMEOVER; },
                        seconds);
    }
};

}  // namespace tessera::testing
