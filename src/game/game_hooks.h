#pragma once
// GameHooks: how the game controller, the bar and the power-ups reach the tutorial, which comes
// after them in the include order. The tutorial fills these entries when it starts; an entry left
// empty answers the safe default named beside it.
//
// Main thread only. Tests call GameHooks::Reset() to start from an empty set.
#include <cstdint>
#include <functional>
#include <vector>

#include "board/grid_unit_data.h"
#include "config/game_enums.h"
#include "game/tutorial_enums.h"
#include "platform/math.h"

namespace tessera {

struct GameHooks {
    static GameHooks& Get();
    // Every entry back to empty.
    static void Reset();

    // The in-game tutorial of this mode has not been completed yet (empty: false).
    std::function<bool(GameMode)> isTutPending;
    // Starts the in-game tutorial (its state becomes Tut1).
    std::function<void()> startTutorial;

    // The running step's data (TutorialData): the cells the piece must cover with their colours
    // (targetGirdUnitData), the piece's shape codes (holderPentoUnit) and its required turn
    // (rotatePosition). Empty entries: no cells, shape 0, turn 0.
    std::function<std::vector<PentoUnitData>()> tutorialTargetCells;
    std::function<std::vector<int32_t>()> tutorialHolderShape;
    std::function<int32_t()> tutorialRotatePosition;
    // Tutorial states (empty: none) and the rotate sub-step's setter.
    std::function<TUTState()> tutorialState;
    std::function<ROTATE_TUTState()> rotateTutorialState;
    std::function<void(ROTATE_TUTState)> setRotateTutorialState;
    // The tutorial's hand: shown again after a refused drop, hidden when a drag starts, put on a
    // holder for the rotate step.
    std::function<void()> showTutorialPointer;
    std::function<void()> hideTutorialAnimation;
    std::function<void(Vec3 position)> placeTutorialPointer;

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
