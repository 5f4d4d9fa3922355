#pragma once
// GameEffects: what the game core has shown when it clears (the particles of a line or a
// power-up, the bursts and payouts of the squares it takes off the board, rotation tokens flying
// to the rotate button), and the squares it borrows from the object pool. The effects live on a
// later floor (play/); app/ hands in the one implementation at start-up.
//
// The game decides what is cleared, scores and counts it, and changes the board and its squares;
// this only shows it and hands the squares back. Payouts that travel (a coin to the wallet, a token to the button) are made when
// they arrive, so the look owns their timing.
#include <cstdint>

#include "board/board.h"
#include "config/board_enums.h"
#include "config/object_pool_type.h"
#include "config/power_up_type.h"
#include "game/rotate_enums.h"
#include "platform/math.h"
#include "platform/wiring.h"

namespace tessera {

class GameManager;
class PentominoUnit;

class GameEffects {
public:
    virtual ~GameEffects() = default;

    // A fresh, active, reset square of that pool kind; null (logged) when there is none.
    virtual PentominoUnit* GetPentoMinoPrefab(ObjectPoolType objectPoolType) = 0;
    // The square shrinks, stops being hit and goes back to its pool kind a moment later.
    virtual void PentoUnitReturnToPool(PentominoUnit* pentominoUnit) = 0;
    // The calls below are about one controller's board; it passes itself (its cells place the
    // effects, and its routines run the flights, which stop with it).
    // One pooled effect of that kind on cell (row, column) of game's board.
    virtual void InstantiateLineClearParticle(const GameManager& game, int32_t indexX, int32_t indexY,
                                              ObjectPoolType objectPoolType) = 0;
    // The particles of a power-up firing at `at` (a rocket's two lines, a bomb's burst).
    virtual void ShowPowerUpEffect(const GameManager& game, PowerUpType powerUpType, CellIndex at) = 0;
    // A square of a clear lay at `at` carrying `carried`: a coin flies to the wallet and is paid
    // as it arrives, a rotation icon flies to the rotate button, and a burst shows where it was.
    // The board and the square itself have shown what the clear left of it already.
    virtual void ShowSquareCleared(GameManager& game, Vec3 at, COLLECTABLE carried) = 0;
    // After 0.5 s, rotatesCollected tokens fly from random cells of the board's middle to the
    // rotate button; OnRotateCollected(_TYPE) as each arrives.
    virtual void StartFreeRotateRefill(GameManager& game, int32_t rotatesCollected, ROTATE_SOURCE_TYPE _TYPE) = 0;

    // For a subsystem built alone (unit tests): no squares, nothing shown (each call logged).
    static GameEffects& Unwired();
};
TESSERA_REQUIRE_WIRING(GameEffects);

}  // namespace tessera
