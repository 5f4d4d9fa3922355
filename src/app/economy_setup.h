#pragma once
namespace tessera {
// Coins, the player profile, reward granting and the developer console: their managers, the
// GameHooks entries they fill, scenario commands and dump fields.
void BuildEconomy();
}  // namespace tessera
