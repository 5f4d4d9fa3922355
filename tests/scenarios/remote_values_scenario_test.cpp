// Remote configuration as the shipped game meets it: the values of --remote-config are fetched
// while the loading screen shows and are in force from the first game on, the same on every run.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "config/game_config_manager.h"
#include "platform/services/services.h"
#include "platform/storage/prefs.h"
#include "scenarios/game_scenario_fixture.h"

namespace tessera {
namespace {

using nlohmann::json;

class RemoteValuesTest : public testing::GameScenarioTest {
protected:
    // Boots again with the remote-configuration stand-in reading `payload`.
    void BootWithRemoteValues(const std::string& payload) {
        const std::string file = dataDir + "/remote.json";
        std::ofstream(file) << payload;
        Services::SetRemoteConfig(std::make_shared<LocalRemoteConfigClient>(file));
        GameConfigManager::SetInstanceForTests(nullptr);
        Restart();
    }
    void TearDown() override {
        GameScenarioTest::TearDown();
        Services::ResetAll();
        GameConfigManager::SetInstanceForTests(nullptr);
    }
};

TEST_F(RemoteValuesTest, RemoteValuesAreInForceFromTheFirstGameOnEveryRun) {
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        BootWithRemoteValues(R"({"MaxReviveCount": 4, "RotateBuyCoinCost": 7, "AutoGameOver": false})");
        const std::vector<json> d = RunScript("mode Match3\nwait 1\ndump\n");
        ASSERT_EQ(d.size(), 1u);
        EXPECT_EQ(d[0]["revivesLeft"], 4) << "the first game already has the remote revive count";
        const RemoteConfig& values = GameConfigManager::Instance().RemoteConfig();
        EXPECT_EQ(values.MaxReviveCount, 4);
        EXPECT_EQ(values.RotateBuyCoinCost, 7);
        EXPECT_FALSE(values.AutoGameOver);
    }
}

TEST_F(RemoteValuesTest, ANegativeRevivePriceNeverPaysThePlayer) {
    BootWithRemoteValues(R"({"ReviveCoinCost": -50, "ReviveScoreConfig": {"Match3": 0, "MatchLine": 0}})");
    const std::string script =
        "mode Match3\nwait 3\n"
        "board 1212121212 2121212121 1212121212 2121212121 1212121212 2121212121 1212121212 2121212121 "
        "1212121212 21212121..\n"
        "deal 0:0:3 10 10\ndrag slot 0 to cell 9 8\n"
        "wait 5.3\ndump\nrevive accept\nwait 0.8\ndump\n";
    const std::vector<json> d = RunScript(script);
    ASSERT_EQ(d.size(), 2u);
    ASSERT_EQ(d[0]["state"], "PreGameOverWaitForRevive");
    const int before = d[0]["coins"].get<int>();
    EXPECT_EQ(d[1]["state"], "Playing") << "revived";
    // The price below zero is refused by its range; the usual price stands and nothing is paid out.
    EXPECT_LE(d[1]["coins"].get<int>(), before) << "a price below zero never pays the player";
}

}  // namespace
}  // namespace tessera
