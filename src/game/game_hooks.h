#pragma once
// GameHooks: stand-ins that tests set to watch a call of the game controller instead of letting
// it do its work.
//
// Main thread only. Tests call GameHooks::Reset() to start from an empty set.
#include <functional>

namespace tessera {

struct GameHooks {
    static GameHooks& Get();
    // Every entry back to empty.
    static void Reset();

    // Stand-ins for tests that only watch the call: when set, LoadFromSaveState,
    // SaveGamePlayState, ClearGamePlaySave, PlayerController_PlayerDied and CheckGetPoint call
    // these instead of doing their work.
    std::function<void()> loadSavedGame;
    std::function<void(bool paused)> saveGame;
    std::function<void()> clearSave;
    std::function<void()> playerDied;
    std::function<void()> checkGetPoint;
};

}  // namespace tessera
