/*
 * Checks how the number of clears picks the tier of shapes a game deals from, and whether the
 * shipped tier lists fit that choice. The table tests give ChooseShapeTier lists whose contents
 * name their own tier, so the result shows which list was used. The fallback tests shorten or
 * empty the lists, so that the tier asked for and the one used can differ. The last group reads
 * the built-in configuration, whose lengths and shape numbers must agree with the tables.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "config/game_config_manager.h"
#include "config/shape_tiers.h"

namespace tessera {
namespace {

// Fifteen tiers whose only shape is the tier number, so the dealt list names the tier used.
std::vector<PentominoInforShapesList> NumberedTiers(int count) {
    std::vector<PentominoInforShapesList> tiers;
    // Tier t holds the single shape t, so tier 5 deals the list {5}.
    for (int t = 0; t < count; ++t) tiers.push_back({{t}});
    return tiers;
}

// A mode and a clear count with the tier they must pick.
struct TierCase {
    GameMode mode;
    int32_t clears;
    int32_t tier;
};

class TierTableTest : public ::testing::TestWithParam<TierCase> {};

// With fifteen lists every tier of both tables exists, so no fallback applies and the tier asked
// for is also the tier used.
TEST_P(TierTableTest, ClearCountPicksTierAndLimitsTimeBombsFromTierOne) {
    const TierCase& c = GetParam();
    ShapeTierChoice choice = ChooseShapeTier(c.mode, c.clears, NumberedTiers(15));
    EXPECT_EQ(choice.tier, c.tier);
    EXPECT_EQ(choice.tierUsed, c.tier);
    EXPECT_EQ(choice.limitTimeBombs, c.tier >= 1);
    EXPECT_EQ(choice.shapes, std::vector<int32_t>{c.tier});
}

// Most pairs sit on either side of a border: 3 clears give tier 0 and 4 give tier 1, 18 give tier
// 1 and 19 give tier 2. The tiers climb to 14 at 127 clears, then drop back to 7 at 130 and stay
// there. A negative count is treated as the start of the game.
INSTANTIATE_TEST_SUITE_P(
    MatchLine, TierTableTest,
    ::testing::Values(TierCase{GameMode::MatchLine, 0, 0}, TierCase{GameMode::MatchLine, 3, 0},
                      TierCase{GameMode::MatchLine, 4, 1}, TierCase{GameMode::MatchLine, 18, 1},
                      TierCase{GameMode::MatchLine, 19, 2}, TierCase{GameMode::MatchLine, 21, 2},
                      TierCase{GameMode::MatchLine, 22, 3}, TierCase{GameMode::MatchLine, 39, 4},
                      TierCase{GameMode::MatchLine, 40, 5}, TierCase{GameMode::MatchLine, 57, 6},
                      TierCase{GameMode::MatchLine, 58, 7}, TierCase{GameMode::MatchLine, 75, 8},
                      TierCase{GameMode::MatchLine, 90, 9}, TierCase{GameMode::MatchLine, 93, 10},
                      TierCase{GameMode::MatchLine, 108, 11}, TierCase{GameMode::MatchLine, 111, 12},
                      TierCase{GameMode::MatchLine, 126, 13}, TierCase{GameMode::MatchLine, 127, 14},
                      TierCase{GameMode::MatchLine, 129, 14}, TierCase{GameMode::MatchLine, 130, 7},
                      TierCase{GameMode::MatchLine, 100000, 7}, TierCase{GameMode::MatchLine, -5, 0}));

// This table has tiers 0 to 6 and never drops back: 15 clears give tier 0, 16 give tier 1, and
// from 91 on it stays at 6.
INSTANTIATE_TEST_SUITE_P(
    Match3, TierTableTest,
    ::testing::Values(TierCase{GameMode::Match3, 0, 0}, TierCase{GameMode::Match3, 15, 0},
                      TierCase{GameMode::Match3, 16, 1}, TierCase{GameMode::Match3, 30, 1},
                      TierCase{GameMode::Match3, 31, 2}, TierCase{GameMode::Match3, 60, 3},
                      TierCase{GameMode::Match3, 75, 4}, TierCase{GameMode::Match3, 90, 5},
                      TierCase{GameMode::Match3, 91, 6}, TierCase{GameMode::Match3, 5000, 6},
                      // Any mode but MatchLine follows the Match3 table.
                      TierCase{GameMode::None, 16, 1}));

TEST(ShapeTierFallback, TierBeyondTheConfiguredListsDealsTierZeroButStillLimitsBombs) {
    // Forty clears ask for tier 5, but only tiers 0 to 2 exist. The bomb limit follows the tier
    // asked for and not the one dealt, so a short configuration doesn't lift it.
    ShapeTierChoice choice = ChooseShapeTier(GameMode::MatchLine, 40, NumberedTiers(3));
    EXPECT_EQ(choice.tier, 5);
    EXPECT_EQ(choice.tierUsed, 0);
    EXPECT_TRUE(choice.limitTimeBombs);
    EXPECT_EQ(choice.shapes, std::vector<int32_t>{0});

    // The last configured tier is still reachable.
    EXPECT_EQ(ChooseShapeTier(GameMode::MatchLine, 19, NumberedTiers(3)).tierUsed, 2);
}

TEST(ShapeTierFallback, NoTiersConfiguredDealsNothing) {
    // Here tierUsed is 0 although no list 0 exists, so a caller must look at the shapes and not
    // use that number as an index.
    ShapeTierChoice choice = ChooseShapeTier(GameMode::Match3, 50, {});
    EXPECT_EQ(choice.tier, 3);
    EXPECT_EQ(choice.tierUsed, 0);
    EXPECT_TRUE(choice.shapes.empty());
}

// ---- the shipped tiers ----

int SquareCount(int32_t shape) {
    // Squares per shape, indexed by shape number, so the argument must be from 0 to 21. Shapes 0
    // to 9 have at most four squares, and shape 21 is the largest with nine.
    static const int kSquares[] = {1, 2, 3, 3, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 7, 9};
    return kSquares[shape];
}

TEST(ShippedShapeTiers, BothModesHaveEveryTierTheTablesReach) {
    const GameConfig& config = GameConfigManager::BuiltInGameConfig();
    // Fifteen and seven lists match the highest tiers the tables can ask for, 14 and 6. With
    // fewer, late games would fall back to tier 0.
    ASSERT_EQ(config.DoduZevuziPentominoInforList.size(), 15u);
    ASSERT_EQ(config.Match3PentominoInforList.size(), 7u);
    for (const auto& tier : config.DoduZevuziPentominoInforList) {
        EXPECT_GE(tier.shapes.size(), 3u) << "a refill deals three pieces";
        for (int32_t s : tier.shapes) EXPECT_TRUE(s >= 0 && s < kMatchLineShapeCount) << s;
    }
    for (const auto& tier : config.Match3PentominoInforList) {
        EXPECT_GE(tier.shapes.size(), 3u);
        for (int32_t s : tier.shapes) EXPECT_TRUE(s >= 0 && s < kMatch3ShapeCount) << s;
    }
}

TEST(ShippedShapeTiers, GamesStartSmallAndTheBigBlockComesOnlyLate) {
    const GameConfig& config = GameConfigManager::BuiltInGameConfig();
    for (const auto* tiers : {&config.DoduZevuziPentominoInforList, &config.Match3PentominoInforList}) {
        for (int32_t s : tiers->front().shapes) EXPECT_LE(SquareCount(s), 4) << "tier 0 holds shape " << s;
    }
    for (size_t t = 0; t < config.DoduZevuziPentominoInforList.size(); ++t) {
        const auto& shapes = config.DoduZevuziPentominoInforList[t].shapes;
        bool hasBlock = std::find(shapes.begin(), shapes.end(), 21) != shapes.end();
        // From tier 8 on, shape 21 is allowed but not required, so those tiers are not checked.
        if (t < 8) {
            EXPECT_FALSE(hasBlock) << "tier " << t;
        }
    }
    // Tier 7 is where MatchLine settles after 130 clears: it must stay playable for good.
    const auto& settle = config.DoduZevuziPentominoInforList[7].shapes;
    EXPECT_EQ(std::count(settle.begin(), settle.end(), 21), 0);
}

TEST(ShippedShapeTiers, TheBagWidensAsClearsAccumulate) {
    const GameConfig& config = GameConfigManager::BuiltInGameConfig();
    // Counts different shapes and not list entries, because a shape listed twice doesn't make the
    // choice any wider.
    auto distinct = [](const PentominoInforShapesList& tier) {
        return std::set<int32_t>(tier.shapes.begin(), tier.shapes.end()).size();
    };
    // MatchLine alternates long stretches (odd tiers) with short bursts; the long stretches widen.
    for (size_t t = 2; t < config.DoduZevuziPentominoInforList.size(); t += 2) {
        // Tier 14 has no tier 15 after it, so the comparison below would read past the end. The
        // first round compares tier 3 with tier 1, the last tier 13 with tier 11.
        if (t == 14) break;
        EXPECT_GE(distinct(config.DoduZevuziPentominoInforList[t + 1]), distinct(config.DoduZevuziPentominoInforList[t - 1]))
            << "tier " << t + 1;
    }
    // Match3 has no short bursts, so each tier is compared with the one just before it; an equal
    // number of shapes is enough.
    for (size_t t = 1; t < config.Match3PentominoInforList.size(); ++t) {
        EXPECT_GE(distinct(config.Match3PentominoInforList[t]), distinct(config.Match3PentominoInforList[t - 1]))
            << "tier " << t;
    }
}

}  // namespace
}  // namespace tessera
