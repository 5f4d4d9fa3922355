#pragma once
// ClearEffects: the look of a clear and the squares' trips to and from the object pool, as the
// game controller asks for them through GameEffects. A plain object (app/ makes the one the game
// uses); its routines run on the controller in play, so they stop with it.
//
// A clear's squares: the controller takes them off its board (or leaves a tough one with less
// health) and hands those that go back to the pool; here each pays out what it carried (a coin
// flies to the wallet and is paid as it arrives, a rotate icon flies to the rotate button) and
// leaves a burst. The camera's jolt and the cheer-up follow the controller's OnSquaresRemoved.
#include <cstdint>

#include "game/game_effects.h"
#include "platform/routine.h"

namespace tessera {

class GameManager;

class ClearEffects : public GameEffects {
public:
    // Scale and delay of a square on its way back to the pool.
    static constexpr float kReturnScale = 0.5f;
    static constexpr float kReturnDelay = 0.15f;
    static constexpr float kCoinFlySeconds = 0.81f;  // COINS_FLY_ANIM_DELAY
    static constexpr float kRotateFlySeconds = 0.8f;
    static constexpr float kRotateRefillDelay = 0.5f;

    // Back to the template's pose: whatever shrink or pop was playing when it left is dropped.
    PentominoUnit* GetPentoMinoPrefab(ObjectPoolType objectPoolType) override;
    void PentoUnitReturnToPool(PentominoUnit* pentominoUnit) override;
    void InstantiateLineClearParticle(int32_t indexX, int32_t indexY, ObjectPoolType objectPoolType) override;
    void ShowPowerUpEffect(PowerUpType powerUpType, CellIndex at) override;
    void ShowSquareCleared(Vec3 at, COLLECTABLE carried) override;
    void StartFreeRotateRefill(int32_t rotatesCollected, ROTATE_SOURCE_TYPE _TYPE) override;

    // Flies one rotation token from spwanPosition to the rotate button; OnRotateCollected(_TYPE)
    // when it arrives (at once when no routine can run). Nothing without a button on screen.
    void RotateFlyAnimation(Vec3 spwanPosition, ROTATE_SOURCE_TYPE _TYPE);
    // 0.5 s later, rotatesCollected tokens from random cells of the board's middle, all in one frame.
    Routine CR_OnFreeRotateRefillCollected(int32_t rotatesCollected, ROTATE_SOURCE_TYPE _TYPE);

private:
    // The controller in play when its routines can run; null otherwise.
    static GameManager* RunningGame();
    void PayCoinCollectable(Vec3 from);
    // A pooled picture flies from `from` to `to` and goes back to the pool.
    static Routine FlyPicture(ObjectPoolType kind, Vec3 from, Vec3 to, float seconds);
    // A collected coin flies to the wallet and is paid as it arrives.
    static Routine CoinCollectableFlight(Vec3 from, Vec3 to);
    // A rotation token flies to the rotate button; OnRotateCollected as it arrives.
    static Routine RotateTokenFlight(Vec3 from, Vec3 to, ROTATE_SOURCE_TYPE type);
};

}  // namespace tessera
