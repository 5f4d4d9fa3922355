#pragma once
// Runs the rest of a test on the configuration in force with its tuning changed: the next Reset
// of the controller reads it (GameManager::ReadTuning at once). The fixtures put the shipped
// configuration back when they tear down.
#include <functional>
#include <memory>

#include "config/game_config_manager.h"
#include "config/game_tuning.h"

namespace tessera::testing {

inline void UseTuning(const std::function<void(GameTuning&)>& edit) {
    GameConfig config = GameConfigManager::Instance().Config();
    GameTuning tuning = GameConfigManager::Instance().Tuning();
    edit(tuning);
    GameConfigManager::SetInstanceForTests(std::make_unique<GameConfigManager>(std::move(config), tuning));
}

}  // namespace tessera::testing
