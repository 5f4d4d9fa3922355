// Progression end to end through scenario scripts and their dumps: a rotated piece, a game left
// in the background and resumed after the app restarts, collectables paying out.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "board/grid_unit.h"
#include "board/pentomino_unit.h"
#include "platform/ui/ui.h"
#include "scenarios/game_scenario_fixture.h"
#include "supply/rotation_holder.h"

namespace tessera {
namespace {

using nlohmann::json;
using testing::GameScenarioTest;
using testing::HookedScenarioTest;

// Drives the game with text scripts and reads its state back from the json that a "dump" command
// yields. The first test plays a piece, stores the dumped board, restarts the app and compares a
// new dump with it. The second plants collectables on a nearly full row and compares dumps from
// before and after the clear.
class ProgressionScenarioTest : public HookedScenarioTest {
protected:
    // The in-game screen's button, or one of our own until that screen exists.
    void EnsureButton() {
        // A holder that is already there is kept, so this can be called again after a restart
        // without making a second button.
        if (RotationHolder::Instance()) return;
        Canvas* canvas = CreateUICanvas("ScenarioRotateCanvas", 20);
        RotationHolderTemplate(canvas->GetObject());
        Frames(1);
    }
    // Runs the script and returns its only dump.
    json DumpAfter(const std::string& script) {
        // The dump command is glued straight on, so a script that isn't empty must end in a
        // newline and hold no dump of its own.
        std::vector<json> dumps = RunScript(script + "dump\n");
        EXPECT_EQ(dumps.size(), 1u);
        return dumps.empty() ? json() : dumps.back();
    }
};

TEST_F(ProgressionScenarioTest, ARotatedPieceAndAGameLeftInTheBackgroundSurviveTheAppRestarting) {
    json before = DumpAfter("");
    if (!RotationHolder::Instance()) {
        EXPECT_TRUE(before["rotateUsesLeft"].is_null());
        EXPECT_TRUE(before["rotateMode"].is_null());
    }
    RunScript("mode MatchLine\nwait 3\nboard .......... .......... .......... .......... .......... .......... "
              ".......... .......... 1111111.11 ..........\ndeal 14:0 0:0:3 0:0:3\n");
    EnsureButton();
    json d = DumpAfter("tap RotateButton\n");
    EXPECT_EQ(d["rotateMode"], true);
    EXPECT_EQ(d["rotateUsesLeft"], 2);
    d = DumpAfter("tap slot 0\nwait 0.5\n");
    ASSERT_FALSE(d["bar"].empty());
    EXPECT_EQ(d["bar"][0]["rotation"], 1);
    d = DumpAfter("drag slot 0 to cell 4 4\nwait 0.5\n");
    EXPECT_EQ(d["rotateMode"], false);
    EXPECT_EQ(d["score"], 5);
    const json board = d["board"];
    // A missing key would read as null in both dumps and still compare equal, so the size proves
    // that a real board was captured before the restart.
    ASSERT_EQ(board.size(), 10u);
    RunScript("app background\n");

    RestartApp();
    RunScript("mode MatchLine\nwait 3\n");
    EnsureButton();
    d = DumpAfter("");
    EXPECT_EQ(d["board"], board);
    EXPECT_EQ(d["score"], 5);
    EXPECT_EQ(d["rotateUsesLeft"], 2);
    EXPECT_EQ(d["rotateMode"], false);
}

TEST_F(ProgressionScenarioTest, ClearedCoinsAndRotateIconsPayOut) {
    RunScript("mode MatchLine\nwait 3\nboard .111111111 .......... .......... .......... .......... .......... "
              ".......... .......... .......... .........2\ndeal 0 0 0\n");
    EnsureButton();
    // Row 0 lacks only column 0, which the dropped piece fills. The collectables go on after the
    // board script, since they need the squares it creates. The square in row 9 lies outside the
    // cleared row.
    for (int col : {1, 2}) Game()->GetGridUnit(0, col)->Occupant()->SetCOLLECTABLE(COLLECTABLE::COIN);
    Game()->GetGridUnit(0, 3)->Occupant()->SetCOLLECTABLE(COLLECTABLE::ROTATE);
    const json before = DumpAfter("");
    json d = DumpAfter("drag slot 0 to cell 0 0\nwait 1.5\n");
    EXPECT_EQ(d["coinsCollected"], 2) << "CoinsColletableReward is 1";
    EXPECT_EQ(d["rotatesCollected"], 1);
    EXPECT_EQ(d["rotateUsesLeft"], 3);
    // Compared with the earlier balance, so the starting coins don't matter: two coins at 1 each
    // add 2.
    EXPECT_EQ(d["coins"].get<int64_t>(), before["coins"].get<int64_t>() + 2);
}

}  // namespace
}  // namespace tessera
