// Every configuration number has a range; what lies outside it is refused alone, by name.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "config/config_ranges.h"
#include "config/game_config_manager.h"
#include "config_test_support.h"
#include "platform/main_thread.h"

namespace tessera::testing_config {
namespace {

using Json = nlohmann::json;

// Reads the asset afresh on each call, so a case can spoil its copy without touching the next one.
// An unreadable file gives empty text, on which parse throws, so the test cannot pass on nothing.
Json ShippedAsset() {
    std::ifstream in(std::string(TESSERA_SOURCE_ASSETS) + "/Configs/GameConfig.json");
    std::stringstream text;
    text << in.rdbuf();
    return Json::parse(text.str());
}

// change is a plain function pointer, so the lambdas in the table must not capture anything.
struct AssetCase {
    const char* name;
    void (*change)(Json& asset);
    const char* key;  // named in the error
};

// Each case spoils one value of an otherwise good asset. Comparing whole sections with the
// built-in copy works because the shipped asset holds the same values: the spoiled one must have
// fallen back, and no neighbour may have moved.
TEST(ConfigRangesTest, TheAssetRefusesEachValueOutOfRangeAloneAndKeepsTheBuiltInOne) {
    const GameConfig& builtIn = GameConfigManager::BuiltInGameConfig();
    const AssetCase cases[] = {
        {"refill of 2^31", [](Json& a) { a["remoteConfig"]["MaxRoatatesForReFill"] = 2147483648LL; },
         "MaxRoatatesForReFill"},
        {"refill of 0", [](Json& a) { a["remoteConfig"]["MaxRoatatesForReFill"] = 0; }, "MaxRoatatesForReFill"},
        {"negative coin reward", [](Json& a) { a["remoteConfig"]["CoinsColletableReward"] = -5; },
         "CoinsColletableReward"},
        {"negative rotation price", [](Json& a) { a["remoteConfig"]["RotateBuyCoinCost"] = -30; }, "RotateBuyCoinCost"},
        {"negative power-up price",
         [](Json& a) { a["remoteConfig"]["PowerupsList"]["PowerUps"][0]["cost"] = -1; }, "PowerupsList.PowerUps[0].cost"},
        {"negative reward", [](Json& a) { a["remoteConfig"]["NewHighScoreReward"]["qty"] = -100; },
         "NewHighScoreReward.qty"},
        {"empty MatchLine tiers", [](Json& a) { a["DoduZevuziPentominoInforList"] = Json::array(); },
         "DoduZevuziPentominoInforList"},
        {"an empty Match3 tier",
         [](Json& a) { a["Match3PentominoInforList"][0]["shapes"] = Json::array(); }, "Match3PentominoInforList[0]"},
    };
    for (const AssetCase& c : cases) {
        SCOPED_TRACE(c.name);
        Json asset = ShippedAsset();
        c.change(asset);
        // Made anew for each case, so a key logged by an earlier case cannot satisfy this one.
        ErrorLog log;
        GameConfig config;
        std::string error;
        // A value out of range is not a parse failure: the call still returns true and replaces
        // that value. A value of the wrong type makes it return false instead.
        ASSERT_TRUE(GameConfigManager::ParseGameConfig(asset.dump(), config, error)) << error;
        EXPECT_TRUE(log.Has(c.key)) << "the error names the key";
        EXPECT_EQ(config.remoteConfig, builtIn.remoteConfig);
        EXPECT_EQ(config.DoduZevuziPentominoInforList, builtIn.DoduZevuziPentominoInforList);
        EXPECT_EQ(config.Match3PentominoInforList, builtIn.Match3PentominoInforList);
    }
}

TEST(ConfigRangesTest, TheShippedAndBuiltInValuesLieInTheirRanges) {
    GameConfig config = GameConfigManager::BuiltInGameConfig();
    ErrorLog log;
    // The built-in values serve as their own fallback here. If one of them were out of range, a
    // refused value would be replaced by another bad one.
    EXPECT_EQ(EnforceConfigRanges(config, GameConfigManager::BuiltInGameConfig()), 0);
    EXPECT_TRUE(log.Lines().empty());
    // A range with min above max would admit no value at all.
    for (const ConfigRange& range : ConfigRanges()) EXPECT_LE(range.min, range.max) << range.key;
}

class RemoteRangesTest : public ServicesFixture {};

TEST_F(RemoteRangesTest, ARemoteValueOutOfRangeIsRefusedByNameAndTheOthersStillApply) {
    GameConfigManager manager{GameConfigManager::BuiltInGameConfig()};
    // A copy rather than a reference, so it still shows the old values after the update.
    const RemoteConfig before = manager.RemoteConfig();
    int updated = 0;
    Subscription sub = GameConfigManager::OnRemoteConfigUpdated.Subscribe([&] { ++updated; });
    remote->SetServerValue("MaxRoatatesForReFill", "100000000");
    remote->SetServerValue("CoinsColletableReward", "-3");
    remote->SetServerValue("RotateBuyCoinCost", "-30");
    // The cost of -60 is the one bad field, yet the whole list is refused: the check below expects
    // PowerupsList to equal its earlier value.
    remote->SetServerValue("PowerupsList", R"({"PowerUps":[{"cost":-60,"powerUpType":"ROCKET","unlockScore":1,"initialFreeUsage":1}]})");
    remote->SetServerValue("ReviveCoinCost", "250");
    ErrorLog log;
    manager.SetDefaultsForRemoteConfigAsync();
    // Runs the work queued for the main thread, so the checks below see the finished update.
    MainThread::RunPending();
    const RemoteConfig& rc = manager.RemoteConfig();
    EXPECT_EQ(rc.MaxRoatatesForReFill, before.MaxRoatatesForReFill);
    EXPECT_EQ(rc.CoinsColletableReward, before.CoinsColletableReward);
    EXPECT_EQ(rc.RotateBuyCoinCost, before.RotateBuyCoinCost);
    EXPECT_EQ(rc.PowerupsList, before.PowerupsList);
    EXPECT_EQ(rc.ReviveCoinCost, 250) << "a good key after a refused one still applies";
    for (const char* key : {"MaxRoatatesForReFill", "CoinsColletableReward", "RotateBuyCoinCost", "PowerupsList"}) {
        EXPECT_TRUE(log.Has(key)) << key;
    }
    // Four refusals and one accepted value still raise a single update event, not one per key.
    EXPECT_EQ(updated, 1);
}

}  // namespace
}  // namespace tessera::testing_config
