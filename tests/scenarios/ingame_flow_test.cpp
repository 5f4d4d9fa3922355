// A whole game through the in-game screens, driven by one script as a player would: pause and
// resume, run out of moves, the out-of-moves notice, the revive dialog paid with coins, running
// out again with no revive left, the game-over screen and playing again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/storage/prefs.h"
#include "game/game_manager.h"
#include "platform/ui/ui.h"
#include "supply/rotation_holder.h"
#include "scenarios/game_scenario_fixture.h"

namespace tessera {
namespace {

using testing::GameScenarioTest;
using nlohmann::json;

// A checkerboard of two colours (no group of three anywhere) with (9, 8) and (9, 9) free; one
// single square and two pieces that fit nowhere. Dropping the square leaves nothing to play.
const char* kNoMovesLeft =
    "board 1212121212 2121212121 1212121212 2121212121 1212121212 2121212121 1212121212 2121212121 1212121212 "
    "21212121..\n"
    "deal 0:0:3 10 10\n"
    "drag slot 0 to cell 9 8\n";

std::vector<std::string> Dialogs(const json& dump) { return dump["dialogs"].get<std::vector<std::string>>(); }

class InGameFlowTest : public GameScenarioTest {};

TEST_F(InGameFlowTest, PauseReviveGameOverAndPlayAgain) {
    // A best to measure the score against (a mode's first game offers no revive).
    Prefs::SetInt("HIGHSCORE", 1);
    Restart();
    const std::string script = std::string() +
                               "mode Match3\nwait 3\n"
                               "tap PauseButton\nwait 0.3\ndump\n"                      // 0 paused
                               "tap ResumeButton\nwait 0.3\ndump\n" +                   // 1 playing
                               kNoMovesLeft +
                               "wait 3.2\ndump\n"                                       // 2 the notice
                               "wait 2.1\ndump\n"                                       // 3 the revive offer
                               "revive accept\nwait 0.8\ndump\n" +                      // 4 revived
                               kNoMovesLeft +
                               "wait 10\ndump\n"                                        // 5 game over
                               "tap RetryButton\nwait 2.5\ndump\n";                     // 6 a new game
    const std::vector<json> d = RunScript(script);
    ASSERT_EQ(d.size(), 7u);

    EXPECT_EQ(d[0]["state"], "Paused");
    EXPECT_EQ(Dialogs(d[0]), std::vector<std::string>{"PAUSE"});
    EXPECT_EQ(d[1]["state"], "Playing");
    EXPECT_TRUE(Dialogs(d[1]).empty());
    EXPECT_EQ(d[1]["screen"], "INGAME");

    EXPECT_EQ(d[2]["state"], "PreOutOfMovesWaitForRevive");
    EXPECT_EQ(Dialogs(d[2]), std::vector<std::string>{"PRE_OUT_OF_MOVES"});

    EXPECT_EQ(d[3]["state"], "PreGameOverWaitForRevive");
    EXPECT_EQ(Dialogs(d[3]), std::vector<std::string>{"REVIVE"});
    EXPECT_EQ(d[3]["reviveCountdown"], 5);
    const int coins = d[3]["coins"].get<int>();

    EXPECT_EQ(d[4]["state"], "Playing");
    EXPECT_TRUE(Dialogs(d[4]).empty());
    EXPECT_EQ(d[4]["coins"].get<int>(), coins - 100) << "ReviveCoinCost paid";
    const std::vector<std::string> board = d[4]["board"].get<std::vector<std::string>>();
    for (int r = 0; r < 10; ++r) {
        for (int c = 0; c < 10; ++c) {
            if ((r >= 4 && r <= 6) || (c >= 4 && c <= 6)) {
                EXPECT_EQ(board[r][c], '.') << r << ", " << c;
            }
        }
    }

    EXPECT_EQ(d[5]["state"], "GameOver");
    EXPECT_EQ(d[5]["screen"], "GAMEOVER");
    EXPECT_TRUE(Dialogs(d[5]).empty()) << "no second revive";
    EXPECT_EQ(d[5]["reviveOffers"], 1);

    EXPECT_EQ(d[6]["state"], "Playing");
    EXPECT_EQ(d[6]["screen"], "INGAME");
    EXPECT_EQ(d[6]["mode"], "Match3");
    EXPECT_EQ(d[6]["score"], 0);
}

TEST_F(InGameFlowTest, InMatch3ANewBestSendsNoRotateIconsToAButtonThatIsNotThere) {
    Prefs::SetInt("HIGHSCORE", 3);
    Restart();
    int collected = 0;
    Subscription sub = GameManager::OnRotateCollected.Subscribe([&](const RotateCollected&) { ++collected; });
    const std::vector<json> d = RunScript("mode Match3\nwait 3\ndeal 10:0:4 0 0\ndrag slot 0 to cell 5 2\nwait 3\ndump\n");
    ASSERT_EQ(d.size(), 1u);
    EXPECT_GT(d[0]["score"].get<int>(), 3) << "a new best";
    EXPECT_EQ(collected, 0) << "no icon flew anywhere";
}

// Free: column 4 and one cell of the diagonal in every other row and column, so that no row or
// column is full and no flat five fits anywhere, while an upright five fits in column 4.
std::string OnlyUprightFitsBoard() {
    return testing::BoardArgs([](int r, int c) { return c == 4 || (c == r && r != 4) ? '.' : '1'; });
}

TEST_F(InGameFlowTest, WhenOnlyATurnFitsTheOutOfMovesNoticePointsAtTheRotateButton) {
    // The notice during the countdown, then either the rotate button stops the countdown or the
    // out-of-moves dialog says what happened.
    struct Case {
        int freeRotations;
        bool notice;
        bool tapRotate;
        const char* message;
    };
    for (const Case c : {Case{3, true, true, nullptr}, Case{3, true, false, "Time's up! Only a turned piece would fit."},
                         Case{0, false, false, "No piece fits on the board"}}) {
        SCOPED_TRACE(std::to_string(c.freeRotations) + " free rotations" + (c.tapRotate ? ", rotate tapped" : ""));
        // A best out of reach: a new one would bring a free rotation during the countdown.
        Prefs::SetInt("MATCH_LINE_HIGHSCORE", 1000);
        Restart();
        RunScript("mode MatchLine\nwait 3\n" + OnlyUprightFitsBoard() + "deal 0:0:3 10:0 10:0\n");
        ASSERT_NE(RotationHolder::Instance(), nullptr);
        RotationHolder::Instance()->RotateUsesLeft = c.freeRotations;
        const std::vector<json> d = RunScript("drag slot 0 to cell 9 4\nwait 1\ndump\n");
        ASSERT_EQ(d.size(), 1u);
        ASSERT_EQ(d[0]["state"], "Playing") << "the countdown runs";
        Object* notice = FindUIObjectByName("TurnNotice");
        EXPECT_EQ(notice != nullptr, c.notice);
        if (c.notice) {
            EXPECT_EQ(FindUIObjectByName("TurnNoticeText")->GetComponent<UILabel>()->text, "Out of moves: turn a piece!");
            EXPECT_TRUE(notice->IsDescendantOf(FindUIObjectByName("RotationHolder"))) << "it sits on the rotate button";
        }
        if (c.tapRotate) {
            // Pressing the button turns rotate mode on: the countdown stops and the notice goes.
            const std::vector<json> after = RunScript("tap RotateButton\nwait 4\ndump\n");
            EXPECT_EQ(after[0]["state"], "Playing");
            EXPECT_EQ(FindUIObjectByName("TurnNotice"), nullptr);
            continue;
        }
        // The rule that ends the game is unchanged; the dialog tells the truth about why.
        const std::vector<json> end = RunScript("wait 2.5\ndump\n");
        EXPECT_NE(end[0]["state"], "Playing");
        EXPECT_EQ(Dialogs(end[0]), std::vector<std::string>{"PRE_OUT_OF_MOVES"});
        Object* message = FindUIObjectByName("OutOfMovesDialog");
        message = message ? message->FindDeep("Message") : nullptr;
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->GetComponent<UILabel>()->text, c.message);
    }
}

}  // namespace
}  // namespace tessera
