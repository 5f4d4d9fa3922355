#pragma once
// One configured power-up (an entry of the remote PowerupsList).
#include <cstdint>
#include <string>

#include "config/json_read.h"
#include "config/power_up_type.h"

namespace tessera {

struct PowerUp {
    int32_t cost = 0;                              // coins, when no free use is left
    PowerUpType powerUpType = PowerUpType::ROCKET;
    int32_t unlockScore = 0;                       // score that unlocks it during a game
    int32_t initialFreeUsage = 0;                  // free uses in a new player's inventory

    bool operator==(const PowerUp&) const = default;
};

bool FromJson(const nlohmann::json& j, PowerUp& out, std::string& error);
nlohmann::json ToJson(const PowerUp& p);

}  // namespace tessera
