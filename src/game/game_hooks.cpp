/*
 * Keeps the one shared set of hooks, which Reset empties in place.
 */
#include "game/game_hooks.h"

namespace tessera {

GameHooks& GameHooks::Get() {
    static GameHooks hooks;
    return hooks;
}

void GameHooks::Reset() { Get() = GameHooks{}; }

}  // namespace tessera
