/*
 * Stands in for the game's effects when none are wired, so the core can run alone. Calls that
 * would lose a square, a payout or rotation tokens log an error; the purely visual ones do
 * nothing.
 */
#include "game/game_effects.h"

#include "platform/log.h"

namespace tessera {

namespace {
class NoEffects : public GameEffects {
public:
    PentominoUnit* GetPentoMinoPrefab(ObjectPoolType kind) override {
        TLOG_ERROR("GameEffects: not wired; no square of kind " << EnumName(kind));
        return nullptr;
    }
    void PentoUnitReturnToPool(PentominoUnit*) override { TLOG_ERROR("GameEffects: not wired; a square is not returned"); }
    void InstantiateLineClearParticle(const GameManager&, int32_t, int32_t, ObjectPoolType) override {}
    void ShowPowerUpEffect(const GameManager&, PowerUpType, CellIndex) override {}
    void ShowSquareCleared(GameManager&, Vec3, COLLECTABLE carried) override {
        // A square that carried NONE loses only its burst; otherwise the payout, made on arrival,
        // never comes.
        if (carried != COLLECTABLE::NONE) TLOG_ERROR("GameEffects: not wired; a cleared square's " << EnumName(carried) << " is not paid");
    }
    void StartFreeRotateRefill(GameManager&, int32_t, ROTATE_SOURCE_TYPE) override {
        TLOG_ERROR("GameEffects: not wired; no rotation tokens fly");
    }
};
}  // namespace

GameEffects& GameEffects::Unwired() {
    static NoEffects none;
    return none;
}

}  // namespace tessera
