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

GameManager* ClearEffects::RunningGame() {
    GameManager* gm = GameManager::Instance();
    return gm && gm->GetObject()->ActiveInHierarchy() ? gm : nullptr;
}

// ---- squares and the pool ------------------------------------------------------------------

PentominoUnit* ClearEffects::GetPentoMinoPrefab(ObjectPoolType objectPoolType) {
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
        pool->PutBack(objectPoolType, o);
        return nullptr;
    }
    Tweens::KillTarget(o);
    o->SetLocalScale(1.0f);
    unit->SetEnabled(true);
    if (auto* collider = o->GetComponent<BoxCollider2D>()) collider->SetEnabled(true);
    unit->Reset();
    o->SetActive(true);
    unit->SetAnimatorTrigger("New");
    return unit;
}

void ClearEffects::PentoUnitReturnToPool(PentominoUnit* pentominoUnit) {
    if (!pentominoUnit || !pentominoUnit->IsAlive()) return;
    Object* o = pentominoUnit->GetObject();
    o->SetLocalScale(o->LocalScale() * kReturnScale);
    if (auto* collider = o->GetComponent<BoxCollider2D>()) collider->SetEnabled(false);
    pentominoUnit->Reset();
    if (ObjectPoolingManager* pool = ObjectPoolingManager::Instance()) {
        pool->ReturnToPool(pentominoUnit->ObjectPoolType, o, kReturnDelay);
    } else {
        TLOG_ERROR("ClearEffects: no object pool; the square is hidden instead");
        o->SetActive(false);
    }
}

// ---- particles -----------------------------------------------------------------------------

void ClearEffects::InstantiateLineClearParticle(int32_t indexX, int32_t indexY, ObjectPoolType objectPoolType) {
    ObjectPoolingManager* pool = ObjectPoolingManager::Instance();
    if (!pool) {
        TLOG_ERROR("ClearEffects: no object pool for " << EnumName(objectPoolType));
        return;
    }
    Object* effect = pool->Get(objectPoolType);
    if (!effect) return;
    const GameManager* gm = GameManager::Instance();
    effect->SetPosition(gm ? gm->GetGridUnitPositionByIndex(indexX, indexY) : Vec3{});
    effect->SetActive(true);
}

void ClearEffects::ShowPowerUpEffect(PowerUpType powerUpType, CellIndex at) {
    const GameManager* gm = GameManager::Instance();
    if (!gm) return;
    const int32_t half = gm->NumberOfRows() / 2;
    if (powerUpType == PowerUpType::ROCKET) {
        InstantiateLineClearParticle(at.row, half, ObjectPoolType::LINECLEAR_PARTICLE_EFFECT_H);
        InstantiateLineClearParticle(half, at.col, ObjectPoolType::LINECLEAR_PARTICLE_EFFECT_V);
    } else if (powerUpType == PowerUpType::BOMB) {
        int32_t sx = 0, sy = 0;
        GameManager::GetStartIndexForBombPowerup(gm->NumberOfColumns(), at.row, at.col, sx, sy);
        if (gm->IsValidGridIndex(sx, sy)) InstantiateLineClearParticle(sx + 1, sy + 1, ObjectPoolType::BOMB_PARTICLE_EFFECT);
    }
}

// ---- a clear's squares ---------------------------------------------------------------------

void ClearEffects::ShowSquareCleared(Vec3 at, COLLECTABLE carried) {
    switch (carried) {
        case COLLECTABLE::ROTATE: RotateFlyAnimation(at, ROTATE_SOURCE_TYPE::FREE); break;
        case COLLECTABLE::COIN: PayCoinCollectable(at); break;
        default: break;
    }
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
    if (ObjectPoolingManager* p = ObjectPoolingManager::Instance(); p && picture) p->PutBack(kind, picture.get());
}

namespace {

// Coins of one collected coin, paid to the wallet and counted for the game that collected it.
void PayCollectedCoin(GameManager* game) {
    const int64_t amount = GameConfigManager::Instance().RemoteConfig().CoinsColletableReward;
    Wired<Wallet>::Get().AddCoins(amount, "COLLECTABLE");
    if (game) game->AddCoinsCollected(static_cast<int32_t>(amount));
}

}  // namespace

Routine ClearEffects::CoinCollectableFlight(Vec3 from, Vec3 to) {
    // The controller that runs this routine: the flight stops with it.
    Ref<GameManager> game = GameManager::Instance();
    co_await FlyPicture(ObjectPoolType::COIN_ANIM_PREFAB, from, to, kCoinFlySeconds);
    PayCollectedCoin(game.get());
}

Routine ClearEffects::RotateTokenFlight(Vec3 from, Vec3 to, ROTATE_SOURCE_TYPE type) {
    const GameManager* gm = GameManager::Instance();
    const uint32_t game = gm ? gm->GameNumber() : 0;
    co_await FlyPicture(ObjectPoolType::ROTATE_PREFAB, from, to, kRotateFlySeconds);
    GameManager::OnRotateCollected.Raise(RotateCollected{type, game});
}

void ClearEffects::PayCoinCollectable(Vec3 from) {
    const std::optional<Vec3> wallet = Wired<Wallet>::Get().WalletPosition();
    GameManager* gm = GameManager::Instance();
    const Vec3 to = wallet ? *wallet : (gm && gm->GridPosition() ? gm->GridPosition()->Position() : Vec3{});
    // No routine runs on an inactive controller: the coins are paid at once.
    if (GameManager* running = RunningGame()) {
        running->StartRoutine(CoinCollectableFlight(from, to));
    } else {
        PayCollectedCoin(gm);
    }
}

void ClearEffects::RotateFlyAnimation(Vec3 spwanPosition, ROTATE_SOURCE_TYPE _TYPE) {
    // Nothing flies to a rotate button that is not on screen (there is none in Match3).
    const std::optional<Vec3> button = Wired<PieceSupply>::Get().RotateButtonPosition();
    if (!button) return;
    if (GameManager* running = RunningGame()) {
        running->StartRoutine(RotateTokenFlight(spwanPosition, *button, _TYPE));
    } else {
        const GameManager* gm = GameManager::Instance();
        GameManager::OnRotateCollected.Raise(RotateCollected{_TYPE, gm ? gm->GameNumber() : 0});
    }
}

Routine ClearEffects::CR_OnFreeRotateRefillCollected(int32_t rotatesCollected, ROTATE_SOURCE_TYPE _TYPE) {
    const GameManager* started = GameManager::Instance();
    const uint32_t game = started ? started->GameNumber() : 0;
    co_await Wait(kRotateRefillDelay);
    const GameManager* gm = GameManager::Instance();
    // The refill was earned in a game that has ended.
    if (!gm || gm->GameNumber() != game) co_return;
    const int32_t half = gm->NumberOfRows() / 2;
    for (int32_t i = 0; i < rotatesCollected; ++i) {
        const int32_t r = Random::Range(half - 2, half + 2);
        const int32_t c = Random::Range(half - 2, half + 2);
        RotateFlyAnimation(gm->GetGridUnitPositionByIndex(r, c), _TYPE);
    }
}

void ClearEffects::StartFreeRotateRefill(int32_t rotatesCollected, ROTATE_SOURCE_TYPE _TYPE) {
    if (GameManager* running = RunningGame()) running->StartRoutine(CR_OnFreeRotateRefillCollected(rotatesCollected, _TYPE));
}

}  // namespace tessera
