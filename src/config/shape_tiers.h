#pragma once
// Which piece-shape tier is in force, from the number of clear events so far in the game.
//
// MatchLine moves through 15 tiers in a repeating rhythm (a long stretch of 15 clears, then a
// short burst of 3) and settles back on tier 7 from 130 clears on; Match3 steps up every 15
// clears to tier 6. Every tier from 1 up also limits the bar to one time bomb per refill.
#include <cstdint>
#include <vector>

#include "config/config_records.h"
#include "config/game_enums.h"

namespace tessera {

// Sizes of the shape tables: Match3 deals shapes 0..20, MatchLine also shape 21 (the 3x3 block).
constexpr int32_t kMatch3ShapeCount = 21;
constexpr int32_t kMatchLineShapeCount = 22;

struct ShapeTierChoice {
    int32_t tier = 0;             // the tier the clear count calls for
    int32_t tierUsed = 0;         // the tier dealt from: `tier`, or 0 when that is not configured
    bool limitTimeBombs = false;  // BombTileMaxCount becomes 1 (tier 1 and up); else unchanged
    std::vector<int32_t> shapes;  // the shapes of `tierUsed`; empty when no tier is configured
};

// Tier number for `clearCount` clears: the MatchLine table for MatchLine, the Match3 table for any
// other mode (a negative count counts as 0).
int32_t ShapeTierForClears(GameMode mode, int32_t clearCount);

// The full choice against the mode's configured tier lists.
ShapeTierChoice ChooseShapeTier(GameMode mode, int32_t clearCount,
                                const std::vector<PentominoInforShapesList>& tiers);

}  // namespace tessera
