// The saved game in progress as a player meets it: leaving a game (pause and home, the app
// closed) and coming back to the same mode brings back exactly what was earned, once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/storage/prefs.h"
#include "scenarios/game_scenario_fixture.h"
#include "shell/screen_manager.h"

namespace tessera {
namespace {

using nlohmann::json;

class SavedGameScenarioTest : public testing::HookedScenarioTest {
protected:
    void SetUp() override {
        HookedScenarioTest::SetUp();
        Prefs::SetInt(ScreenManager::kConsentKey, 1);
    }
    // Pause, leave for the main menu, and start the same mode again.
    static std::string LeaveAndComeBack(const char* mode) {
        return std::string("tap PauseButton\nwait 0.3\ntap HomeButton\nwait 1\nmode ") + mode + "\nwait 3\n";
    }
};

const char* const kEmpty = "..........";

TEST_F(SavedGameScenarioTest, TheNewBestRewardIsPaidOnceAlsoAcrossResumesAndRestarts) {
    Prefs::SetInt("MATCH_LINE_HIGHSCORE", 3);
    RestartApp();
    // Five placed squares beat the stored best of 3: 25 coins and one rotation, once.
    const std::vector<json> first =
        RunScript("mode MatchLine\nwait 3\ndeal 10:0:4 10:0:4 10:0:4\ndrag slot 0 to cell 5 2\nwait 4\ndump\n");
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(first[0]["score"], 5);
    const int paid = first[0]["coins"].get<int>();
    const int rotations = first[0]["rotateUsesLeft"].get<int>();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("resume " + std::to_string(round));
        const std::vector<json> d = RunScript(LeaveAndComeBack("MatchLine") + "wait 4\ndump\n");
        ASSERT_EQ(d.size(), 1u);
        EXPECT_EQ(d[0]["score"], 5) << "the game came back";
        EXPECT_EQ(d[0]["coins"].get<int>(), paid) << "no second reward";
        EXPECT_EQ(d[0]["rotateUsesLeft"].get<int>(), rotations);
    }
    // The app closed and opened again: still no second reward.
    RunScript("tap PauseButton\nwait 0.3\n");
    RestartApp();
    const std::vector<json> after = RunScript("mode MatchLine\nwait 7\ndump\n");
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0]["score"], 5);
    EXPECT_EQ(after[0]["coins"].get<int>(), paid);
}

TEST_F(SavedGameScenarioTest, PointsStillFlyingWhenThePlayerPausesAreKept) {
    // One square short of a full row: the drop clears it, and its points fly to the score.
    const std::string setUp = std::string("mode MatchLine\nwait 3\nboard 11111..... ") + kEmpty + " " + kEmpty + " " +
                              kEmpty + " " + kEmpty + " " + kEmpty + " " + kEmpty + " " + kEmpty + " " + kEmpty +
                              " 2222......\ndeal 10:0:4 10:0:4 10:0:4\ndrag slot 0 to cell 0 5\n";
    const std::vector<json> settled = RunScript(setUp + "wait 4\ndump\n");
    ASSERT_EQ(settled.size(), 1u);
    const int earned = settled[0]["score"].get<int>();
    ASSERT_GT(earned, 5) << "the clear scored";

    RestartApp();
    const std::vector<json> d = RunScript(setUp + "wait 0.3\n" + LeaveAndComeBack("MatchLine") + "dump\n");
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0]["score"], earned);
    EXPECT_EQ(d[0]["board"][9], "2222......");
}

TEST_F(SavedGameScenarioTest, PausingOnAnEmptyBoardLeavesNoOlderGameBehind) {
    // Row 0 clears on the first drop (a record is written when pausing), row 9 on the second,
    // which leaves the board empty.
    const std::string script = std::string("mode MatchLine\nwait 3\nboard 11111..... ") + kEmpty + " " + kEmpty + " " +
                               kEmpty + " " + kEmpty + " " + kEmpty + " " + kEmpty + " " + kEmpty + " " + kEmpty +
                               " 22222.....\ndeal 10:0:4 10:0:4 10:0:4\n"
                               "drag slot 0 to cell 0 5\nwait 3\n"
                               "tap PauseButton\nwait 0.3\ntap ResumeButton\nwait 0.5\n"
                               "drag slot 1 to cell 9 5\nwait 4\ndump\n"
                               // the milestone reward, then the two unlock notices
                               "key back\nwait 0.3\nkey back\nwait 0.3\nkey back\nwait 0.3\n" +
                               LeaveAndComeBack("MatchLine") + "dump\n";
    const std::vector<json> d = RunScript(script);
    ASSERT_EQ(d.size(), 2u);
    for (const auto& row : d[0]["board"]) ASSERT_EQ(row, kEmpty);
    const int score = d[0]["score"].get<int>();
    ASSERT_GT(score, 500) << "the all-clear bonus";
    for (const auto& row : d[1]["board"]) EXPECT_EQ(row, kEmpty) << "the older board did not come back";
    EXPECT_EQ(d[1]["score"], score);
}

TEST_F(SavedGameScenarioTest, ClosingTheAppKeepsTheGameInProgress) {
    RunScript("mode MatchLine\nwait 3\ndeal 10:0:4 10:0:4 10:0:4\ndrag slot 0 to cell 5 2\nwait 1\n");
    host->Quit();
    RestartApp();
    const std::vector<json> d = RunScript("mode MatchLine\nwait 3\ndump\n");
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0]["score"], 5);
    EXPECT_EQ(d[0]["board"][5], "..44444...");
}

}  // namespace
}  // namespace tessera
