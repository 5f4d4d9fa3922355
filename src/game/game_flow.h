#pragma once
// GameFlow: the game's states, the moves between them and the routines that make those moves.
// It lives inside GameManager (one per controller) and keeps the controller's GameState: every
// change of state is a row of Table(), taken by one operation of the controller.
//
//   from                                   to                          step
//   any but Playing                        Prepare                     PrepareGameMode
//   any                                    Prepare                     PrepareReStart
//   any but Playing                        Playing                     StartGame (the start routine)
//   Playing                                Paused                      PauseGame
//   Paused                                 Playing                     UnPauseGame
//   Playing                                PreOutOfMovesWaitForRevive  PlayerDied (nothing fits)
//   PreOutOfMovesWaitForRevive             PreGameOverWaitForRevive    OfferRevive
//   PreGameOverWaitForRevive               Playing                     PlayerRevive (the board stays)
//   PreOutOfMoves..., PreGameOver...       GameOver                    GameOver
//   any                                    none                        MainMenu
//
// A move that no row allows is refused: the state stays, an error line names the move, and
// OnTransitionRefused is raised (the test program fails the test that caused it). Setting the
// state it already has is no move at all: nothing happens and nothing is raised.
#include <cstdint>
#include <optional>
#include <span>

#include "config/game_enums.h"
#include "platform/enum_util.h"
#include "platform/event.h"
#include "platform/routine.h"

namespace tessera {

class GameManager;

// The operation that takes a row of the table.
enum class FlowStep : int32_t {
    PrepareGameMode = 0,
    PrepareReStart = 1,
    StartGame = 2,
    PauseGame = 3,
    UnPauseGame = 4,
    PlayerDied = 5,
    OfferRevive = 6,
    PlayerRevive = 7,
    GameOver = 8,
    MainMenu = 9,
    // SetGameState called directly: whichever row goes from the current state to the new one.
    SetGameState = 10,
};

TESSERA_ENUM_NAMES(FlowStep, {FlowStep::PrepareGameMode, "PrepareGameMode"},
                   {FlowStep::PrepareReStart, "PrepareReStart"}, {FlowStep::StartGame, "StartGame"},
                   {FlowStep::PauseGame, "PauseGame"}, {FlowStep::UnPauseGame, "UnPauseGame"},
                   {FlowStep::PlayerDied, "PlayerDied"}, {FlowStep::OfferRevive, "OfferRevive"},
                   {FlowStep::PlayerRevive, "PlayerRevive"}, {FlowStep::GameOver, "GameOver"},
                   {FlowStep::MainMenu, "MainMenu"}, {FlowStep::SetGameState, "SetGameState"})

constexpr uint32_t StateBit(GameState s) { return 1u << static_cast<uint32_t>(s); }
constexpr GameState kGameStates[] = {GameState::none,
                                     GameState::Prepare,
                                     GameState::Playing,
                                     GameState::Paused,
                                     GameState::PreOutOfMovesWaitForRevive,
                                     GameState::PreGameOverWaitForRevive,
                                     GameState::GameOver};
constexpr uint32_t kAnyGameState = [] {
    uint32_t bits = 0;
    for (GameState s : kGameStates) bits |= StateBit(s);
    return bits;
}();

struct FlowTransition {
    uint32_t from;  // bit (1 << state) for each state the row leaves
    GameState to;
    FlowStep step;
};

struct TransitionRefused {
    GameState from;
    GameState to;
    FlowStep step;
};

class GameFlow {
public:
    static std::span<const FlowTransition> Table();
    // Where `step` goes from `from`, when some row lets it (SetGameState: never, it has no target
    // of its own).
    static std::optional<GameState> Target(FlowStep step, GameState from);
    // Some row goes from `from` to `to`.
    static bool Allows(GameState from, GameState to);

    // A move that no row allows was asked for (the state did not change).
    inline static Event<TransitionRefused> OnTransitionRefused;

    explicit GameFlow(GameManager& gm) : gm_(gm) {}

    GameState State() const { return state_; }
    // Takes `step` from the current state. False (logged, OnTransitionRefused) when no row lets
    // it go from here. Arriving where it already is counts as taken, with no event.
    bool Take(FlowStep step);
    // SetGameState: the same for whichever row goes from the current state to `to`.
    bool MoveTo(GameState to);

    // ---- routines (each runs on the controller) ------------------------------------------------
    // After StartGame: at the end of the frame, Playing; the restart flag off; "GridLineEffect".
    Routine StartRoutine();
    // A new board: reveal it, then the tutorial or the saved game, then OnGridSpawn.
    Routine SpwanGrid();
    // Nothing fits: the out-of-moves notice, then the revive offer or the game-over sequence.
    Routine PreOutOfMoves();
    // The player took the revive: the middle cross is cleared and play goes on.
    Routine PlayerRevive();
    // No revive: the game-over sequence.
    Routine GameOverAfterDelay();
    // An offer was made and not answered yet.
    bool ReviveOfferPending() const { return reviveOfferPending_; }
    void ForgetReviveOffer() { reviveOfferPending_ = false; }

private:
    Routine GameOverRoutine();
    void Refuse(FlowStep step, GameState to) const;
    // Stores the state and raises GameStateChanged, then the state's own effects.
    void Enter(GameState to);

    GameManager& gm_;
    GameState state_ = GameState::Prepare;
    bool reviveOfferPending_ = false;
};

}  // namespace tessera
