/*
 * Takes squares, particles and flying pictures from the object pool and delivers what a cleared
 * square carried. While the controller is active, a routine on it awaits FlyPicture and then
 * delivers; on an inactive controller a collected coin or rotation is delivered at once. Coins are
 * added to the wallet and counted on the controller, whereas rotations are only announced through
 * OnRotateCollected with a game number. Delivery does not depend on a picture being available, so
 * an empty pool costs the show but not the reward.
 */
#include "play/clear_effects.h"

#include <optional>

#include "board/pentomino_unit.h"
#include "config/game_config_manager.h"
#include "game/game_manager.h"
#include "game/object_pool.h"
#include "game/piece_supply.h"
#include "game/wallet.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/scene/sprite_renderer.h"
#include "platform/tween.h"

namespace tessera {

bool ClearEffects::Running(const GameManager& game) { return game.GetObject()->ActiveInHierarchy(); }

// ---- squares and the pool ------------------------------------------------------------------

PentominoUnit* ClearEffects::GetPentoMinoPrefab(ObjectPoolType objectPoolType) {
    // Null comes back without a pool, without a pooled object, or when that object has no
    // PentominoUnit, so callers have to check.
    ObjectPoolingManager* pool = ObjectPoolingManager::Instance();
    if (!pool) {
        TLOG_ERROR("ClearEffects: no object pool; no square of kind " << EnumName(objectPoolType));
        return nullptr;
    }
    Object* o = pool->Get(objectPoolType);
    if (!o) return nullptr;
    PentominoUnit* unit = o->GetComponent<PentominoUnit>();
    if (!unit) {
        TLOG_ERROR("ClearEffects: pool kind " << EnumName(objectPoolType) << " holds no squares");
        // The object has already been taken out, so it goes back before the error return.
        pool->PutBack(objectPoolType, o);
        return nullptr;
    }
    // Old tweens are killed before the scale is set; a leftover shrink could otherwise overwrite
    // the 1.
    Tweens::KillTarget(o);
    o->SetLocalScale(1.0f);
    unit->SetEnabled(true);
    // PentoUnitReturnToPool switches the collider off, so a reused square needs it switched on
    // again.
    if (auto* collider = o->GetComponent<BoxCollider2D>()) collider->SetEnabled(true);
    unit->Reset();
    o->SetActive(true);
    unit->SetAnimatorTrigger("New");
    return unit;
}

void ClearEffects::PentoUnitReturnToPool(PentominoUnit* pentominoUnit) {
    if (!pentominoUnit || !pentominoUnit->IsAlive()) return;
    Object* o = pentominoUnit->GetObject();
    // Multiplies the current scale: a square at 1 shrinks to 0.5, one at 0.8 to 0.4.
    o->SetLocalScale(o->LocalScale() * kReturnScale);
    if (auto* collider = o->GetComponent<BoxCollider2D>()) collider->SetEnabled(false);
    pentominoUnit->Reset();
    if (ObjectPoolingManager* pool = ObjectPoolingManager::Instance()) {
        // The kind is read after Reset, so Reset has to leave ObjectPoolType unchanged for the
        // square to reach its own pool.
        pool->ReturnToPool(pentominoUnit->ObjectPoolType, o, kReturnDelay);
    } else {
        TLOG_ERROR("ClearEffects: no object pool; the square is hidden instead");
        o->SetActive(false);
    }
}

// ---- particles -----------------------------------------------------------------------------

void ClearEffects::InstantiateLineClearParticle(const GameManager& game, int32_t indexX, int32_t indexY,
                                                ObjectPoolType objectPoolType) {
    ObjectPoolingManager* pool = ObjectPoolingManager::Instance();
    if (!pool) {
        TLOG_ERROR("ClearEffects: no object pool for " << EnumName(objectPoolType));
        return;
    }
    Object* effect = pool->Get(objectPoolType);
    if (!effect) return;
    // Placed before activation, because a component that starts in OnEnable, as EffectFade does,
    // records its position at that moment.
    effect->SetPosition(game.GetGridUnitPositionByIndex(indexX, indexY));
    effect->SetActive(true);
}

void ClearEffects::ShowPowerUpEffect(const GameManager& game, PowerUpType powerUpType, CellIndex at) {
    // One half serves both axes, which presumes a square board. With 10 rows, a rocket at row 3,
    // column 7 puts the horizontal effect at (3, 5) and the vertical one at (5, 7).
    const int32_t half = game.NumberOfRows() / 2;
    if (powerUpType == PowerUpType::ROCKET) {
        InstantiateLineClearParticle(game, at.row, half, ObjectPoolType::LINECLEAR_PARTICLE_EFFECT_H);
        InstantiateLineClearParticle(game, half, at.col, ObjectPoolType::LINECLEAR_PARTICLE_EFFECT_V);
    } else if (powerUpType == PowerUpType::BOMB) {
        int32_t sx = 0, sy = 0;
        GameManager::GetStartIndexForBombPowerup(game.NumberOfColumns(), at.row, at.col, sx, sy);
        // The effect sits one cell in from the start index on both axes: a start of (4, 6) gives
        // (5, 7). An invalid start shows nothing.
        if (game.IsValidGridIndex(sx, sy)) InstantiateLineClearParticle(game, sx + 1, sy + 1, ObjectPoolType::BOMB_PARTICLE_EFFECT);
    }
}

// ---- a clear's squares ---------------------------------------------------------------------

void ClearEffects::ShowSquareCleared(GameManager& game, Vec3 at, COLLECTABLE carried) {
    switch (carried) {
        case COLLECTABLE::ROTATE: RotateFlyAnimation(game, at, ROTATE_SOURCE_TYPE::FREE); break;
        case COLLECTABLE::COIN: PayCoinCollectable(game, at); break;
        default: break;
    }
    // The burst is optional; by now the carried reward has been paid or is on its way.
    if (ObjectPoolingManager* pool = ObjectPoolingManager::Instance()) {
        if (Object* burst = pool->Get(ObjectPoolType::MINO_CLEAR_PARTICLE)) {
            burst->SetPosition(at);
            burst->SetActive(true);
        }
    }
}

// ---- flights -------------------------------------------------------------------------------

Routine ClearEffects::FlyPicture(ObjectPoolType kind, Vec3 from, Vec3 to, float seconds) {
    ObjectPoolingManager* pool = ObjectPoolingManager::Instance();
    const Ref<Object> picture = pool ? pool->Get(kind) : nullptr;
    if (!picture) co_return;  // nothing to show; what it carries still arrives
    picture->SetPosition(from);
    picture->SetActive(true);
    co_await Tweens::Move(picture.get(), to, seconds).SetEase(Ease::InSine);
    // Pool and picture are both checked again, since either may have gone during the flight.
    if (ObjectPoolingManager* p = ObjectPoolingManager::Instance(); p && picture) p->PutBack(kind, picture.get());
}

namespace {

// Coins of one collected coin, paid to the wallet and counted for the game that collected it.
void PayCollectedCoin(GameManager* game) {
    // The amount is read when the coin is paid, not when it takes off. A null game skips only the
    // per-game count; the wallet is still credited.
    const int64_t amount = GameConfigManager::Instance().RemoteConfig().CoinsColletableReward;
    Wired<Wallet>::Get().AddCoins(amount, "COLLECTABLE");
    if (game) game->AddCoinsCollected(static_cast<int32_t>(amount));
}

}  // namespace

Routine ClearEffects::CoinCollectableFlight(Ref<GameManager> game, Vec3 from, Vec3 to) {
    co_await FlyPicture(ObjectPoolType::COIN_ANIM_PREFAB, from, to, kCoinFlySeconds);
    PayCollectedCoin(game.get());
}

// Carries the game's number from take-off, so the event names the game that collected the token
// even if another has begun by the time it lands.
Routine ClearEffects::RotateTokenFlight(uint32_t game, Vec3 from, Vec3 to, ROTATE_SOURCE_TYPE type) {
    co_await FlyPicture(ObjectPoolType::ROTATE_PREFAB, from, to, kRotateFlySeconds);
    GameManager::OnRotateCollected.Raise(RotateCollected{type, game});
}

void ClearEffects::PayCoinCollectable(GameManager& game, Vec3 from) {
    const std::optional<Vec3> wallet = Wired<Wallet>::Get().WalletPosition();
    // Without a wallet position the coin heads for the grid, and without a grid for the origin.
    const Vec3 to = wallet ? *wallet : (game.GridPosition() ? game.GridPosition()->Position() : Vec3{});
    // No routine runs on an inactive controller: the coins are paid at once.
    if (Running(game)) {
        game.StartRoutine(CoinCollectableFlight(Ref<GameManager>(&game), from, to));
    } else {
        PayCollectedCoin(&game);
    }
}

void ClearEffects::RotateFlyAnimation(GameManager& game, Vec3 spwanPosition, ROTATE_SOURCE_TYPE _TYPE) {
    // Nothing flies to a rotate button that is not on screen (there is none in Match3).
    const std::optional<Vec3> button = Wired<PieceSupply>::Get().RotateButtonPosition();
    if (!button) return;
    if (Running(game)) {
        game.StartRoutine(RotateTokenFlight(game.GameNumber(), spwanPosition, *button, _TYPE));
    } else {
        GameManager::OnRotateCollected.Raise(RotateCollected{_TYPE, game.GameNumber()});
    }
}

Routine ClearEffects::CR_OnFreeRotateRefillCollected(Ref<GameManager> game, int32_t rotatesCollected, ROTATE_SOURCE_TYPE _TYPE) {
    // Noted before the wait, because the same controller can be on another game afterwards.
    const uint32_t number = game ? game->GameNumber() : 0;
    co_await Wait(kRotateRefillDelay);
    GameManager* gm = game.get();
    // The refill was earned in a game that has ended.
    if (!gm || gm->GameNumber() != number) co_return;
    const int32_t half = gm->NumberOfRows() / 2;
    for (int32_t i = 0; i < rotatesCollected; ++i) {
        // Both indices are drawn around half, with bounds 3 and 7 for 10 rows; fewer than four
        // rows would make the lower bound negative. Two tokens may share a cell.
        const int32_t r = Random::Range(half - 2, half + 2);
        const int32_t c = Random::Range(half - 2, half + 2);
        RotateFlyAnimation(*gm, gm->GetGridUnitPositionByIndex(r, c), _TYPE);
    }
}

void ClearEffects::StartFreeRotateRefill(GameManager& game, int32_t rotatesCollected, ROTATE_SOURCE_TYPE _TYPE) {
    // There is no immediate path here: on an inactive controller no token is sent and no event
    // raised.
    if (Running(game)) game.StartRoutine(CR_OnFreeRotateRefillCollected(Ref<GameManager>(&game), rotatesCollected, _TYPE));
}

}  // namespace tessera
