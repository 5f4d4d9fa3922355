// The developer console's registry: ids, shadowing by name, and actions that change the list
// while they run.
#include "platform/services/dev_console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/error_log.h"

namespace tessera {
namespace {

// The registry is static and shared by the tests in this program. Clearing it on both sides keeps
// out actions registered elsewhere, and drops these lambdas, which refer to locals of a finished
// test.
class DevConsoleTest : public ::testing::Test {
protected:
    void SetUp() override { DevConsole::Clear(); }
    void TearDown() override { DevConsole::Clear(); }
};

TEST_F(DevConsoleTest, ALaterActionOfTheSameNameShadowsTheEarlierUntilItLeaves) {
    std::vector<std::string> ran;
    const int32_t a = DevConsole::Register("Add Coins", [&] { ran.push_back("first"); });
    const int32_t b = DevConsole::Register("Add Coins", [&] { ran.push_back("second"); });
    const int32_t c = DevConsole::Register("Reset coins", [&] { ran.push_back("reset"); });
    // Real ids are above 0, because 0 is what a refused registration returns.
    EXPECT_GT(a, 0);
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    EXPECT_EQ(DevConsole::Names(), (std::vector<std::string>{"Add Coins", "Reset coins"}));

    EXPECT_TRUE(DevConsole::Run("Add Coins"));
    // Run takes the latest registration that is still present, so removing `b` uncovers `a`. The
    // expected order is therefore second, first, reset.
    DevConsole::Unregister(b);
    EXPECT_TRUE(DevConsole::Run("Add Coins"));
    DevConsole::Unregister(a);
    DevConsole::Unregister(a);  // twice: ignored
    EXPECT_FALSE(DevConsole::Run("Add Coins"));
    EXPECT_FALSE(DevConsole::Run("add coins")) << "names match exactly";
    EXPECT_TRUE(DevConsole::Run("Reset coins"));
    EXPECT_EQ(ran, (std::vector<std::string>{"second", "first", "reset"}));
    EXPECT_EQ(DevConsole::Names(), std::vector<std::string>{"Reset coins"});
}

TEST_F(DevConsoleTest, AnActionMayUnregisterItselfAndOthersWhileItRuns) {
    // Both ids are declared ahead of the lambda and captured by reference, since the value of
    // `self` is known only after Register has returned.
    int32_t self = 0, other = 0;
    int runs = 0;
    other = DevConsole::Register("Other", [] {});
    self = DevConsole::Register("Once", [&] {
        ++runs;
        // The entry being run disappears during its own call, and Run must still finish and return
        // true. The second Run then finds nothing, so `runs` stays at 1.
        DevConsole::Unregister(self);
        DevConsole::Unregister(other);
    });
    EXPECT_TRUE(DevConsole::Run("Once"));
    EXPECT_FALSE(DevConsole::Run("Once"));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(DevConsole::Names().empty());
}

TEST_F(DevConsoleTest, NamelessOrEmptyActionsAreRefused) {
    testing::ErrorLog log;
    int changes = 0;
    // Counts change notifications: a refusal logs an error but must not announce a change.
    Subscription sub = DevConsole::Changed.Subscribe([&] { ++changes; });
    EXPECT_EQ(DevConsole::Register("", [] {}), 0);
    EXPECT_EQ(DevConsole::Register("Nothing", nullptr), 0);
    EXPECT_EQ(log.Count(), 2u);
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(DevConsole::Names().empty());
}

}  // namespace
}  // namespace tessera
