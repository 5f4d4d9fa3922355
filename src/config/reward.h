#pragma once
// A configured reward: coins or uses of a power-up.
#include <cstdint>
#include <string>

#include "config/json_read.h"
#include "platform/enum_util.h"

namespace tessera {

// Written in JSON by value name.
enum class RewardType : int32_t {
    COINS = 0,
    COINS_2X = 1,  // granted exactly like COINS
    ROCKET = 2,
    BOMB = 3,
    REFRESH = 4,
};

TESSERA_ENUM_NAMES(RewardType, {RewardType::COINS, "COINS"}, {RewardType::COINS_2X, "COINS_2X"},
                   {RewardType::ROCKET, "ROCKET"}, {RewardType::BOMB, "BOMB"},
                   {RewardType::REFRESH, "REFRESH"})

struct Reward {
    RewardType rewardType = RewardType::COINS;
    int32_t qty = 0;

    Reward() = default;
    Reward(RewardType type, int32_t amount) : rewardType(type), qty(amount) {}
    bool operator==(const Reward&) const = default;
};

bool FromJson(const nlohmann::json& j, Reward& out, std::string& error);
nlohmann::json ToJson(const Reward& r);

}  // namespace tessera
