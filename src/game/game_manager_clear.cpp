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

bool Contains(const std::vector<Ref<PentominoUnit>>& list, const PentominoUnit* unit) {
    return std::any_of(list.begin(), list.end(), [unit](const Ref<PentominoUnit>& r) { return r.get() == unit; });
}

}  // namespace

// ---- the clear check ---------------------------------------------------------------------------

void GameManager::CollectLine(int32_t row, int32_t col, int32_t dRow, int32_t dCol,
                              std::vector<Ref<PentominoUnit>>& out) const {
    for (int32_t r = row, c = col; IsValidGridIndex(r, c); r += dRow, c += dCol) {
        if (!board_.SquareAt({r, c})) continue;
        GridUnit* cell = GetGridUnit(r, c);
        if (PentominoUnit* unit = cell ? cell->Occupant() : nullptr) out.emplace_back(unit);
    }
}

void GameManager::AddCellsToListToClear(std::span<const CellIndex> cells) {
    std::vector<Ref<PentominoUnit>> squares;
    squares.reserve(cells.size());
    for (const CellIndex& c : cells) {
        GridUnit* cell = GetGridUnit(c.row, c.col);
        if (PentominoUnit* unit = cell ? cell->Occupant() : nullptr) squares.emplace_back(unit);
    }
    AddToListToClear(squares);
}

void GameManager::ShowPowerUpEffect(PowerUpType powerUpType, CellIndex at) {
    const int32_t half = numberOfRows_ / 2;
    if (powerUpType == PowerUpType::ROCKET) {
        InstantiateLineClearParticle(at.row, half, ObjectPoolType::LINECLEAR_PARTICLE_EFFECT_H);
        InstantiateLineClearParticle(half, at.col, ObjectPoolType::LINECLEAR_PARTICLE_EFFECT_V);
    } else if (powerUpType == PowerUpType::BOMB) {
        int32_t sx = 0, sy = 0;
        GetStartIndexForBombPowerup(numberOfColumns_, at.row, at.col, sx, sy);
        if (IsValidGridIndex(sx, sy)) InstantiateLineClearParticle(sx + 1, sy + 1, ObjectPoolType::BOMB_PARTICLE_EFFECT);
    }
}

void GameManager::CheckForPowerUp(PowerUpType powerUpType, Vec2 gridIndex) {
    TLOG_ERROR("CheckForPowerUp " << gridIndex.x << ", " << gridIndex.y);
    const CellIndex at{static_cast<int32_t>(std::lround(gridIndex.x)), static_cast<int32_t>(std::lround(gridIndex.y))};
    if (!IsValidGridIndex(at.row, at.col)) return;
    ShowPowerUpEffect(powerUpType, at);
    const Board& board = board_;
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
    for (const Ref<PentominoUnit>& unit : checkListTemp) {
        if (unit && !Contains(listToClear, unit.get())) listToClear.push_back(unit);
    }
}

void GameManager::ClearPentomino(std::span<const Ref<GridUnit>> dropped) {
    StopAutoGameoverCoroutine();
    // Squares that went away since they were chosen are not cleared (nor counted).
    std::erase_if(listToClear, [](const Ref<PentominoUnit>& r) { return !r; });
    const int32_t n = static_cast<int32_t>(listToClear.size());
    const bool active = GetObject()->ActiveInHierarchy();
    Cleared cleared{CurrGameMode, n, {}, gameNumber_, TutRunning};
    if (n > 0) {
        // The points start where the player dropped, when the drop took part in the clear.
        Vec3& position = cleared.origin;
        position = listToClear.front()->GetObject()->Position();
        for (const Ref<GridUnit>& cell : dropped) {
            PentominoUnit* unit = cell ? cell->Occupant() : nullptr;
            if (unit && Contains(listToClear, unit)) {
                position = unit->GetObject()->Position();
                break;
            }
        }
        OnCleared.Raise(cleared);
        PlaySfx("GET_POINT");
        std::vector<Ref<PentominoUnit>> list = std::move(listToClear);
        listToClear.clear();
        if (active) StartRoutine(DestroyPentomino(std::move(list)));
        NumOfpentominoClearTriggerCount += 1;
        SetTheNextTutState();
    }
    if (!TutRunning) {
        if (active) StartRoutine(CheckGridEmpty(GridEmptied{CurrGameMode, gameNumber_}));
        PieceSupply& supply = Wired<PieceSupply>::Get();
        supply.CheckBarFit();
        barScratch_.clear();
        supply.BarPieces(barScratch_);
        const int32_t slots = supply.BarSlotCount();
        const int32_t pieces = static_cast<int32_t>(barScratch_.size());
        if (active && pieces >= 1 && pieces < slots) autoGameOverCoroutine = StartRoutine(AutoGameOverRoutine());
    }
    OnPentoMinosCleared.Raise(cleared);
}

