// The coin balance: what is stored when, what analytics hears, the console actions and the coin
// animation that precedes a reward grant.
#include "economy/coin_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "economy/economy_fixture.h"
#include "platform/storage/prefs.h"
#include "platform/tween.h"
#include "game/object_pool.h"

namespace tessera {
namespace {

using testing::EconomyTest;
using testing::LoggedEvent;

class CoinManagerTest : public EconomyTest {};

TEST_F(CoinManagerTest, AFirstRunStartsAtInitialCoinsAndStoresNothingUntilTheFirstChange) {
    CoinManager* cm = MakeCoins(120);
    // Several frames pass so that a store write made by Start or by a later update would show up
    // in the key check below.
    Frames(10);
    EXPECT_EQ(cm->Coins(), 120);
    EXPECT_FALSE(Prefs::HasKey(CoinManager::kCoinsKey));
    EXPECT_TRUE(events.empty());

    cm->AddCoins(5, "COLLECTABLE");
    // The default of -1 tells a missing key from a stored balance; 120 + 5 must be stored as 125.
    EXPECT_EQ(Prefs::GetInt(CoinManager::kCoinsKey, -1), 125);
}

TEST_F(CoinManagerTest, AStoredBalanceWinsOverInitialCoinsEvenWhenItIsZero) {
    // A player who spent everything must not get the starting coins again.
    Prefs::SetInt(CoinManager::kCoinsKey, 0);
    // The stored value has to be planted before MakeCoins, which steps the frame in which Start
    // reads the balance.
    EXPECT_EQ(MakeCoins(120)->Coins(), 0);
}

TEST_F(CoinManagerTest, TheBalanceNeverGoesBelowZero) {
    Prefs::SetInt(CoinManager::kCoinsKey, -40);
    CoinManager* cm = MakeCoins(120);
    EXPECT_EQ(cm->Coins(), 0) << "a negative stored balance reads as 0";
    cm->AddCoins(30, "test");
    // A negative amount goes through AddCoins too: 30 - 1000 would be -970, and both the balance
    // and the stored value must stop at 0.
    cm->AddCoins(-1000, "test");
    EXPECT_EQ(cm->Coins(), 0);
    EXPECT_EQ(Prefs::GetInt(CoinManager::kCoinsKey), 0);
}

TEST_F(CoinManagerTest, TheBalanceSurvivesARestartOfTheStore) {
    CoinManager* cm = MakeCoins(0);
    cm->AddCoins(40, "daily_reward");
    cm->RemoveCoins(15, COIN_SINK::rotate);
    // Closing and reopening the store on the same folder keeps only what was really written. After
    // Reset the balance must be 0 + 40 - 15 = 25.
    Storage::Close();
    ASSERT_TRUE(Storage::Open(dataDir));
    cm->Reset();
    EXPECT_EQ(cm->Coins(), 25);
}

// One balance change and its expected outcome. `add` chooses between AddCoins and RemoveCoins,
// `reason` is passed on as the source or the sink, and `logged` must equal the single captured
// event, parameters included.
struct CoinChange {
    const char* name;
    int32_t start;
    bool add;
    int32_t amount;
    std::string reason;
    int32_t balance;
    LoggedEvent logged;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name; without it a
// failure would show the struct as raw bytes.
void PrintTo(const CoinChange& c, std::ostream* os) { *os << c.name; }

// EconomyTest already derives from the GoogleTest base class, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class CoinChangeTest : public EconomyTest, public ::testing::WithParamInterface<CoinChange> {};

TEST_P(CoinChangeTest, ChangesTheBalanceStoresItLogsItAndAnnouncesItOnce) {
    const CoinChange& c = GetParam();
    // Planted before the manager exists, so the case's start value wins over the initial 0.
    Prefs::SetInt(CoinManager::kCoinsKey, c.start);
    CoinManager* cm = MakeCoins(0);
    std::vector<int32_t> announced;
    std::vector<int32_t> storedWhenAnnounced;
    Subscription sub = CoinManager::CoinsUpdated.Subscribe([&](int32_t balance) {
        announced.push_back(balance);
        // Listeners may rely on the new balance being durable already.
        storedWhenAnnounced.push_back(Prefs::GetInt(CoinManager::kCoinsKey, -1));
    });
    if (c.add) {
        cm->AddCoins(c.amount, c.reason);
    } else {
        cm->RemoveCoins(c.amount, c.reason);
    }
    EXPECT_EQ(cm->Coins(), c.balance);
    // Comparing with one-element lists makes a missing announcement and a repeated one fail alike.
    EXPECT_EQ(announced, std::vector<int32_t>{c.balance});
    EXPECT_EQ(storedWhenAnnounced, std::vector<int32_t>{c.balance});
    EXPECT_EQ(events, std::vector<LoggedEvent>{c.logged});
}

// Starting at kMax - 5 leaves room for 5 coins, so adding 100 must stop at kMax while the event
// still reports 100.
const int32_t kMax = std::numeric_limits<int32_t>::max();

INSTANTIATE_TEST_SUITE_P(
    Cases, CoinChangeTest,
    ::testing::Values(
        CoinChange{"Add", 10, true, 25, "daily_reward", 35,
                   {"coin_source", {{"source", "daily_reward"}, {"value", "25"}, {"coins_balance", "35"}}}},
        CoinChange{"RemoveSome", 30, false, 10, "rotate", 20,
                   {"coin_sink", {{"sink", "rotate"}, {"value", "10"}, {"coins_balance", "20"}}}},
        // More than the balance leaves 0 and still logs the amount asked for.
        CoinChange{"RemoveMoreThanTheBalance", 30, false, 50, "revive", 0,
                   {"coin_sink", {{"sink", "revive"}, {"value", "50"}, {"coins_balance", "0"}}}},
        CoinChange{"RemoveAll", 30, false, 30, "ROCKET", 0,
                   {"coin_sink", {{"sink", "ROCKET"}, {"value", "30"}, {"coins_balance", "0"}}}},
        // A huge reward stops at the largest balance instead of wrapping to a negative one.
        CoinChange{"AddSaturates", kMax - 5, true, 100, "leaderboard_reward", kMax,
                   {"coin_source",
                    {{"source", "leaderboard_reward"}, {"value", "100"}, {"coins_balance", std::to_string(kMax)}}}}),
    [](const ::testing::TestParamInfo<CoinChange>& info) { return std::string(info.param.name); });

TEST_F(CoinManagerTest, TheSinkEnumerationIsLoggedByName) {
    Prefs::SetInt(CoinManager::kCoinsKey, 300);
    CoinManager* cm = MakeCoins(0);
    // Uses the overload that takes the enumeration, whereas the table above passes strings. A
    // balance of 300 covers the four removals of 1.
    for (COIN_SINK sink : {COIN_SINK::unknown, COIN_SINK::revive, COIN_SINK::rotate, COIN_SINK::powerup}) {
        cm->RemoveCoins(1, sink);
    }
    std::vector<std::string> sinks;
    // Relies on the sink being the first parameter of the event, as in the expected events above.
    for (const LoggedEvent& e : EventsNamed("coin_sink")) sinks.push_back(e.params[0].second);
    EXPECT_EQ(sinks, (std::vector<std::string>{"unknown", "revive", "rotate", "powerup"}));
}

TEST_F(CoinManagerTest, ASecondManagerRemovesItselfAndTheFirstKeepsTheBalance) {
    CoinManager* first = MakeCoins(50);
    // Held as a Ref because the object is destroyed during the frames below; the Ref then tests
    // false, where a raw pointer would dangle.
    Ref<Object> second = Object::Create("CoinManager2");
    // A value unlike the first manager's 50, so a takeover by the second one would show in the
    // balance.
    second->AddComponent<CoinManager>()->initialCoins = 999;
    Frames(2);
    EXPECT_FALSE(second) << "the later instance destroys its own object";
    EXPECT_EQ(CoinManager::Instance(), first);
    EXPECT_EQ(first->Coins(), 50);
}

#if defined(TESSERA_DEV)
TEST_F(CoinManagerTest, ConsoleActionsChangeTheBalanceAndLeaveWithTheManager) {
    Prefs::SetInt(CoinManager::kCoinsKey, 35);
    CoinManager* cm = MakeCoins(0);
    EXPECT_EQ(DevConsole::Names(), (std::vector<std::string>{"Add Coins", "Remove Coins", "Reset coins"}));

    struct Step {
        const char* action;
        int32_t balance;
        LoggedEvent logged;
    };
    // The steps build on each other and must stay in this order: 35 goes to 45, back to 35, then
    // to 0, and the last removal finds nothing left but still logs 10.
    const Step steps[] = {
        {"Add Coins", 45, {"coin_source", {{"source", ""}, {"value", "10"}, {"coins_balance", "45"}}}},
        {"Remove Coins", 35, {"coin_sink", {{"sink", "unknown"}, {"value", "10"}, {"coins_balance", "35"}}}},
        // The whole balance, logged as the amount removed.
        {"Reset coins", 0, {"coin_sink", {{"sink", "unknown"}, {"value", "35"}, {"coins_balance", "0"}}}},
        {"Remove Coins", 0, {"coin_sink", {{"sink", "unknown"}, {"value", "10"}, {"coins_balance", "0"}}}},
    };
    for (const Step& s : steps) {
        // Cleared for each step, so that the comparison sees only the event of the action just
        // run.
        events.clear();
        ASSERT_TRUE(DevConsole::Run(s.action)) << s.action;
        EXPECT_EQ(cm->Coins(), s.balance) << s.action;
        EXPECT_EQ(events, std::vector<LoggedEvent>{s.logged}) << s.action;
    }

    // From here on `cm` must not be used. The actions have to leave together with the manager,
    // since one left behind would act on an object that is gone.
    Object::Destroy(cm->GetObject());
    Frames(1);
    EXPECT_TRUE(DevConsole::Names().empty());
    EXPECT_FALSE(DevConsole::Run("Add Coins"));
}
#endif

// ---- the coin animation ------------------------------------------------------------------

Object* TestCoin(Object* parent) {
    // Coins are created inactive, so an active one is a coin that the animation has taken out of
    // the pool.
    Object* o = Object::Create("TestCoin", parent);
    o->SetActive(false);
    return o;
}

// Adds a coin pool and a recorder that turns reward events into Grant records. Each record keeps
// the time, the balance and the number of coins in flight at the moment of logging, which the
// tests could not reconstruct afterwards.
class CoinAnimationTest : public EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        pool = Object::Create("Pool")->AddComponent<ObjectPoolingManager>(
            std::vector<ObjectToPool>{{ObjectPoolType::COIN_ANIM_PREFAB, &TestCoin, 4, {}}});
        // A stored 0 makes later balances equal to the amounts granted.
        Prefs::SetInt(CoinManager::kCoinsKey, 0);
        coins = MakeCoins(0);
        // A grant is logged under its source with the reward's type and amount.
        recorder.emplace([this](const std::string& name, const testing::LoggedParams& params) {
            // This recorder replaces the one from the base SetUp, so it has to go on filling
            // `events` for EventsNamed and direct comparisons.
            events.push_back({name, params});
            std::optional<RewardType> type;
            int32_t qty = 0;
            for (const auto& [k, v] : params) {
                RewardType t{};
                // Only an event with a `reward_type` that parses counts as a grant; the plain
                // coin_source event, which has no such parameter, is left out of `grants`.
                if (k == "reward_type" && TryParseEnum(v, t)) type = t;
                if (k == "value") qty = std::stoi(v);
            }
            if (type) grants.push_back({Time::time(), name, Reward(*type, qty), Flying(), coins ? coins->Coins() : 0});
        });
    }

