// GameManager: the clearing rules of both modes, the automatic out-of-moves countdown and the
// revive's clear.
#include <algorithm>
#include <cmath>

#include "game/ad_events.h"
#include "board/grid_unit.h"
#include "board/pentomino_unit.h"
#include "config/game_config_manager.h"
#include "game/analytics.h"
#include "game/game_dialogs.h"
#include "game/game_effects.h"
#include "game/game_manager.h"
#include "game/game_sounds.h"
#include "game/object_pool.h"
#include "game/piece_supply.h"
#include "game/score_keeper.h"
#include "game/wallet.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/tween.h"

namespace tessera {
namespace {

void PlaySfx(const char* name) { Wired<GameSounds>::Get().PlaySfx(name); }

// Compares by identity. A Ref whose square is gone reads as null and would match a null unit, so
// callers test the unit before asking.
bool Contains(const std::vector<Ref<PentominoUnit>>& list, const PentominoUnit* unit) {
    return std::any_of(list.begin(), list.end(), [unit](const Ref<PentominoUnit>& r) { return r.get() == unit; });
}

}  // namespace

// ---- the clear check ---------------------------------------------------------------------------

void GameManager::CollectLine(int32_t row, int32_t col, int32_t dRow, int32_t dCol,
                              std::vector<Ref<PentominoUnit>>& out) const {
    // Leaving the grid is the only thing that ends the walk, so dRow and dCol must not both be 0.
    // A start outside the grid collects nothing. Steps (0, 1) from (4, 0) take row 4 from left to
    // right.
    for (int32_t r = row, c = col; IsValidGridIndex(r, c); r += dRow, c += dCol) {
        if (!board_.SquareAt({r, c})) continue;
        GridUnit* cell = GetGridUnit(r, c);
        if (PentominoUnit* unit = cell ? cell->Occupant() : nullptr) out.emplace_back(unit);
    }
}

// Turns model cells into the squares shown on them. Cells without a view or an occupant drop out,
// so callers may pass whole areas, empty cells included.
void GameManager::AddCellsToListToClear(std::span<const CellIndex> cells) {
    std::vector<Ref<PentominoUnit>> squares;
    squares.reserve(cells.size());
    for (const CellIndex& c : cells) {
        GridUnit* cell = GetGridUnit(c.row, c.col);
        if (PentominoUnit* unit = cell ? cell->Occupant() : nullptr) squares.emplace_back(unit);
    }
    AddToListToClear(squares);
}

void GameManager::CheckForPowerUp(PowerUpType powerUpType, Vec2 gridIndex) {
    TLOG_ERROR("CheckForPowerUp " << gridIndex.x << ", " << gridIndex.y);
    // x carries the row and y the column. Rounding rather than truncating keeps a float such as
    // 2.9999 on row 3 instead of row 2.
    const CellIndex at{static_cast<int32_t>(std::lround(gridIndex.x)), static_cast<int32_t>(std::lround(gridIndex.y))};
    if (!IsValidGridIndex(at.row, at.col)) return;
    Wired<GameEffects>::Get().ShowPowerUpEffect(*this, powerUpType, at);
    const Board& board = board_;
    // Squares are only listed here; they leave the board when the list is next cleared. A power-up
    // of another type gets its effect but lists nothing.
    if (powerUpType == PowerUpType::ROCKET) AddCellsToListToClear(board.RocketArea(at));
    if (powerUpType == PowerUpType::BOMB) AddCellsToListToClear(board.BombArea(at));
}

void GameManager::CheckForClearLine() {
    const Board& board = board_;
    AddCellsToListToClear(board.Clears(GameMode::MatchLine, {}, tuning_.numberOfpolyominoUnitStandNextToEachOthers));
}

void GameManager::CheckToClearNew(GridUnit* grid, int32_t sideHasBeenChecked) {
    // The board runs the whole search from the cell it starts on.
    if (!grid || sideHasBeenChecked != 0) return;
    const Board& board = board_;
    const CellIndex start[] = {{grid->Row(), grid->Column()}};
    AddCellsToListToClear(board.Clears(GameMode::Match3, start, tuning_.numberOfpolyominoUnitStandNextToEachOthers));
}

void GameManager::AddToListToClear(const std::vector<Ref<PentominoUnit>>& checkListTemp) {
    // A square where a full row and a full column cross arrives twice but is listed once, so it is
    // counted once. First-come order is kept, and ClearPentomino takes the front square as its
    // fallback origin.
    for (const Ref<PentominoUnit>& unit : checkListTemp) {
        if (unit && !Contains(listToClear_, unit.get())) listToClear_.push_back(unit);
    }
}

void GameManager::ClearPentomino(std::span<const Ref<GridUnit>> dropped) {
    // A countdown left from an earlier drop must not end the game after this one; a new one is
    // started below if the bar still calls for it.
    StopAutoGameoverCoroutine();
    // Squares that went away since they were chosen are not cleared (nor counted).
    std::erase_if(listToClear_, [](const Ref<PentominoUnit>& r) { return !r; });
    const int32_t n = static_cast<int32_t>(listToClear_.size());
    const bool active = GetObject()->ActiveInHierarchy();
    Cleared cleared{currGameMode_, n, {}, gameNumber_, tutRunning_};
    if (n > 0) {
        // The points start where the player dropped, when the drop took part in the clear.
        Vec3& position = cleared.origin;
        // Starts with the first listed square, then gives way to the first dropped cell whose
        // square is in the list. Position refers to cleared.origin, so both events below carry the
        // result.
        position = listToClear_.front()->GetObject()->Position();
        for (const Ref<GridUnit>& cell : dropped) {
            PentominoUnit* unit = cell ? cell->Occupant() : nullptr;
            if (unit && Contains(listToClear_, unit)) {
                position = unit->GetObject()->Position();
                break;
            }
        }
        // Raised before RemoveCleared, while the listed squares are still on the board.
        OnCleared.Raise(cleared);
        PlaySfx("GET_POINT");
        std::vector<Ref<PentominoUnit>> list = std::move(listToClear_);
        listToClear_.clear();
        if (active) RemoveCleared(std::move(list));
        numOfpentominoClearTriggerCount_ += 1;
        SetTheNextTutState();
    }
    if (!tutRunning_) {
        if (active) StartRoutine(CheckGridEmpty(GridEmptied{currGameMode_, gameNumber_}));
        PieceSupply& supply = Wired<PieceSupply>::Get();
        supply.CheckBarFit();
        barScratch_.clear();
        supply.BarPieces(barScratch_);
        const int32_t slots = supply.BarSlotCount();
        const int32_t pieces = static_cast<int32_t>(barScratch_.size());
        // Only a partly used bar starts the countdown: with 3 slots, 1 or 2 pieces do, while 0 or
        // 3 do not. The routine itself then checks the setting and whether the game has really
        // ended.
        if (active && pieces >= 1 && pieces < slots) autoGameOverCoroutine_ = StartRoutine(AutoGameOverRoutine());
    }
    // Raised on every call, also when nothing was cleared; the count is then 0 and the origin
    // keeps its default.
    OnPentoMinosCleared.Raise(cleared);
}

void GameManager::RemoveCleared(std::vector<Ref<PentominoUnit>> list) {
    const int32_t n = static_cast<int32_t>(list.size());
    // The board model first: each square of the clear loses one health, those left with none go
    // (their cells keep their colour). The squares then show what the model holds.
    std::vector<std::optional<CellIndex>> resting(list.size());
    std::vector<CellIndex> cells;
    cells.reserve(list.size());
    // The resting cells must be read before the model changes. The resting list stays index for
    // index with the squares, while cells holds only those that lie on the board.
    for (size_t i = 0; i < list.size(); ++i) {
        if (const PentominoUnit* unit = list[i].get()) resting[i] = unit->RestingCell();
        if (resting[i]) cells.push_back(*resting[i]);
    }
    board_.Remove(cells);
    GameEffects& effects = Wired<GameEffects>::Get();
    for (size_t i = 0; i < list.size(); ++i) {
        PentominoUnit* unit = list[i].get();
        if (!unit) continue;
        // What it carried and where it lay, for the look once the board has shown the clear.
        const Vec3 at = unit->GetObject()->Position();
        const COLLECTABLE carried = unit->GetCOLLECTABLE();
        if (resting[i]) {
            // The model has already taken the health: a square that had 2 is still found here and
            // shows 1, one that had 1 is gone and its unit returns to the pool.
            if (const Square* stays = board_.SquareAt(*resting[i])) {
                unit->ShowSquare(*stays);
            } else {
                PentoUnitReturnToPool(unit);
            }
        } else if (const std::optional<Square> stays = Board::AfterOneClear(unit->ToSquare()); !stays) {
            // Not on the board (nothing clears such a square today): the same rule on its own.
            unit->SetHealthCount(unit->GetHealthCount() - 1);
            PentoUnitReturnToPool(unit);
        } else {
            // A tough square that fired its power-up must not fire it on every later drop.
            unit->ShowSquare(*stays);
        }
        effects.ShowSquareCleared(*this, at, carried);
    }
    if (!AnyDropInFlight()) CheckBoardViews("a clear");
    if (!list.empty()) PowerUpExceuted();
    // The count is the whole list, not the squares that left: 10 listed with 2 tough ones
    // surviving still reports 10.
    OnSquaresRemoved.Raise(SquaresRemoved{currGameMode_, n, gameNumber_});
}

void GameManager::StartFreeRotateRefill(int32_t rotatesCollected, ROTATE_SOURCE_TYPE _TYPE) {
    Wired<GameEffects>::Get().StartFreeRotateRefill(*this, rotatesCollected, _TYPE);
}

// The argument is taken by value because the routine outlives the caller's temporary; a reference
// would dangle after the wait.
Routine GameManager::CheckGridEmpty(GridEmptied emptied) {
    co_await Wait(kGridEmptyCheckDelay);
    // A board of a later game (empty while it is being dealt) is not the one this clear emptied.
    if (gameNumber_ != emptied.game) co_return;
    if (IsGridEmpty()) OnGridEmpty.Raise(emptied);
}

// ---- out of moves --------------------------------------------------------------------------

Routine GameManager::AutoGameOverRoutine() {
    if (GameConfigManager::Instance().RemoteConfig().AutoGameOver && CheckEndGame()) {
        OnAutoGameOverTriggered.Raise();
        Wired<GameSounds>::Get().PlaySfxLooped("OUT_OF_MOVES");
        co_await Wait(kAutoGameOverSeconds);
        // Asked again because the board or the bar may have changed during the wait; the player
        // loses only if the game is still at an end.
        if (CheckEndGame()) PlayerController_PlayerDied();
    } else {
        co_await NextFrame();
    }
}

void GameManager::ClearMiddleCross() {
    // Integer division picks the middle: 9 rows give 4, so rows 3 to 5 are taken.
    const int32_t h = numberOfRows_ / 2;
    const int32_t v = numberOfColumns_ / 2;
    std::vector<Ref<PentominoUnit>> collected;
    for (int32_t r = h - 1; r <= h + 1; ++r) {
        Wired<GameEffects>::Get().InstantiateLineClearParticle(*this, r, h, ObjectPoolType::LINECLEAR_PARTICLE_EFFECT_H);
        CollectLine(r, 0, 0, 1, collected);
    }
    for (int32_t c = v - 1; c <= v + 1; ++c) {
        Wired<GameEffects>::Get().InstantiateLineClearParticle(*this, h, c, ObjectPoolType::LINECLEAR_PARTICLE_EFFECT_V);
        CollectLine(0, c, 1, 0, collected);
    }
    // The 3 by 3 centre is collected by both loops. On a full 9 by 9 board that makes 54 entries,
    // of which 45 are distinct, and the repeats are dropped here.
    AddToListToClear(collected);
    StartRoutine(ReviveClear());
}

Routine GameManager::ReviveClear() {
    co_await Wait(kReviveClearDelay);
    // Squares may have gone during the wait, so their empty references are dropped before the list
    // is judged empty or not.
    std::erase_if(listToClear_, [](const Ref<PentominoUnit>& r) { return !r; });
    if (!listToClear_.empty()) {
        PlaySfx("GET_POINT");
        std::vector<Ref<PentominoUnit>> list = std::move(listToClear_);
        // Goes straight to the removal, so a revive raises OnSquaresRemoved but not OnCleared, and
        // does not add to the clear count that ClearPentomino keeps.
        RemoveCleared(std::move(list));
    }
    listToClear_.clear();
}

}  // namespace tessera
