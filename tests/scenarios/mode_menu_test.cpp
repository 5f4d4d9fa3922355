// The start screen: its mode buttons start a game, the back key returns to it, and while it
// shows its backdrop keeps presses off the board.
#include <gtest/gtest.h>

#include "game/game_manager.h"
#include "platform/object.h"
#include "support/app_harness.h"

namespace tessera {
namespace {

using testing::AppHarness;
using ModeMenuTest = AppHarness;

TEST_F(ModeMenuTest, ModeButtonsStartTheirModeAndBackReturnsToTheMenu) {
    struct Case {
        const char* button;
        const char* mode;
    };
    for (const Case& c : {Case{"MatchLineButton", "MatchLine"}, Case{"Match3Button", "Match3"}}) {
        auto dumps = RunScript(std::string("frames 2\ntap ") + c.button + "\nwait 0.5\ndump\nkey back\nframes 5\ndump\n");
        ASSERT_EQ(dumps.size(), 2u) << c.button;
        EXPECT_EQ(dumps[0]["state"], "Playing") << c.button;
        EXPECT_EQ(dumps[0]["mode"], c.mode) << c.button;
        EXPECT_EQ(dumps[1]["state"], "none") << c.button;
        EXPECT_EQ(dumps[1]["mode"], "None") << c.button;
        ASSERT_NE(Object::Find("ModeMenu"), nullptr);
        EXPECT_TRUE(Object::Find("ModeMenu")->ActiveInHierarchy()) << c.button;
    }
}

TEST_F(ModeMenuTest, MenuHidesWhenAGameStartsAnyOtherWay) {
    RunScript("mode MatchLine\nwait 0.2\n");
    ASSERT_NE(Object::Find("ModeMenu"), nullptr);
    EXPECT_FALSE(Object::Find("ModeMenu")->ActiveInHierarchy());
}

}  // namespace
}  // namespace tessera
