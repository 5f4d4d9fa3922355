#pragma once
// What a game reports as it is played: each payload carries everything a listener needs, so no
// listener reads the controller's live state to learn the context of the moment it was raised
// (by the time a listener acts, the player may have gone home and the mode be gone).
#include <cstdint>

#include "config/game_enums.h"
#include "game/rotate_enums.h"
#include "platform/math.h"

namespace tessera {

// A game's new board has been revealed and loaded (its tutorial or its saved game).
struct GridSpawned {
    GameMode mode = GameMode::None;
    uint32_t game = 0;
};

// A game has run out of moves: the out-of-moves sequence begins, before any revive (a revived
// game that runs out again reports again).
struct OutOfMoves {
    GameMode mode = GameMode::None;
    uint32_t game = 0;
};

// Every square of a drop is on the board.
struct PieceLanded {
    GameMode mode = GameMode::None;
    int32_t squares = 0;
    Vec3 position{};        // the cell the last square landed on
    uint32_t game = 0;      // GameManager::GameNumber() of the game it happened in
    bool tutorial = false;  // a tutorial step's drop: it scores nothing
};

// A drop completed a clear; its squares start going.
struct Cleared {
    GameMode mode = GameMode::None;
    int32_t squares = 0;
    Vec3 origin{};          // where the points start: the dropped square that took part, else the first cleared one
    uint32_t game = 0;
    bool tutorial = false;
};

// The board was found empty after a drop's clear (the all-clear bonus). Raised only while the
// game that emptied it is still the controller's game.
struct GridEmptied {
    GameMode mode = GameMode::None;
    uint32_t game = 0;
};

// A rotation token reached the rotate button. Tokens still flying when another game starts
// belong to the game they were earned in and do not count in the new one.
struct RotateCollected {
    ROTATE_SOURCE_TYPE source = ROTATE_SOURCE_TYPE::UNKOUWN;
    uint32_t game = 0;
};

// A new game is being set up (GameManager::Reset): the bar, the rotation button and the
// power-ups forget the last game.
struct GameReset {
    GameMode mode = GameMode::None;
    uint32_t game = 0;  // the new game's number
};

// The squares of a clear (a drop's or a power-up's) have been removed: the moment of the jolt
// and the cheer.
struct SquaresRemoved {
    GameMode mode = GameMode::None;
    int32_t squares = 0;
    uint32_t game = 0;
};

}  // namespace tessera

namespace tessera {

// A game has been prepared (state Prepare): a new one from a mode button, or a restart or retry.
// The leaderboard ranks of the mode are refreshed for a new one; a restart gets a fresh in-game
// screen.
struct GamePrepared {
    GameMode mode = GameMode::None;
    uint32_t game = 0;
    bool restart = false;
};

// The game in progress of `mode` was written to its record, or its record was deleted (the
// game-in-progress reminders follow both).
struct GameSaved {
    GameMode mode = GameMode::None;
};
struct GameSaveCleared {
    GameMode mode = GameMode::None;
};

}  // namespace tessera
