#pragma once
// Counts the out-of-moves sequences that start: the controller's state entering
// PreOutOfMovesWaitForRevive.
#include "game/game_manager.h"
#include "platform/event.h"

namespace tessera::testing {

class OutOfMovesCounter {
public:
    OutOfMovesCounter()
        : sub_(GameManager::GameStateChanged.Subscribe([this](GameState now, GameState) {
              if (now == GameState::PreOutOfMovesWaitForRevive) ++count;
          })) {}

    int count = 0;

private:
    Subscription sub_;
};

}  // namespace tessera::testing
