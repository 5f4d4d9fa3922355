// The economy in the running app: the scenario command `console`, the `coins` and `inventory`
// dump fields, the developer console's overlay, and what survives a restart.
#include <gtest/gtest.h>



#include <string>
#include <vector>

#include "app/economy_setup.h"
#include "economy/coin_manager.h"
#include "economy/reward_granting.h"
#include "economy/user_profile_manager.h"
#include "game/wallet.h"
#include "platform/input_events.h"
#include "platform/platform_context.h"
#include "platform/services/dev_console.h"
#include "support/app_harness.h"
#include "support/error_log.h"

namespace tessera {
namespace {

using nlohmann::json;
using testing::AppHarness;
using testing::ErrorLog;

class EconomyScenarioTest : public AppHarness {
protected:
    void TearDown() override {
        AppHarness::TearDown();
    }
    // The whole app's start-up balance comes from the shipped asset.
    int32_t Initial() const { return EconomyTuning::Load().initialCoins; }

    // Runs a script that is expected to report failures; returns how many.
    int ScriptErrors(const std::string& text) {
        auto* driver = Object::Create("ScenarioDriver")->AddComponent<ScenarioDriver>();
        // The app must stay up after the script, since the test goes on using it.
        driver->quitAtEnd = false;
        driver->LoadText(text);
        // A Ref notices if the driver is destroyed while the host steps. The result is then -1,
        // which matches no expected count.
        Ref<ScenarioDriver> ref = driver;
        // Bounded to 600 steps, so a script that never finishes fails the check below instead of
        // hanging the test.
        for (int i = 0; i < 600 && ref && !ref->Finished(); ++i) host->Step();
        EXPECT_TRUE(ref && ref->Finished());
        const int errors = ref ? ref->Errors() : -1;
        if (ref) Object::Destroy(ref->GetObject());
        Frames(1);
        return errors;
    }
    // The frames before the dump give the profile time to load and be seeded.
    json Inventory() { return RunScript("frames 3\ndump\n").at(0)["inventory"]; }
};

TEST_F(EconomyScenarioTest, TheShippedStartingBalanceIsReadFromItsAsset) {
    // Without this, an asset that yields 0 would let the comparison below pass with an empty
    // balance.
    EXPECT_GT(Initial(), 0);
    auto dumps = RunScript("frames 2\ndump\n");
    EXPECT_EQ(dumps.at(0)["coins"], Initial());
}

#if defined(TESSERA_DEV)
TEST_F(EconomyScenarioTest, ConsoleActionsRunFromTheScenarioCommand) {
    const int32_t start = Initial();
    // The action name works with and without quotes. One addition gives start + 10 and two
    // removals give start - 10, which holds only while the shipped balance is at least 10, because
    // removal stops at 0.
    auto dumps = RunScript(
        "frames 2\n"
        "console \"Add Coins\"\ndump\n"
        "console \"Remove Coins\"\nconsole Remove Coins\ndump\n"
        "console \"Reset coins\"\ndump\n");
    ASSERT_EQ(dumps.size(), 3u);
    EXPECT_EQ(dumps[0]["coins"], start + 10);
    EXPECT_EQ(dumps[1]["coins"], start - 10);
    EXPECT_EQ(dumps[2]["coins"], 0);
    // If the reset had changed memory only, the restarted app would show the starting balance
    // again.
    Restart();
    EXPECT_EQ(RunScript("frames 2\ndump\n").at(0)["coins"], 0) << "a console change is stored like any other";
}

TEST_F(EconomyScenarioTest, F1OpensTheOverlayWhoseButtonsRunTheActions) {
    Frames(2);
    ASSERT_NE(PlatformContext::input, nullptr);
    PlatformContext::input->Inject(RawInputEvent::KeyPress(InputKey::DevConsole));
    Frames(2);
    // A button is found by its object name, "DevConsole_" followed by the action's name. The
    // frames after the second tap let the overlay disappear before Find looks for it.
    auto dumps = RunScript("tap \"DevConsole_Add Coins\"\nframes 2\ndump\ntap DevConsoleCloseButton\nframes 2\n");
    EXPECT_EQ(dumps.at(0)["coins"], Initial() + 10);
    EXPECT_EQ(Object::Find(DevConsoleOverlay::kCanvasName), nullptr) << "closed again";
}
#endif

TEST_F(EconomyScenarioTest, AnUnknownConsoleActionFailsTheScript) {
    ErrorLog log;
    // Two failures: a name that is not registered, and the command without a name.
    EXPECT_EQ(ScriptErrors("console \"Add Diamonds\"\nconsole\n"), 2);
    EXPECT_TRUE(log.Has("Add Diamonds"));
}

TEST_F(EconomyScenarioTest, TheInventoryDumpShowsTheSeededProfileAndChangesSurviveARestart) {
    const json seeded = Inventory();
    ASSERT_TRUE(seeded.is_object()) << seeded.dump();
    ASSERT_TRUE(seeded.contains("BOMB"));
    const int32_t bombs = seeded["BOMB"];
    Wallet& wallet = Wired<Wallet>::Get();
    EXPECT_EQ(wallet.InventoryUsesLeft("BOMB"), bombs);

    wallet.RemoveInventoryUse("BOMB", 1);
    // The 2 multiplies the reward: twice 3 rockets is the 6 added to the seeded count below.
    RewardUserFromReward("daily_reward", 2, Reward(RewardType::ROCKET, 3));
    wallet.AddCoins(7, "COLLECTABLE");
    // The app quits without any other save moment: the quit itself writes the profile.
    Restart();
    const json after = Inventory();
    EXPECT_EQ(after["BOMB"], bombs - 1);
    EXPECT_EQ(after["ROCKET"], seeded["ROCKET"].get<int32_t>() + 6);
    // No frames are needed before this dump, as Inventory has already stepped the restarted app.
    EXPECT_EQ(RunScript("dump\n").at(0)["coins"], Initial() + 7);
}

TEST_F(EconomyScenarioTest, TheWiredWalletReachesTheManagers) {
    Frames(3);
    Wallet& wallet = Wired<Wallet>::Get();
    // Asks for 50 more than the balance, which must leave 0. The cast comes before the addition,
    // so the sum is made in 64 bits and cannot overflow.
    wallet.RemoveCoins(static_cast<int64_t>(Initial()) + 50, "revive");
    EXPECT_EQ(wallet.Coins(), 0);
    EXPECT_FALSE(wallet.WalletPosition());
    CoinManager::CoinsWalletPosition = Vec3{1, 2, 0};
    EXPECT_EQ(wallet.WalletPosition(), (Vec3{1, 2, 0}));
    // The animation below therefore runs without a wallet position and must still grant its
    // reward.
    CoinManager::CoinsWalletPosition.reset();

    wallet.RewardCoinsWithAnimation(Reward(RewardType::COINS, 40), "milestone_reward", 0.2f);
    // Stops 0.1 seconds before the grant, due at 0.2 + 0.87 = 1.07; the next 0.2 seconds end 0.1
    // after it. The margins absorb the frame-sized steps of the clock.
    Seconds(0.2 + CoinManager::kGrantAfterCoinsAppear - 0.1);
    EXPECT_EQ(wallet.Coins(), 0) << "not before the coins have flown";
    Seconds(0.2);
    EXPECT_EQ(wallet.Coins(), 40);
}

}  // namespace
}  // namespace tessera
