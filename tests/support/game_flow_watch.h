#pragma once
// A refused change of game state is a fault of whoever asked for it, so the test program fails
// the test in which one happens. A test that asks for refused moves on purpose holds an
// ExpectRefusedTransitions while it does, and reads what was refused from it.
#include <vector>

#include "game/game_flow.h"
#include "game/game_manager.h"
#include "game/screen_shown.h"

namespace tessera::testing {

class ExpectRefusedTransitions {
public:
    ExpectRefusedTransitions();
    ~ExpectRefusedTransitions();
    ExpectRefusedTransitions(const ExpectRefusedTransitions&) = delete;
    ExpectRefusedTransitions& operator=(const ExpectRefusedTransitions&) = delete;

    const std::vector<TransitionRefused>& Refused() const { return refused_; }
    void Clear() { refused_.clear(); }

    // The innermost one alive, or null.
    static ExpectRefusedTransitions* Current();

private:
    friend class RefusedTransitionWatch;
    std::vector<TransitionRefused> refused_;
    ExpectRefusedTransitions* outer_ = nullptr;
};

// Ends the game in play as the game does: out of moves, then over (from the out-of-moves states
// it goes straight to the end).
inline void EndTheGame(GameManager& gm) {
    if (gm.GetGameState() == GameState::Playing) gm.SetGameState(GameState::PreOutOfMovesWaitForRevive);
    gm.SetGameState(GameState::GameOver);
}

// Puts the controller in `mode` the way a player gets there: home for None; otherwise home and
// the mode's button (PrepareGameMode), so the game of that mode waits to be started.
inline void EnterMode(GameManager& gm, GameMode mode) {
    gm.OnScreenShown(ScreenShown{.home = true});
    if (mode != GameMode::None) gm.PrepareGameMode(mode);
}

}  // namespace tessera::testing
