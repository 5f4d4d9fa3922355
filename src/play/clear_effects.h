#pragma once
// ClearEffects: the look of a clear and the squares' trips to and from the object pool, as the
// game controller asks for them through GameEffects. A plain object (app/ makes the one the game
// uses); its routines run on the controller that asked, so they stop with it.
//
// A clear's squares: the controller takes them off its board (or leaves a tough one with less
// health) and hands those that go back to the pool; here each pays out what it carried (a coin
// flies to the wallet and is paid as it arrives, a rotate icon flies to the rotate button) and
// leaves a burst. The camera's jolt and the cheer-up follow the controller's OnSquaresRemoved.
#include <cstdint>

#include "game/game_effects.h"
#include "platform/ref.h"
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
    void InstantiateLineClearParticle(const GameManager& game, int32_t indexX, int32_t indexY,
                                      ObjectPoolType objectPoolType) override;
    void ShowPowerUpEffect(const GameManager& game, PowerUpType powerUpType, CellIndex at) override;
    void ShowSquareCleared(GameManager& game, Vec3 at, COLLECTABLE carried) override;
    void StartFreeRotateRefill(GameManager& game, int32_t rotatesCollected, ROTATE_SOURCE_TYPE _TYPE) override;

    // Flies one rotation token from spwanPosition to the rotate button; OnRotateCollected(_TYPE)
    // when it arrives (at once when game runs no routine). Nothing without a button on screen.
    void RotateFlyAnimation(GameManager& game, Vec3 spwanPosition, ROTATE_SOURCE_TYPE _TYPE);
    // 0.5 s later, rotatesCollected tokens from random cells of the board's middle, all in one
    // frame; nothing when game has gone or moved on to another game by then.
    Routine CR_OnFreeRotateRefillCollected(Ref<GameManager> game, int32_t rotatesCollected, ROTATE_SOURCE_TYPE _TYPE);

private:
    // game can run routines (it is active).
    static bool Running(const GameManager& game);
    void PayCoinCollectable(GameManager& game, Vec3 from);
    // A pooled picture flies from `from` to `to` and goes back to the pool.
    static Routine FlyPicture(ObjectPoolType kind, Vec3 from, Vec3 to, float seconds);
    // A collected coin flies to the wallet and is paid as it arrives, counted for `game`.
    static Routine CoinCollectableFlight(Ref<GameManager> game, Vec3 from, Vec3 to);
    // A rotation token flies to the rotate button; OnRotateCollected for that game as it arrives.
    static Routine RotateTokenFlight(uint32_t game, Vec3 from, Vec3 to, ROTATE_SOURCE_TYPE type);
};

}  // namespace tessera
