#pragma once
// PowerUpSelection: which power-up the player has selected, asked by the game core and the bar
// of the power-ups (play/, a later floor). app/ hands in the one implementation at start-up.
#include <optional>

#include "config/power_up.h"
#include "platform/wiring.h"

namespace tessera {

class PowerUpSelection {
public:
    virtual ~PowerUpSelection() = default;
    virtual std::optional<PowerUp> Selected() const = 0;

    // For a subsystem built alone (unit tests): nothing is selected.
    static PowerUpSelection& Unwired();
};
TESSERA_REQUIRE_WIRING(PowerUpSelection);

}  // namespace tessera
