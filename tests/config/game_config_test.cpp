/*
 * Checks the game configuration from its text to its lookups. The first half compares the shipped
 * asset with the built-in copy, then feeds in broken, partial and borderline texts to show when
 * parsing fails and that loading falls back to the built-in values. The second half builds a
 * GameConfigManager from a small hand-made configuration and queries milestones, rewards and
 * per-mode values. Loading goes through the process-wide asset roots, so the test that redirects
 * them also resets them.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "config_test_support.h"

namespace tessera {

// Stands in for the ads placement enumeration, which lives in a later subsystem.
enum class ConfigTestPlacement : int32_t { REVIVE = 0, COINS = 1, COINS_2X = 2, NONE = 7 };
// The names belong to the test's own placement type, so the video reward lookup can be exercised
// without the ads code.
TESSERA_ENUM_NAMES(ConfigTestPlacement, {ConfigTestPlacement::REVIVE, "REVIVE"}, {ConfigTestPlacement::COINS, "COINS"},
                   {ConfigTestPlacement::COINS_2X, "COINS_2X"}, {ConfigTestPlacement::NONE, "NONE"})

namespace {

using testing_config::ErrorLog;
using testing_config::ScratchDir;

// Binary mode returns the bytes exactly as stored. A file that cannot be opened gives an empty
// string, which the caller's parse then rejects.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// ---- the asset ----

TEST(GameConfigAsset, ShippedAssetMatchesTheBuiltInCopy) {
    GameConfig shipped;
    std::string error;
    // ParseGameConfig lays the text over the built-in values, so a member missing from the file is
    // filled in silently. Equality alone cannot show such a gap, which is why the members are
    // counted at the end.
    ASSERT_TRUE(GameConfigManager::ParseGameConfig(
        ReadFile(std::string(TESSERA_SOURCE_ASSETS) + "/Configs/GameConfig.json"), shipped, error))
        << error;
    // Parse the built-in text on its own (not onto itself) so a member missing from one shows.
    GameConfig builtIn;
    nlohmann::json j;
    ASSERT_TRUE(configjson::Parse(GameConfigManager::BuiltInGameConfigJson(), j, error)) << error;
    ASSERT_TRUE(FromJson(j, builtIn, error)) << error;
    // Shows that the built-in text is complete by itself: read onto an empty record, it must give
    // the same result as the ready-made built-in configuration.
    EXPECT_EQ(builtIn, GameConfigManager::BuiltInGameConfig());
    EXPECT_EQ(shipped, builtIn);
    // The real file must spell out every member, not lean on the built-in copy.
    nlohmann::json asset;
    ASSERT_TRUE(configjson::Parse(ReadFile(std::string(TESSERA_SOURCE_ASSETS) + "/Configs/GameConfig.json"), asset, error));
    // size() counts the direct members of remoteConfig, so this comparison covers that level and
    // not what is nested below it.
    EXPECT_EQ(asset["remoteConfig"].size(), ToJson(builtIn.remoteConfig).size());
}

// Tests for sense rather than exact amounts, so the values can be retuned freely as long as they
// stay usable. The exception is the number of power-ups, which is pinned at three.
TEST(GameConfigAsset, ShippedDefaultsAreUsable) {
    const RemoteConfig& rc = GameConfigManager::BuiltInGameConfig().remoteConfig;
    EXPECT_GE(rc.MaxRoatatesForReFill, 1) << "a divisor of the rotation progress";
    EXPECT_GT(rc.CoinsSpwanScoreInterval, 0);
    EXPECT_GT(rc.ReviveCoinCost, 0);
    EXPECT_GE(rc.MaxReviveCount, 1);
    EXPECT_EQ(rc.PowerupsList.PowerUps.size(), 3u);
    EXPECT_FALSE(rc.DailyrewardsConfig.rewards.empty());
    EXPECT_GT(rc.DailyrewardsConfig.rewardIntervalMinutes, 0);
    const MilestoneConfigList& m = GameConfigManager::BuiltInGameConfig().MilestoneConfigList;
    EXPECT_FALSE(m.Match3.empty());
    EXPECT_FALSE(m.MatchLine.empty());
}

struct BrokenAsset {
    const char* name;
    const char* text;  // nullptr: no asset at all
};

class BrokenGameConfigAsset : public ::testing::TestWithParam<BrokenAsset> {};

// Writes the broken text into a scratch folder that is the sole root, so the shipped asset cannot
// be found in its place. The whole record is compared, which also catches a value applied before
// the error was met, such as the ReviveCoinCost in the truncated case.
TEST_P(BrokenGameConfigAsset, GameStartsOnTheBuiltInValuesAndLogsAnError) {
    ScratchDir dir;
    // A null text leaves the file out altogether, while "" writes an empty file. Both must end on
    // the built-in values, but they fail at different steps.
    if (GetParam().text) dir.Write("Configs/GameConfig.json", GetParam().text);
    Assets::SetRoots({dir.Path()});
    ErrorLog log;
    GameConfig loaded = GameConfigManager::LoadGameConfig();
    // The folder disappears when dir goes out of scope, so the roots must stop pointing at it
    // first.
    Assets::ResetRoots();
    EXPECT_EQ(loaded, GameConfigManager::BuiltInGameConfig());
    EXPECT_TRUE(log.Contains("Configs/GameConfig")) << (log.Lines().empty() ? "no error line" : log.Lines()[0]);
}

// The score 4294967296 is 2^32, which would become 0 if it were cut down to 32 bits and so pass as
// a valid score. The shapes 22 and 21 probe two different limits, one for each list. The case
// names use underscores because they become part of the test names, where GoogleTest accepts only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenGameConfigAsset,
    ::testing::Values(BrokenAsset{"missing", nullptr}, BrokenAsset{"empty", ""},
                      BrokenAsset{"truncated", "{\"remoteConfig\": {\"ReviveCoinCost\": 1"},
                      BrokenAsset{"not_an_object", "[1, 2, 3]"},
                      BrokenAsset{"wrong_type", "{\"remoteConfig\": {\"ReviveCoinCost\": \"lots\"}}"},
                      BrokenAsset{"int32_overflow",
                                  "{\"MilestoneConfigList\": {\"Match3\": [{\"score\": 4294967296}]}}"},
                      BrokenAsset{"unknown_reward",
                                  "{\"MilestoneConfigList\": {\"Match3\": [{\"score\": 1, \"rewards\": "
                                  "[{\"rewardType\": \"GEMS\", \"qty\": 1}]}]}}"},
                      BrokenAsset{"shape_out_of_range", "{\"DoduZevuziPentominoInforList\": [{\"shapes\": [22]}]}"},
                      BrokenAsset{"block_in_match3", "{\"Match3PentominoInforList\": [{\"shapes\": [21]}]}"},
                      BrokenAsset{"invalid_utf8", "{\"remoteConfig\": {\"AdmobAdUnitIDsAndroid\": "
                                                  "{\"rewardedAdUnitID\": \"\xff\xfe\"}}}"}),
    [](const auto& info) { return std::string(info.param.name); });

// Besides keeping the one given value, this compares the whole record, so an overlay that cleared
// the rest of remoteConfig or another section would fail.
TEST(GameConfigAsset, MembersTheAssetLeavesOutKeepTheBuiltInValues) {
    GameConfig config;
    std::string error;
    ASSERT_TRUE(GameConfigManager::ParseGameConfig(R"({"remoteConfig": {"MaxReviveCount": 4}})", config, error))
        << error;
    EXPECT_EQ(config.remoteConfig.MaxReviveCount, 4);
    GameConfig expected = GameConfigManager::BuiltInGameConfig();
    expected.remoteConfig.MaxReviveCount = 4;
    EXPECT_EQ(config, expected);
}

struct NumberCase {
    const char* json;  // a MaxReviveCount (64-bit) and a milestone score (32-bit) value
    bool int64Ok;
    bool int32Ok;
};

class ConfigNumbers : public ::testing::TestWithParam<NumberCase> {};

// Splices the same text unquoted into a 64-bit member and a 32-bit one, so entries such as true or
// [3] reach the parser as their own JSON types. The return value alone is checked, because a
// number that parses but lies outside its configured range does not make the call fail.
TEST_P(ConfigNumbers, IntegersMustBeWholeAndInRange) {
    const NumberCase& c = GetParam();
    GameConfig config;
    std::string error;
    EXPECT_EQ(GameConfigManager::ParseGameConfig(
                  std::string(R"({"remoteConfig": {"MaxReviveCount": )") + c.json + "}}", config, error),
              c.int64Ok)
        << c.json;
    EXPECT_EQ(GameConfigManager::ParseGameConfig(
                  std::string(R"({"MilestoneConfigList": {"MatchLine": [{"score": )") + c.json + "}]}}", config,
                  error),
              c.int32Ok)
        << c.json;
}

INSTANTIATE_TEST_SUITE_P(Cases, ConfigNumbers,
                         ::testing::Values(NumberCase{"3", true, true}, NumberCase{"-2147483648", true, true},
                                           NumberCase{"2147483648", true, false}, NumberCase{"3.0", true, true},
                                           NumberCase{"3.5", false, false},
                                           NumberCase{"9223372036854775807", true, false},
                                           NumberCase{"9223372036854775808", false, false},
                                           NumberCase{"1e300", false, false}, NumberCase{"-1e300", false, false},
                                           NumberCase{"true", false, false}, NumberCase{"\"3\"", false, false},
                                           NumberCase{"[3]", false, false}));

// ---- lookups ----

MilestoneConfig Milestone(int32_t score, int32_t coins) { return {score, {Reward(RewardType::COINS, coins)}}; }

// GoogleTest builds a new fixture for each test, so each one gets its own manager. The coin
// amounts act as labels that tell which milestone or reward came back.
class GameConfigLookups : public ::testing::Test {
protected:
    static GameConfig Config() {
        GameConfig config;
        // Out of order, with two equal scores whose order must survive the sort.
        config.MilestoneConfigList.Match3 = {Milestone(300, 3), Milestone(100, 1), Milestone(200, 21),
                                             Milestone(200, 22)};
        config.MilestoneConfigList.MatchLine = {Milestone(50, 5)};
        // The two modes get different fractions, so a lookup that mixed them up would be noticed.
        config.remoteConfig.ReviveScoreConfig = {0.25f, 0.75f};
        // COINS appears twice to show that the first entry, 30, wins over the later 99. COINS_2X
        // is left out on purpose, to reach the fallback.
        config.remoteConfig.RewardedAdsRewardList.rewards = {Reward(RewardType::COINS, 30),
                                                             Reward(RewardType::ROCKET, 1),
                                                             Reward(RewardType::COINS, 99)};
        return config;
    }
    GameConfigManager manager{Config()};
};

TEST_F(GameConfigLookups, MilestonesAreSortedByScoreKeepingTheAssetOrderOfTies) {
    const auto& m = manager.GetMilestoneConfigs(GameMode::Match3);
    ASSERT_EQ(m.size(), 4u);
    // The coins reveal the order: scores 100, 200, 200, 300 must read 1, 21, 22, 3. Getting 22
    // before 21 would mean that the sort is not stable.
    std::vector<int32_t> coins;
    for (const auto& milestone : m) coins.push_back(milestone.rewards[0].qty);
    EXPECT_EQ(coins, (std::vector<int32_t>{1, 21, 22, 3}));
}

TEST_F(GameConfigLookups, NextMilestoneIsStrictlyAboveTheScore) {
    struct Case {
        GameMode mode;
        int32_t score;
        std::optional<int32_t> coins;
    };
    // A score equal to a milestone counts as having reached it: 100 leads to the first milestone
    // at 200, and 200 skips both ties and gives the one at 300. Past the last milestone, or in a
    // mode without any, there is no result.
    for (const Case& c : {Case{GameMode::Match3, 0, 1}, Case{GameMode::Match3, 100, 21},
                          Case{GameMode::Match3, 199, 21}, Case{GameMode::Match3, 200, 3},
                          Case{GameMode::Match3, 300, std::nullopt}, Case{GameMode::MatchLine, 49, 5},
                          Case{GameMode::MatchLine, 50, std::nullopt}, Case{GameMode::None, 0, std::nullopt}}) {
        auto next = manager.GetMilestoneConfigByModeAndScore(c.mode, c.score);
        // Stops the test on a mismatch, so the dereference of c.coins below cannot meet an empty
        // value.
        ASSERT_EQ(next.has_value(), c.coins.has_value()) << EnumName(c.mode) << " " << c.score;
        if (next) {
            EXPECT_EQ(next->rewards[0].qty, *c.coins) << EnumName(c.mode) << " " << c.score;
        }
    }
}

TEST_F(GameConfigLookups, RewardByTypeTakesTheFirstEntryElseFifteenCoins) {
    EXPECT_EQ(manager.GetRewardFromRewardType(RewardType::COINS), Reward(RewardType::COINS, 30));
    EXPECT_EQ(manager.GetRewardFromRewardType(RewardType::ROCKET), Reward(RewardType::ROCKET, 1));
    // The fallback is of type COINS, not of the type asked for, so a caller must use the type in
    // the result.
    EXPECT_EQ(manager.GetRewardFromRewardType(RewardType::COINS_2X), Reward(RewardType::COINS, 15));
}

// A placement with no reward gives an empty optional, which differs from COINS_2X: that one is a
// reward placement missing from the list, and falls back to fifteen coins.
TEST_F(GameConfigLookups, RewardOfAVideoPlacement) {
    EXPECT_EQ(manager.GetRewardFromReardedAdsType(ConfigTestPlacement::COINS), Reward(RewardType::COINS, 30));
    EXPECT_EQ(manager.GetRewardFromReardedAdsType(ConfigTestPlacement::COINS_2X), Reward(RewardType::COINS, 15));
    EXPECT_FALSE(manager.GetRewardFromReardedAdsType(ConfigTestPlacement::REVIVE).has_value());
    EXPECT_FALSE(manager.GetRewardFromReardedAdsType(ConfigTestPlacement::NONE).has_value());
}

// GameMode::None is accepted and gives zero or an empty list, so callers need no check of their
// own before asking.
TEST_F(GameConfigLookups, PerModeValues) {
    EXPECT_FLOAT_EQ(manager.GetScorePercentageForReviveByMode(GameMode::Match3), 0.25f);
    EXPECT_FLOAT_EQ(manager.GetScorePercentageForReviveByMode(GameMode::MatchLine), 0.75f);
    EXPECT_FLOAT_EQ(manager.GetScorePercentageForReviveByMode(GameMode::None), 0.0f);
    EXPECT_TRUE(manager.GetPentominoInforLists(GameMode::None).empty());
    EXPECT_TRUE(manager.GetMilestoneConfigs(GameMode::None).empty());
}

}  // namespace
}  // namespace tessera
