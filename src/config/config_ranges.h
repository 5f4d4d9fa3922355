#pragma once
// The range of every number the configuration holds, in one table (config_ranges.cpp), beside
// the readers of the asset ("Configs/GameConfig") and of the remote values (GameConfigManager).
// A value outside its range is refused with an error naming its key; the value in force before
// (the built-in one for the asset, the current one for a remote fetch) stays.
//
// Keys are the remote keys; members of record keys are written "Key.member", and the members of
// every reward and power-up are checked wherever they appear.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/config_records.h"

namespace tessera {

struct ConfigRange {
    const char* key;  // "MaxRoatatesForReFill", "Reward.qty", ...
    double min;
    double max;
    const char* why;  // what goes wrong outside it
};

// The table itself, for documentation and tests.
const std::vector<ConfigRange>& ConfigRanges();
// The range of a key; none when it has no entry.
std::optional<ConfigRange> FindConfigRange(const std::string& key);

// Why the value of remote key `key` in `rc` is out of range ("MaxRoatatesForReFill is
// 100000000, outside 1 to 100"); empty when it is in range.
std::string RemoteValueOutOfRange(const RemoteConfig& rc, const std::string& key);
// Why the local-only lists of the asset are unusable (empty tier lists, milestones out of
// range); empty when they are fine. `which` names the list.
std::string TierListProblem(const std::vector<PentominoInforShapesList>& tiers, const char* which);
std::string MilestoneProblem(const std::vector<MilestoneConfig>& milestones, const char* which);

// Checks a parsed asset against the table: every value out of range is logged with its key and
// replaced by the same value of `fallback`. Returns how many were replaced.
int EnforceConfigRanges(GameConfig& config, const GameConfig& fallback);

}  // namespace tessera
