/*
 * Checks how sprite catalogue JSON turns into lookups from enum keys to sprite names. Text goes
 * through ParseSpriteDataConfig into a SpriteDataConfig, a SpriteConfigManager is built on that,
 * and GetSprite is asked with keys of several enum types. The parameterised cases go through asset
 * loading instead, with a damaged or absent file in a scratch root, and expect the built-in
 * catalogue. Where errors are checked, the ErrorLog is created before the parse or load so that it
 * can capture what is reported.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "config_test_support.h"

namespace tessera {
namespace {

using testing_config::ErrorLog;
using testing_config::ScratchDir;

// A failed parse is recorded here but does not stop the test, because ASSERT macros cannot be used
// in a function that returns a value.
SpriteConfigManager FromText(const std::string& text) {
    SpriteDataConfig data;
    std::string error;
    EXPECT_TRUE(SpriteConfigManager::ParseSpriteDataConfig(text, data, error)) << error;
    return SpriteConfigManager(data);
}

TEST(SpriteCatalogue, FirstPairWithASpriteWinsAndPairsWithoutOneAreSkipped) {
    ErrorLog log;
    SpriteConfigManager catalogue = FromText(R"({
        "pentominoSpriteDatas": [
            {"spriteID": 2, "sprite": ""},
            {"spriteID": "Color_2", "sprite": "second"},
            {"spriteID": 2, "sprite": "third"},
            {"spriteID": 3},
            {"spriteID": 3, "sprite": null},
            {"spriteID": 3, "sprite": "three"}
        ],
        "powerUpSpriteDatas": [{"spriteID": "BOMB", "sprite": "bomb_a"}, {"spriteID": "BOMB", "sprite": "bomb_b"}],
        "collectableSpriteDatas": [{"spriteID": "STAR", "sprite": "star"}],
        "rewardSpriteDatas": [{"spriteID": "ROCKET", "sprite": "rocket"}]
    })");
    // The number 2 and the name "Color_2" address the same key. Its empty first pair is passed
    // over, "second" is taken and "third" comes too late.
    EXPECT_EQ(catalogue.GetSprite(pentominoColor::Color_2), "second");
    EXPECT_EQ(catalogue.GetSprite(pentominoColor::Color_3), "three");
    EXPECT_EQ(catalogue.GetSprite(PowerUpType::BOMB), "bomb_a");
    EXPECT_EQ(catalogue.GetSprite(COLLECTABLE::STAR), "star");
    EXPECT_EQ(catalogue.GetSprite(RewardType::ROCKET), "rocket");
    // Keys without any pair: none, so callers keep their default picture.
    EXPECT_FALSE(catalogue.GetSprite(pentominoColor::Color_1).has_value());
    EXPECT_FALSE(catalogue.GetSprite(RewardType::COINS_2X).has_value());
    EXPECT_FALSE(catalogue.GetSprite(COLLECTABLE::NONE).has_value());
    EXPECT_TRUE(log.Lines().empty());
}

TEST(SpriteCatalogue, UnreadablePairsAreLeftOutWithAnError) {
    ErrorLog log;
    SpriteConfigManager catalogue = FromText(R"({
        "pentominoSpriteDatas": [
            {"spriteID": 7, "sprite": "no_such_colour"},
            {"spriteID": 0, "sprite": "unset_colour"},
            {"sprite": "no_key"},
            {"spriteID": 1, "sprite": 5},
            {"spriteID": 1, "sprite": "../../etc/passwd"},
            "mino_1",
            {"spriteID": 1, "sprite": "mino_1"}
        ]
    })");
    EXPECT_EQ(catalogue.GetSprite(pentominoColor::Color_1), "mino_1");
    // The casts ask for the raw numbers, so an entry kept under 7 or 0 in spite of its error would
    // be found here.
    EXPECT_FALSE(catalogue.GetSprite(static_cast<pentominoColor>(7)).has_value());
    EXPECT_FALSE(catalogue.GetSprite(static_cast<pentominoColor>(0)).has_value());
    // One error for each of the first six entries; the seventh is valid and supplies "mino_1".
    EXPECT_EQ(log.Lines().size(), 6u);
}

TEST(SpriteCatalogue, ShippedCatalogueNamesEverySprite) {
    SpriteDataConfig shipped;
    std::string error;
    // Read directly instead of through LoadSpriteDataConfig, whose fallback to the built-in
    // catalogue would let the comparison below pass even with a broken file.
    std::ifstream in(std::string(TESSERA_SOURCE_ASSETS) + "/Configs/SpriteDataConfig.json", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    ASSERT_TRUE(SpriteConfigManager::ParseSpriteDataConfig(text.str(), shipped, error)) << error;
    EXPECT_EQ(shipped, SpriteConfigManager::BuiltInSpriteDataConfig());

    SpriteConfigManager catalogue(shipped);
    for (int c = 1; c <= 6; ++c) {
        EXPECT_EQ(catalogue.GetSprite(static_cast<pentominoColor>(c)), "mino_" + std::to_string(c));
    }
    EXPECT_EQ(catalogue.GetSprite(PowerUpType::ROCKET), "icon_rocket");
    EXPECT_EQ(catalogue.GetSprite(PowerUpType::BOMB), "icon_bomb");
    EXPECT_EQ(catalogue.GetSprite(PowerUpType::REFRESH), "icon_refresh");
    EXPECT_EQ(catalogue.GetSprite(COLLECTABLE::ROTATE), "icon_rotate");
    EXPECT_EQ(catalogue.GetSprite(COLLECTABLE::COIN), "icon_coin");
    EXPECT_EQ(catalogue.GetSprite(COLLECTABLE::STAR), "icon_star");
    // Walks the name table, so a reward type listed there without a sprite fails with its own name
    // in the message.
    for (const auto& [type, name] : EnumNameTable<RewardType>::entries) {
        EXPECT_TRUE(catalogue.GetSprite(type).has_value()) << name;
    }
}

// The parameter is the file's text. A null pointer means that no file is written, which differs
// from "", an empty file.
class BrokenSpriteAsset : public ::testing::TestWithParam<const char*> {};

TEST_P(BrokenSpriteAsset, CatalogueFallsBackToTheBuiltInOneWithAnError) {
    ScratchDir dir;
    if (GetParam()) dir.Write("Configs/SpriteDataConfig.json", GetParam());
    Assets::SetRoots({dir.Path()});
    ErrorLog log;
    SpriteDataConfig loaded = SpriteConfigManager::LoadSpriteDataConfig();
    // The roots are static state, so they are put back before the test ends.
    Assets::ResetRoots();
    EXPECT_EQ(loaded, SpriteConfigManager::BuiltInSpriteDataConfig());
    EXPECT_TRUE(log.Contains("Configs/SpriteDataConfig"));
}

// In order: no file, an empty one, JSON cut off midway, a bare string as the root, and an object
// where a list belongs. The last two are valid JSON, so a wrong shape must trigger the fallback as
// well.
INSTANTIATE_TEST_SUITE_P(Cases, BrokenSpriteAsset,
                         ::testing::Values(nullptr, "", "{\"pentominoSpriteDatas\": [", "\"mino_1\"",
                                           "{\"powerUpSpriteDatas\": {\"spriteID\": \"BOMB\"}}"));

}  // namespace
}  // namespace tessera
