/*
 * Maps the number of clears in a game to a shape tier and picks that tier's shape list.
 * ChooseShapeTier gets the number from ShapeTierForClears, then checks it against the tiers
 * actually configured.
 */
#include "config/shape_tiers.h"

namespace tessera {
namespace {

struct TierStep {
    int32_t lastClear;  // inclusive upper bound of the clear count for `tier`
    int32_t tier;
};

constexpr TierStep kMatchLineSteps[] = {
    {3, 0},    {18, 1},   {21, 2},   {36, 3},   {39, 4},   {54, 5},   {57, 6},   {72, 7},
    {75, 8},   {90, 9},   {93, 10},  {108, 11}, {111, 12}, {126, 13}, {129, 14},
};
constexpr int32_t kMatchLineAfterLast = 7;

constexpr TierStep kMatch3Steps[] = {
    {15, 0}, {30, 1}, {45, 2}, {60, 3}, {75, 4}, {90, 5},
};
constexpr int32_t kMatch3AfterLast = 6;

template <size_t N>
int32_t Lookup(const TierStep (&steps)[N], int32_t afterLast, int32_t c) {
    // The first step that fits wins, so the tables must stay in ascending order of lastClear. For
    // MatchLine, 20 clears pass the bound 18 and stop at 21, giving tier 2.
    for (const TierStep& step : steps) {
        if (c <= step.lastClear) return step.tier;
    }
    return afterLast;
}

}  // namespace

int32_t ShapeTierForClears(GameMode mode, int32_t clearCount) {
    int32_t c = clearCount < 0 ? 0 : clearCount;
    if (mode == GameMode::MatchLine) return Lookup(kMatchLineSteps, kMatchLineAfterLast, c);
    return Lookup(kMatch3Steps, kMatch3AfterLast, c);
}

ShapeTierChoice ChooseShapeTier(GameMode mode, int32_t clearCount,
                                const std::vector<PentominoInforShapesList>& tiers) {
    ShapeTierChoice choice;
    choice.tier = ShapeTierForClears(mode, clearCount);
    choice.limitTimeBombs = choice.tier >= 1;
    // With five tiers configured, 130 MatchLine clears call for tier 7 but deal from tier 0; the
    // time bomb limit still follows tier 7.
    choice.tierUsed = choice.tier < static_cast<int32_t>(tiers.size()) ? choice.tier : 0;
    // With no tier configured at all there is nothing to deal; the holder then deals shape 0.
    if (!tiers.empty()) choice.shapes = tiers[static_cast<size_t>(choice.tierUsed)].shapes;
    return choice;
}

}  // namespace tessera
