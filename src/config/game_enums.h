#pragma once
// The game's states and modes, shared by every subsystem that reacts to a game.
#include <cstdint>

#include "platform/enum_util.h"

namespace tessera {

enum class GameState : int32_t {
    none = 0,
    Prepare = 1,
    Playing = 2,
    Paused = 3,
    PreOutOfMovesWaitForRevive = 4,
    PreGameOverWaitForRevive = 5,
    GameOver = 6,
};

TESSERA_ENUM_NAMES(GameState, {GameState::none, "none"}, {GameState::Prepare, "Prepare"},
                   {GameState::Playing, "Playing"}, {GameState::Paused, "Paused"},
                   {GameState::PreOutOfMovesWaitForRevive, "PreOutOfMovesWaitForRevive"},
                   {GameState::PreGameOverWaitForRevive, "PreGameOverWaitForRevive"},
                   {GameState::GameOver, "GameOver"})

// The mode's name is used as text in stored keys and analytics parameters.
enum class GameMode : int32_t {
    Match3 = 0,
    MatchLine = 1,
    None = 2,
};

TESSERA_ENUM_NAMES(GameMode, {GameMode::Match3, "Match3"}, {GameMode::MatchLine, "MatchLine"},
                   {GameMode::None, "None"})

}  // namespace tessera
