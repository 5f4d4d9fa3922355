#pragma once
// The player's profile: the inventory of power-up uses. Stored as JSON with exactly these
// member names:
//   {"userInventories": [{"key": "ROCKET", "useageLeft": 2}, ...]}
// A profile that was never seeded has no list at all (the member is absent).
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace tessera {

struct UserInventory {
    std::string key;         // a PowerUpType name: "ROCKET", "BOMB", "REFRESH"
    int32_t useageLeft = 0;  // uses left

    UserInventory() = default;
    UserInventory(std::string k, int32_t uses) : key(std::move(k)), useageLeft(uses) {}
    bool operator==(const UserInventory&) const = default;
};

struct UserProfile {
    std::optional<std::vector<UserInventory>> userInventories;

    bool operator==(const UserProfile&) const = default;
};

nlohmann::json ToJson(const UserProfile& profile);

// Strict: `j` must be an object; `userInventories`, when present and not null, an array of
// objects each with a string `key` and a 32-bit integer `useageLeft` (unknown members are
// ignored). Anything else fails the whole read with a message, leaving `out` untouched, so that
// a profile the game cannot understand is never half-read and then saved over.
bool FromJson(const nlohmann::json& j, UserProfile& out, std::string& error);

}  // namespace tessera
