#pragma once
// Wallet: what the game core, the bar and the power-ups ask of the player's coins and
// inventory, which live on a later floor (economy/). app/ hands in the one implementation at
// start-up.
#include <cstdint>
#include <optional>
#include <string>

#include "config/reward.h"
#include "platform/math.h"
#include "platform/wiring.h"

namespace tessera {

class Wallet {
public:
    virtual ~Wallet() = default;
    virtual int64_t Coins() const = 0;
    // Adds coins with a source text ("COLLECTABLE", ...).
    virtual void AddCoins(int64_t amount, const std::string& source) = 0;
    // Removes coins with a sink text ("rotate", "revive", a power-up's type name); never
    // refuses, callers test the balance first.
    virtual void RemoveCoins(int64_t amount, const std::string& sink) = 0;
    // Free uses left of an inventory item ("ROCKET", "BOMB", "REFRESH").
    virtual int32_t InventoryUsesLeft(const std::string& key) const = 0;
    virtual void RemoveInventoryUse(const std::string& key, int32_t value) = 0;
    // The coin animation, then the grant of `reward` under the analytics name of its source.
    virtual void RewardCoinsWithAnimation(const Reward& reward, const std::string& eventName, float delay) = 0;
    // Where flying coins end: the coin counter, when it is in the scene.
    virtual std::optional<Vec3> WalletPosition() const = 0;

    // For a subsystem built alone (unit tests): no coins and no inventory; what would be paid
    // in is logged as dropped.
    static Wallet& Unwired();
};
TESSERA_REQUIRE_WIRING(Wallet);

}  // namespace tessera