    std::vector<Object*> ActiveCoins() const {
        std::vector<Object*> out;
        for (Object* child : pool->GetObject()->Children()) {
            // With a start of 0, rfind can match only at the beginning, so this is a prefix test
            // that also accepts names with something added after "TestCoin".
            if (child->Name().rfind("TestCoin", 0) == 0 && child->ActiveSelf()) out.push_back(child);
        }
        return out;
    }
    int Flying() const { return static_cast<int>(ActiveCoins().size()); }

    struct Grant {
        double at;
        std::string source;
        Reward reward;
        int flyingThen;
        int32_t balanceThen;
    };
    ObjectPoolingManager* pool = nullptr;
    CoinManager* coins = nullptr;
    std::vector<Grant> grants;
};

TEST_F(CoinAnimationTest, TenCoinsFlyToTheWalletAndTheRewardIsGrantedOnce087SecondsAfterTheyAppear) {
    const Vec3 wallet{4, 9, 0};
    // Static state, so it outlives the manager; the base TearDown resets it.
    CoinManager::CoinsWalletPosition = wallet;
    const double start = Time::time();
    coins->RewardCoinsWithAnimation(Reward(RewardType::COINS, 500), "daily_reward", 0.5f);

    // Nothing shows before the delay.
    std::optional<double> appeared;
    int most = 0;
    // Looks after each single frame, because the first appearance and the peak number of coins are
    // gone by the end of the three seconds.
    for (int i = 0; i < 60 * 3; ++i) {
        Frames(1);
        const int flying = Flying();
        most = std::max(most, flying);
        if (!appeared && flying > 0) {
            appeared = Time::time();
            EXPECT_EQ(flying, 10) << "all ten coins appear together, whatever the reward's amount";
            for (Object* c : ActiveCoins()) {
                const Vec3 p = c->Position();
                EXPECT_LE(std::fabs(p.x), 3.0f);
                EXPECT_LE(std::fabs(p.y), 3.0f);
                EXPECT_EQ(p.z, 0.0f);
            }
        }
    }
    ASSERT_TRUE(appeared);
    // Coins can be noticed only at frame ends, hence a tolerance of one and a half frames at 60
    // frames per second.
    EXPECT_NEAR(*appeared - start, 0.5, 1.5 / 60);
    EXPECT_EQ(most, 10);
    ASSERT_EQ(grants.size(), 1u) << "granted exactly once";
    // Counted from the appearance and not from the call: with the 0.5 delay the grant comes about
    // 0.5 + 0.87 = 1.37 seconds after `start`.
    EXPECT_NEAR(grants[0].at - *appeared, CoinManager::kGrantAfterCoinsAppear, 1.5 / 60);
    EXPECT_EQ(grants[0].source, "daily_reward");
    EXPECT_EQ(grants[0].balanceThen, 500) << "paid once, as it is logged";
    EXPECT_EQ(grants[0].reward, Reward(RewardType::COINS, 500));
    EXPECT_GT(grants[0].flyingThen, 0) << "the later coins are still on their way when the balance changes";
    EXPECT_EQ(coins->Coins(), 500);

    // Every coin went back to the pool, from the wallet.
    EXPECT_EQ(Flying(), 0);
    int atWallet = 0;
    // Goes through the inactive children too. A pooled coin keeps its last position, which shows
    // where its flight ended; the three axis differences together must stay below 1e-4.
    for (Object* child : pool->GetObject()->Children()) {
        const Vec3 d = child->Position() - wallet;
        atWallet += std::fabs(d.x) + std::fabs(d.y) + std::fabs(d.z) < 1e-4f ? 1 : 0;
    }
    EXPECT_EQ(atWallet, 10);
    EXPECT_EQ(pool->WaitingCount(ObjectPoolType::COIN_ANIM_PREFAB), 10u);
}

TEST_F(CoinAnimationTest, NoRewardStartsNothing) {
    coins->RewardCoinsWithAnimation(std::nullopt, "daily_reward", 0.0f);
    Frames(60 * 3);
    EXPECT_EQ(Flying(), 0);
    EXPECT_TRUE(grants.empty());
    // A tween still active here would mean that a delay or flight had been started although there
    // was nothing to grant.
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(CoinAnimationTest, APowerUpRewardIsGrantedTheSameWay) {
    // The profile must have finished loading before the grant changes its inventory. The count is
    // read first, so the check holds for any seeded number of bombs.
    UserProfileManager* profile = ReadyProfileManager();
    const int32_t bombs = profile->GetUserInventoryUseageLeft("BOMB");
    coins->RewardCoinsWithAnimation(Reward(RewardType::BOMB, 2), "milestone_reward", 0.0f);
    // Two seconds with no delay leave ample time for the grant at about 0.87 seconds.
    Frames(60 * 2);
    ASSERT_EQ(grants.size(), 1u);
    EXPECT_EQ(grants[0].reward, Reward(RewardType::BOMB, 2));
    EXPECT_EQ(profile->GetUserInventoryUseageLeft("BOMB"), bombs + 2);
}

}  // namespace
}  // namespace tessera
