// Granting configured rewards: coins to the balance, power-up uses to the inventory, one
// analytics event per grant with the amount before multiplying.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "economy/reward_granting.h"
#include "economy/economy_fixture.h"

namespace tessera {
namespace {

using testing::EconomyTest;
using testing::LoggedEvent;

// The fixture sets up a known state, 100 coins and the seeded profile, and then empties the
// recorded events, so a test sees just what its own grant caused. Tests hand rewards to
// RewardUserFromReward or RewardFromRewardList and read the outcome back through the coin manager,
// the profile manager and the inherited event list. The parameterised suite covers one grant per
// case; the plain tests cover empty input, lists and an item the profile lacks.
class RewardGrantingTest : public EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        // Planted before the manager exists, so it starts from the stored 100 and not from the 0
        // passed to MakeCoins.
        Prefs::SetInt(CoinManager::kCoinsKey, 100);
        coins = MakeCoins(0);
        profile = ReadyProfileManager();  // ROCKET 2, BOMB 0, REFRESH 5
        // Must stay last: the cases compare the whole event list, so anything logged during setup
        // would fail them.
        events.clear();
    }

    CoinManager* coins = nullptr;
    UserProfileManager* profile = nullptr;
};

struct Grant {
    const char* name;
    Reward reward;
    int32_t xTimes;
    int32_t coinsAfter;
    std::vector<std::pair<std::string, int32_t>> usesAfter;
    std::vector<LoggedEvent> logged;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name on failure instead
// of raw bytes.
void PrintTo(const Grant& c, std::ostream* os) { *os << c.name; }

class RewardGrantTest : public RewardGrantingTest, public ::testing::WithParamInterface<Grant> {};

TEST_P(RewardGrantTest, GrantsTheProductAndLogsTheConfiguredAmount) {
    const Grant& g = GetParam();
    RewardUserFromReward("daily_reward", g.xTimes, g.reward);
    EXPECT_EQ(coins->Coins(), g.coinsAfter);
    for (const auto& [key, uses] : g.usesAfter) EXPECT_EQ(profile->GetUserInventoryUseageLeft(key), uses) << key;
    EXPECT_EQ(events, g.logged);
}

const std::vector<std::pair<std::string, int32_t>> kUntouched{{"ROCKET", 2}, {"BOMB", 0}, {"REFRESH", 5}};

// In CoinsTwice, 25 x 2 = 50 takes the balance from 100 to 150; coin_source carries the product
// 50, while daily_reward carries the configured 25. RefreshUses ends at 5 + 4 x 2 = 13.
INSTANTIATE_TEST_SUITE_P(
    Rewards, RewardGrantTest,
    ::testing::Values(
        Grant{"CoinsTwice", Reward(RewardType::COINS, 25), 2, 150, kUntouched,
              {{"coin_source", {{"source", "daily_reward"}, {"value", "50"}, {"coins_balance", "150"}}},
               {"daily_reward", {{"reward_type", "COINS"}, {"value", "25"}}}}},
        Grant{"DoubleCoinsTypeIsPlainCoins", Reward(RewardType::COINS_2X, 25), 1, 125, kUntouched,
              {{"coin_source", {{"source", "daily_reward"}, {"value", "25"}, {"coins_balance", "125"}}},
               {"daily_reward", {{"reward_type", "COINS_2X"}, {"value", "25"}}}}},
        Grant{"RocketUses", Reward(RewardType::ROCKET, 1), 3, 100, {{"ROCKET", 5}, {"BOMB", 0}, {"REFRESH", 5}},
              {{"daily_reward", {{"reward_type", "ROCKET"}, {"value", "1"}}}}},
        Grant{"BombUses", Reward(RewardType::BOMB, 2), 1, 100, {{"ROCKET", 2}, {"BOMB", 2}, {"REFRESH", 5}},
              {{"daily_reward", {{"reward_type", "BOMB"}, {"value", "2"}}}}},
        Grant{"RefreshUses", Reward(RewardType::REFRESH, 4), 2, 100, {{"ROCKET", 2}, {"BOMB", 0}, {"REFRESH", 13}},
              {{"daily_reward", {{"reward_type", "REFRESH"}, {"value", "4"}}}}}),
    [](const ::testing::TestParamInfo<Grant>& info) { return std::string(info.param.name); });

TEST_F(RewardGrantingTest, NoRewardGrantsAndLogsNothing) {
    RewardUserFromReward("daily_reward", 2, std::nullopt);
    RewardFromRewardList({}, "daily_reward", 2);
    EXPECT_EQ(coins->Coins(), 100);
    EXPECT_TRUE(events.empty());
}

TEST_F(RewardGrantingTest, AListIsGrantedInOrderWithTheSameMultiplier) {
    RewardFromRewardList({Reward(RewardType::REFRESH, 1), Reward(RewardType::COINS, 10)}, "lb_reward", 3);
    EXPECT_EQ(profile->GetUserInventoryUseageLeft("REFRESH"), 8);
    EXPECT_EQ(coins->Coins(), 130);
    std::vector<std::string> order;
    // The first parameter is the reward type for the grant's own event and the source for
    // coin_source, so the strings show that the coins are added before their grant is logged.
    for (const LoggedEvent& e : events) order.push_back(e.name + ":" + e.params[0].second);
    EXPECT_EQ(order, (std::vector<std::string>{"lb_reward:REFRESH", "coin_source:lb_reward",
                                               "lb_reward:COINS"}));
}

TEST_F(RewardGrantingTest, UsesOfAPowerUpTheProfileLacksAreDroppedWithoutAnEvent) {
    // An older profile without a BOMB item: the grant changes nothing in the inventory.
    Engine::ResetWorld();
    // Stored after ResetWorld, because a manager going down can save its own profile over this
    // one.
    ASSERT_TRUE(SaveNow(UserProfileManager::kSaveKey, ProfileJson({{"ROCKET", 1}})));
    // The reset took down the managers made in SetUp, so both pointers must be replaced before
    // use.
    coins = MakeCoins(0);
    profile = ReadyProfileManager();
    int raised = 0;
    Subscription sub = UserProfileManager::OnInventorySource.Subscribe([&](const std::string&, int32_t) { ++raised; });
    RewardUserFromReward("daily_reward", 1, Reward(RewardType::BOMB, 2));
    EXPECT_EQ(profile->GetUserInventoryUseageLeft("BOMB"), 0);
    EXPECT_EQ(profile->GetUserInventoryUseageLeft("ROCKET"), 1);
    EXPECT_EQ(raised, 0);
}

}  // namespace
}  // namespace tessera
