#pragma once
// GameDialogs: the dialogs the game core and the power-ups open, which the dialog
// stack on a later floor (shell/) shows. One operation per dialog, so the dialog ids stay with
// the stack. app/ hands in the one implementation at start-up.
#include <functional>

#include "config/power_up_type.h"
#include "platform/wiring.h"

namespace tessera {

class Object;

class GameDialogs {
public:
    virtual ~GameDialogs() = default;
    // The revive offer; exactly one of the two answers runs, now or later. Without a dialog to
    // offer it with, it is declined at once.
    virtual void ShowReviveOffer(std::function<void()> onRevive, std::function<void()> onDecline) = 0;
    // The out-of-moves notice, shown and taken down again.
    virtual void ShowOutOfMoves() = 0;
    virtual void HideOutOfMoves() = 0;
    // The out-of-coins dialog; false when it could not open.
    virtual bool ShowOutOfCoins() = 0;
    // The milestone reward dialog; its live object (the milestone fills it in), or null.
    virtual Object* ShowMilestoneReward() = 0;
    // The unlock dialog of a power-up; `onClose` runs when the player closes it (never when
    // nothing could be shown).
    virtual void ShowPowerUpUnlocked(PowerUpType type, std::function<void()> onClose) = 0;

    // For a subsystem built alone (unit tests): no dialog opens; a revive offer is declined.
    static GameDialogs& Unwired();
};
TESSERA_REQUIRE_WIRING(GameDialogs);

}  // namespace tessera
