/*
 * Decides which moves between game states are allowed, makes them, and runs the timed sequences
 * around them. Take and MoveTo check the transition table and then go through Enter, which stores
 * the state, raises the events and, for a new game, builds the board and starts its reveal. The
 * routines wait between steps, and the game may be left or restarted during a wait, so the revive
 * and game-over sequences test the state again before they touch the board. Running out of moves
 * leads to a revive offer if one is allowed, and its one accepted answer starts the revive or the
 * game-over sequence.
 */
#include "game/game_flow.h"

#include <chrono>

#include "board/grid_unit.h"
#include "board/pentomino_unit.h"
#include "game/analytics.h"
#include "game/game_dialogs.h"
#include "game/game_manager.h"
#include "game/game_sounds.h"
#include "game/piece_supply.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/tween.h"

namespace tessera {
namespace {

using S = GameState;
constexpr uint32_t kAnyButPlaying = kAnyGameState & ~StateBit(S::Playing);

// Each step has one row, but a target can have several: Playing to Prepare fails the first row and
// passes the second, so a game in play can be restarted but not replaced from a mode button.
constexpr FlowTransition kTable[] = {
    {kAnyButPlaying, S::Prepare, FlowStep::PrepareGameMode},
    {kAnyGameState, S::Prepare, FlowStep::PrepareReStart},
    {kAnyButPlaying, S::Playing, FlowStep::StartGame},
    {StateBit(S::Playing), S::Paused, FlowStep::PauseGame},
    {StateBit(S::Paused), S::Playing, FlowStep::UnPauseGame},
    {StateBit(S::Playing), S::PreOutOfMovesWaitForRevive, FlowStep::PlayerDied},
    {StateBit(S::PreOutOfMovesWaitForRevive), S::PreGameOverWaitForRevive, FlowStep::OfferRevive},
    {StateBit(S::PreGameOverWaitForRevive), S::Playing, FlowStep::PlayerRevive},
    {StateBit(S::PreOutOfMovesWaitForRevive) | StateBit(S::PreGameOverWaitForRevive), S::GameOver,
     FlowStep::GameOver},
    {kAnyGameState, S::none, FlowStep::MainMenu},
};

const FlowTransition* RowOf(FlowStep step) {
    for (const FlowTransition& row : kTable) {
        if (row.step == step) return &row;
    }
    return nullptr;
}

}  // namespace

// ---- the table -----------------------------------------------------------------------------

std::span<const FlowTransition> GameFlow::Table() { return kTable; }

// Changes and raises nothing, so a caller can test a step before doing the work that goes with it.
std::optional<GameState> GameFlow::Target(FlowStep step, GameState from) {
    const FlowTransition* row = RowOf(step);
    if (!row || !(row->from & StateBit(from))) return std::nullopt;
    return row->to;
}

bool GameFlow::Allows(GameState from, GameState to) {
    for (const FlowTransition& row : kTable) {
        if (row.to == to && (row.from & StateBit(from))) return true;
    }
    return false;
}

bool GameFlow::Take(FlowStep step) {
    const FlowTransition* row = RowOf(step);
    if (!row) {
        TLOG_ERROR("GameFlow: " << EnumName(step) << " names no move of the game; the state stays " << EnumName(state_));
        OnTransitionRefused.Raise(TransitionRefused{state_, state_, step});
        return false;
    }
    // Tested before the row's sources, which need not include its target: PauseGame while Paused
    // returns true here and would be refused below.
    if (row->to == state_) return true;
    if (!(row->from & StateBit(state_))) {
        Refuse(step, row->to);
        return false;
    }
    Enter(row->to);
    return true;
}

bool GameFlow::MoveTo(GameState to) {
    if (to == state_) return true;
    if (!Allows(state_, to)) {
        Refuse(FlowStep::SetGameState, to);
        return false;
    }
    Enter(to);
    return true;
}

void GameFlow::Refuse(FlowStep step, GameState to) const {
    TLOG_ERROR("GameFlow: " << EnumName(step) << " from " << EnumName(state_) << " to " << EnumName(to)
                            << " is not a move of the game; the state stays " << EnumName(state_));
    OnTransitionRefused.Raise(TransitionRefused{state_, to, step});
}

void GameFlow::Enter(GameState to) {
    const GameState old = state_;
    // Stored before any event goes out, so a listener that asks for the state gets the new one.
    state_ = to;
    // Resuming and reviving play on the board that is there; every other start of play is a
    // new game on a new board.
    const bool newBoard = to == S::Playing && old != S::Paused && old != S::PreGameOverWaitForRevive;
    // Listeners of a new game see no board yet: the old cells are gone (or on their way out).
    if (newBoard) {
        // The rows stay, with empty entries, until the listeners have run; keptCells_ has its own
        // references, from which GenerateGrid can reuse the cells.
        for (auto& row : gm_.gridUnitList_) {
            for (Ref<GridUnit>& cell : row) cell.reset();
        }
        gm_.board_.Reset(0, 0);
    }
    GameManager::GameStateChanged.Raise(to, old);
    if (to == S::PreOutOfMovesWaitForRevive) GameManager::OnOutOfMoves.Raise(OutOfMoves{gm_.currGameMode_, gm_.gameNumber_});
    if (newBoard) {
        gm_.gridUnitList_.clear();
        gm_.GenerateGrid();
        GameManager::OnGridGenerated.Raise();
        gm_.spawnRoutine_.Stop();
        // An inactive controller gets its board but no reveal: the cells stay hidden and
        // OnGridSpawn is not raised.
        if (gm_.GetObject()->ActiveInHierarchy()) gm_.spawnRoutine_ = gm_.StartRoutine(SpwanGrid());
    }
    if (to == S::Prepare) {
        gm_.ClearAll();
        gm_.gameStartTime_ = std::chrono::system_clock::now();
    }
}

// ---- start and spawn -----------------------------------------------------------------------

Routine GameFlow::StartRoutine() {
    co_await EndOfFrame();
    Take(FlowStep::StartGame);
    // Cleared after Take, so listeners of the state change can still tell a restart from a first
    // start.
    GameManager::isRestart_ = false;
    Tweens::Restart("GridLineEffect");
}

Routine GameFlow::SpwanGrid() {
    const GridSpawned spawned{gm_.currGameMode_, gm_.gameNumber_};
    co_await Wait(GameManager::kGridRevealDelay);
    for (const auto& row : gm_.gridUnitList_) {
        for (const Ref<GridUnit>& cell : row) {
            if (cell) cell->GetObject()->SetActive(true);
        }
    }
    gm_.SetTUTState(TUTState::none);
    // A tutorial whose data cannot be read is skipped for this run: the game goes on as usual.
    if (!gm_.IsTutPending() || !gm_.StartInGameTutorial()) gm_.LoadFromSaveState();
    co_await Wait(GameManager::kGridSpawnedDelay);
    GameManager::OnGridSpawn.Raise(spawned);
}

// ---- out of moves, revive and game over ----------------------------------------------------

Routine GameFlow::PreOutOfMoves() {
    if (state_ != S::Playing) {
        co_await NextFrame();
        co_return;
    }
    Take(FlowStep::PlayerDied);
    gm_.StopAutoGameoverCoroutine();
    Wired<GameDialogs>::Get().ShowOutOfMoves();
    co_await Wait(GameManager::kOutOfMovesDialogSeconds);
    // Taken down before the state is tested, so the notice does not stay up when the game was
    // left.
    Wired<GameDialogs>::Get().HideOutOfMoves();
    if (state_ != S::PreOutOfMovesWaitForRevive) co_return;  // the game was left meanwhile
    if (!gm_.CanShowRevivePopUp()) {
        gm_.PlayerController_PlayerDiedFromRevive();
        co_return;
    }
    Take(FlowStep::OfferRevive);
    // The offer, not its use, spends a revive.
    gm_.maxReviveCount_ -= 1;
    ++gm_.reviveOffersShown_;
    // Set before the dialog is asked for, because an answer may come inside that call, as the
    // unwired dialogs do; set later, that answer would be ignored and the game would hang in the
    // offer.
    reviveOfferPending_ = true;
    Ref<GameManager> self = &gm_;
    auto answer = [self](bool revive) {
        if (!self) return;
        GameFlow& flow = self->flow_;
        // Both callbacks share this flag, so a second answer does nothing, nor does one that comes
        // after the game has left the offer.
        if (!flow.reviveOfferPending_ || flow.state_ != S::PreGameOverWaitForRevive) return;
        flow.reviveOfferPending_ = false;
        if (revive) {
            self->ReviveDialog_PlayerRevive();
        } else {
            self->PlayerController_PlayerDiedFromRevive();
        }
    };
    Wired<GameDialogs>::Get().ShowReviveOffer([answer] { answer(true); }, [answer] { answer(false); });
}

Routine GameFlow::PlayerRevive() {
    co_await Wait(GameManager::kReviveDelay);
    // Tested before the cross is cleared, so a late revive cannot remove squares from another
    // game's board.
    if (!Target(FlowStep::PlayerRevive, state_)) {
        TLOG_INFO("GameFlow: the game left the revive offer (" << EnumName(state_) << ") before the revive; nothing is cleared");
        co_return;
    }
    gm_.ClearMiddleCross();
    Wired<PieceSupply>::Get().CheckBarFit();
    Take(FlowStep::PlayerRevive);
}

Routine GameFlow::GameOverAfterDelay() {
    co_await Wait(GameManager::kGameOverDelay);
    // Runs as its own routine, so PlayerDied does not wait for the whole tile sweep.
    gm_.StartRoutine(GameOverRoutine());
    GameManager::PlayerDied.Raise();
}

Routine GameFlow::GameOverRoutine() {
    Wired<GameSounds>::Get().PauseLaunchMusic();
    Wired<GameSounds>::Get().PlaySfx("GAME_OVER");
    Tweens::Rewind("inGameUI");
    Tweens::Pause("TimeOutAlaram");
    std::vector<Ref<PentominoUnit>> squares;
    for (PentominoUnit* unit : Scene::Current().FindAll<PentominoUnit>(false)) squares.emplace_back(unit);
    for (const Ref<PentominoUnit>& ref : squares) {
        // The sweep waits after each square, so one found at the start may be gone by its turn.
        if (!ref) continue;
        Object* o = ref->GetObject();
        Tweens::Scale(o, o->LocalScale() * 0.85f, 0.1f)
            .SetEase(Ease::OutQuad)
            .SetLoops(2, LoopType::Yoyo)
            .SetId("GameOverTileEffect");
        co_await Wait(GameManager::kGameOverTileStep);
    }
    // A new game started meanwhile (the menu, a restart): it is not this game's to end.
    if (state_ != S::GameOver && !Target(FlowStep::GameOver, state_)) co_return;
    Take(FlowStep::GameOver);
    const int played = GameManager::GamesPlayed();
    if (played % 10 == 0) {
        Analytics::Get().LogEvent(EVT_NAME::total_games_played_mod,
                                  {{EVT_PARAM_NAME::total_games_played, std::to_string(played)}});
    }
    // Done before the wait, since a game started during it ends this routine early.
    gm_.ClearGamePlaySave();
    co_await Wait(GameManager::kClearAllAfterGameOver);
    // A game started in that moment (retry, or home and a mode button) owns the board now.
    if (state_ != S::GameOver) co_return;
    gm_.ClearAll();
}

}  // namespace tessera
