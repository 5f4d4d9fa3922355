// The analytics report: counts, medians and coin totals from the game's JSON lines.
#include "app/analytics_report.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace tessera {
namespace {

// One game_over event as a JSON line, newline included. The numbers go in as quoted strings, so
// the reader has to parse them out of text: score 100 becomes "game_score":"100".
std::string GameOver(const char* mode, int score, int minutes) {
    return std::string(R"({"name":"game_over","params":{"game_mode":")") + mode + R"(","game_score":")" +
           std::to_string(score) + R"(","game_session_time":")" + std::to_string(minutes) + "\"}}\n";
}

// Five games and four coin events parse, making 9 events, and the half line is the 1 unreadable
// one. The blank last line counts as neither. The sink with the value ten is still an event but
// adds nothing to the 10 coins out.
TEST(AnalyticsReportTest, SummarisesGamesCoinsAndEventsAndSkipsBrokenLines) {
    std::istringstream in(GameOver("match3", 100, 2) + GameOver("match3", 300, 4) + GameOver("matchline", 50, 1) +
                          GameOver("match3", 200, 9) + GameOver("matchline", 70, 3) +
                          R"({"name":"coin_source","params":{"source":"collectable","value":"3"}})" "\n"
                          R"({"name":"coin_source","params":{"source":"collectable","value":"4"}})" "\n"
                          R"({"name":"coin_sink","params":{"sink":"rotate","value":"10"}})" "\n"
                          R"({"name":"coin_sink","params":{"sink":"rotate","value":"ten"}})" "\n"
                          "{half a line\n\n");
    AnalyticsSummary s;
    s.Read(in);
    EXPECT_EQ(s.events, 9);
    EXPECT_EQ(s.unreadableLines, 1);
    EXPECT_EQ(s.byName["game_over"], 5);
    EXPECT_EQ(s.gamesByMode["match3"].scores.size(), 3u);
    EXPECT_EQ(AnalyticsSummary::Median(s.gamesByMode["match3"].scores), 200.0);
    EXPECT_EQ(AnalyticsSummary::Median(s.gamesByMode["matchline"].scores), 60.0);
    EXPECT_EQ(AnalyticsSummary::Median(s.gamesByMode["match3"].minutes), 4.0);
    EXPECT_EQ(s.coinsIn["collectable"], 7);
    EXPECT_EQ(s.coinsOut["rotate"], 10) << "a value that is no number is not counted";

    std::ostringstream out;
    s.Print(out);
    const std::string text = out.str();
    EXPECT_NE(text.find("match3       games 3  median score 200  median session 4 min"), std::string::npos) << text;
    EXPECT_NE(text.find("matchline    games 2  median score 60  median session 2 min"), std::string::npos) << text;
    // The medians are taken over the games themselves, not over the two modes' medians: scores 50,
    // 70, 100, 200, 300 give 100 and minutes 1, 2, 3, 4, 9 give 3.
    EXPECT_NE(text.find("all          games 5  median score 100  median session 3 min"), std::string::npos) << text;
    EXPECT_NE(text.find("1 unreadable lines skipped"), std::string::npos) << text;
}

// The input need not be sorted: 4, 1, 3, 2 has 2 and 3 in the middle and gives their mean, 2.5. An
// empty list gives 0 instead of failing.
TEST(AnalyticsReportTest, MedianOfNothingOddAndEvenCounts) {
    EXPECT_EQ(AnalyticsSummary::Median({}), 0.0);
    EXPECT_EQ(AnalyticsSummary::Median({5, 1, 3}), 3.0);
    EXPECT_EQ(AnalyticsSummary::Median({4, 1, 3, 2}), 2.5);
}

TEST(AnalyticsReportTest, AFileThatCannotBeReadIsAnError) {
    std::ostringstream out, err;
    EXPECT_EQ(RunAnalyticsReport("/nonexistent/analytics.jsonl", "", out, err), 1);
    EXPECT_NE(err.str().find("/nonexistent/analytics.jsonl"), std::string::npos);
}

}  // namespace
}  // namespace tessera
