#pragma once
#include <cstdint>
#include <string>

namespace tessera {
// Coins, the player profile, reward granting and the developer console: their managers, the
// wallet they hand to the game, scenario commands and dump fields.
void BuildEconomy();

// Scene values of the economy, from the asset "Configs/EconomyConfig" (built-in values when it
// is missing or unreadable, with a log line).
struct EconomyTuning {
    int32_t initialCoins = 100;  // a new player's balance

    static constexpr const char* kAssetPath = "Configs/EconomyConfig";
    static EconomyTuning Load();
    // Members the text leaves out keep their built-in values; false with a message when the
    // text is not JSON or a member has the wrong type.
    static bool Parse(const std::string& text, EconomyTuning& out, std::string& error);
};
}  // namespace tessera