Routine GameManager::DestroyPentomino(std::vector<Ref<PentominoUnit>> list) {
    const int32_t n = static_cast<int32_t>(list.size());
    // The board model first: each square of the clear loses one health, those left with none go
    // (their cells keep their colour). The squares then show what the model holds.
    std::vector<std::optional<CellIndex>> resting(list.size());
    std::vector<CellIndex> cells;
    cells.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        if (const PentominoUnit* unit = list[i].get()) resting[i] = unit->RestingCell();
        if (resting[i]) cells.push_back(*resting[i]);
    }
    board_.Remove(cells);
    for (size_t i = 0; i < list.size(); ++i) {
        PentominoUnit* unit = list[i].get();
        if (!unit) continue;
        const Vec3 at = unit->GetObject()->Position();
        switch (unit->GetCOLLECTABLE()) {
            case COLLECTABLE::ROTATE: RotateFlyAnimation(at, ROTATE_SOURCE_TYPE::FREE); break;
            case COLLECTABLE::COIN: PayCoinCollectable(at); break;
            default: break;
        }
        if (resting[i]) {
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
        if (ObjectPoolingManager* pool = ObjectPoolingManager::Instance()) {
            if (Object* burst = pool->Get(ObjectPoolType::MINO_CLEAR_PARTICLE)) {
                burst->SetPosition(at);
                burst->SetActive(true);
            }
        }
    }
    if (!AnyDropInFlight()) CheckBoardViews("a clear");
    if (!list.empty()) PowerUpExceuted();
    OnSquaresRemoved.Raise(SquaresRemoved{CurrGameMode, n, gameNumber_});
    co_await EndOfFrame();
}

Routine GameManager::FlyPicture(ObjectPoolType kind, Vec3 from, Vec3 to, float seconds) {
    ObjectPoolingManager* pool = ObjectPoolingManager::Instance();
    const Ref<Object> picture = pool ? pool->Get(kind) : nullptr;
    if (!picture) co_return;  // nothing to show; what it carries still arrives
    picture->SetPosition(from);
    picture->SetActive(true);
    co_await Tweens::Move(picture.get(), to, seconds).SetEase(Ease::InSine);
    if (ObjectPoolingManager* p = ObjectPoolingManager::Instance(); p && picture) p->PutBack(kind, picture.get());
}

Routine GameManager::CoinCollectableFlight(Vec3 from, Vec3 to) {
    co_await FlyPicture(ObjectPoolType::COIN_ANIM_PREFAB, from, to, kCoinFlySeconds);
    const int64_t amount = GameConfigManager::Instance().RemoteConfig().CoinsColletableReward;
    Wired<Wallet>::Get().AddCoins(amount, "COLLECTABLE");
    AddCoinsCollected(static_cast<int32_t>(amount));
}

Routine GameManager::RotateTokenFlight(Vec3 from, Vec3 to, ROTATE_SOURCE_TYPE type) {
    const uint32_t game = gameNumber_;
    co_await FlyPicture(ObjectPoolType::ROTATE_PREFAB, from, to, kRotateFlySeconds);
    OnRotateCollected.Raise(RotateCollected{type, game});
}

void GameManager::PayCoinCollectable(Vec3 from) {
    const std::optional<Vec3> wallet = Wired<Wallet>::Get().WalletPosition();
    const Vec3 to = wallet ? *wallet : (gridPosition_ ? gridPosition_->Position() : Vec3{});
    // An inactive controller runs no routine: the coins are paid at once.
    if (GetObject()->ActiveInHierarchy()) {
        StartRoutine(CoinCollectableFlight(from, to));
    } else {
        const int64_t amount = GameConfigManager::Instance().RemoteConfig().CoinsColletableReward;
        Wired<Wallet>::Get().AddCoins(amount, "COLLECTABLE");
        AddCoinsCollected(static_cast<int32_t>(amount));
    }
}

void GameManager::RotateFlyAnimation(Vec3 spwanPosition, ROTATE_SOURCE_TYPE _TYPE) {
    // Nothing flies to a rotate button that is not on screen (there is none in Match3).
    const std::optional<Vec3> button = Wired<PieceSupply>::Get().RotateButtonPosition();
    if (!button) return;
    const Vec3 to = *button;
    if (GetObject()->ActiveInHierarchy()) {
        StartRoutine(RotateTokenFlight(spwanPosition, to, _TYPE));
    } else {
        OnRotateCollected.Raise(RotateCollected{_TYPE, gameNumber_});
    }
}

Routine GameManager::CR_OnFreeRotateRefillCollected(int32_t rotatesCollected, ROTATE_SOURCE_TYPE _TYPE) {
    const uint32_t game = gameNumber_;
    co_await Wait(kRotateRefillDelay);
    if (gameNumber_ != game) co_return;  // the refill was earned in a game that has ended
    const int32_t half = numberOfRows_ / 2;
    for (int32_t i = 0; i < rotatesCollected; ++i) {
        const int32_t r = Random::Range(half - 2, half + 2);
        const int32_t c = Random::Range(half - 2, half + 2);
        RotateFlyAnimation(GetGridUnitPositionByIndex(r, c), _TYPE);
    }
}

void GameManager::StartFreeRotateRefill(int32_t rotatesCollected, ROTATE_SOURCE_TYPE _TYPE) {
    if (GetObject()->ActiveInHierarchy()) StartRoutine(CR_OnFreeRotateRefillCollected(rotatesCollected, _TYPE));
}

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
        if (CheckEndGame()) PlayerController_PlayerDied();
    } else {
        co_await NextFrame();
    }
}

void GameManager::ClearMiddleCross() {
    const int32_t h = numberOfRows_ / 2;
    const int32_t v = numberOfColumns_ / 2;
    std::vector<Ref<PentominoUnit>> collected;
    for (int32_t r = h - 1; r <= h + 1; ++r) {
        InstantiateLineClearParticle(r, h, ObjectPoolType::LINECLEAR_PARTICLE_EFFECT_H);
        CollectLine(r, 0, 0, 1, collected);
    }
    for (int32_t c = v - 1; c <= v + 1; ++c) {
        InstantiateLineClearParticle(h, c, ObjectPoolType::LINECLEAR_PARTICLE_EFFECT_V);
        CollectLine(0, c, 1, 0, collected);
    }
    AddToListToClear(collected);
    StartRoutine(ReviveClear());
}

Routine GameManager::ReviveClear() {
    co_await Wait(kReviveClearDelay);
    std::erase_if(listToClear, [](const Ref<PentominoUnit>& r) { return !r; });
    if (!listToClear.empty()) {
        PlaySfx("GET_POINT");
        std::vector<Ref<PentominoUnit>> list = std::move(listToClear);
        StartRoutine(DestroyPentomino(std::move(list)));
    }
    listToClear.clear();
}

}  // namespace tessera
