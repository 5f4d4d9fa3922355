// Analytics: the names and parameters every event carries, what is sent when, and how values are
// written. The first group drives the manager directly; the last plays real games and reads the
// analytics file they leave.
#include "services/analytics_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/services_setup.h"
#include "config/localization_service.h"
#include "platform/services/analytics_file_sink.h"
#include "services/firebase_initializer.h"
#include "support/app_harness.h"
#include "support/error_log.h"

namespace tessera {
namespace {

// Keeps the records in memory in the order they arrive, so a test can look at exactly what the
// manager passed on.
struct RecordingSink : IAnalyticsSink {
    // Set to false before Initialize() to play a sink that can't start; the status text written by
    // Open() then ends up in the error line.
    bool opens = true;
    std::vector<AnalyticsRecord> records;
    bool Open(std::string& status) override {
        status = opens ? "available" : "unavailable";
        return opens;
    }
    void Write(const AnalyticsRecord& r) override { records.push_back(r); }
};

// Every event a subsystem logs, with its parameters in the order they are sent.
const std::map<std::string, std::vector<std::string>>& EventTable() {
    // The order inside each list counts, because the game test compares it with the order in the
    // file. An empty list means the event must carry no parameters. An event that the played games
    // log has to be listed here, or that test stops at it.
    static const std::map<std::string, std::vector<std::string>> table = {
        {"game_start", {"game_mode"}},
        {"game_over", {"game_mode", "game_score", "game_session_time"}},
        {"dialog_push", {"dialog_name"}},
        {"dialog_pop", {"dialog_name"}},
        {"screen_show", {"screen_name"}},
        {"revive", {"revive_mode", "game_mode", "coins_balance"}},
        {"watched_rv", {"source"}},
        {"skiped_rv", {"source"}},
        {"coin_sink", {"sink", "value", "coins_balance"}},
        {"coin_source", {"source", "value", "coins_balance"}},
        {"out_of_coins", {"reward_type", "value"}},
        {"local_notification", {"value"}},
        {"fps_memory", {"fps", "memory"}},
        {"share_high_score", {"game_mode", "game_score"}},
        {"playstore_rating", {"total_games_played"}},
        {"playstore_rating_error", {"error"}},
        {"highscore_beaten", {"total_games_played", "game_high_score"}},
        {"total_games_played_mod", {"total_games_played"}},
        {"retry", {"game_mode"}},
        {"restart", {"game_mode"}},
        {"pentomino_rotate", {"game_mode"}},
        {"rotate_sink", {"source", "total_free_rotates"}},
        {"rotate_source", {"source", "total_free_rotates"}},
        {"milestone_reward", {"reward_type", "value"}},
        {"milestone", {"milestone_score"}},
        {"game_loaded_fromsave", {"game_mode"}},
        {"new_high_score", {"game_mode", "game_score"}},
        {"consent", {}},
        {"inventory_source", {"inventory_item", "value"}},
        {"inventory_sink", {"inventory_item", "value"}},
        {"daily_reward", {"reward_type", "value"}},
        {"local_note_opened", {"value"}},
        {"playfab_score_update_success", {}},
        {"playfab_score_update_fail", {}},
        {"ad_rewardedad_no_fill", {"rv_placement"}},
        {"leaderboard_tab", {"lb_selected_tab"}},
        {"score_bonus", {"game_mode"}},
        {"powerup_sink", {"powerup_type"}},
        {"lb_rank_up", {"lb_selected_tab"}},
        {"rewarded_interstitial", {"reward_type", "value"}},
        {"ad_rv_int_show", {"game_mode", "total_games_played", "rv_placement"}},
        {"ad_rv_int_no_fill", {"game_mode", "total_games_played", "rv_placement"}},
        {"user_name_updated", {"user_name"}},
        {"lb_reward", {"reward_type", "value"}},
        {"gameover_2x", {"reward_type", "value"}},
        {"not_connectedto_internet", {}},
        {"lb_rankup_reward", {"reward_type", "value"}},
        {"allclear_bonus_reward", {"reward_type", "value"}},
        {"new_highscore_reward", {"reward_type", "value"}},
        {"playfab_login_error", {"error"}},
        {"out_of_coins_free_coins", {"reward_type", "value"}},
    };
    return table;
}

// The manager is a singleton and the ready flag is static, so both outlive a test. SetUp remembers
// the flag and clears both; TearDown clears the manager and puts the flag back for whatever runs
// next in the process.
class AnalyticsManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        wasReady = FirebaseInitializer::initialized;
        FirebaseInitializer::ResetForTests();
        manager.ResetForTests();
        sink = std::make_shared<RecordingSink>();
    }
    void TearDown() override {
        manager.ResetForTests();
        FirebaseInitializer::initialized = wasReady;
    }
    AnalyticsManager& manager = AnalyticsManager::Instance();
    std::shared_ptr<RecordingSink> sink;
    bool wasReady = false;
};

// Being ready is a separate condition from having a sink: the first three calls have a sink and
// still must leave no record.
TEST_F(AnalyticsManagerTest, NothingIsSentBeforeTheSinkIsFoundReadyAndEarlierEventsAreNotQueued) {
    manager.SetSink(sink);
    manager.LogEvent(EVT_NAME::retry, {{EVT_PARAM_NAME::game_mode, "Match3"}});
    manager.LogThemeEvent("Ocean");
    manager.UpdateUserProperties();
    EXPECT_TRUE(sink->records.empty());

    // Opens the sink and, as that succeeds, sets the ready flag that lets events through.
    FirebaseInitializer::Initialize(sink);
    ASSERT_TRUE(FirebaseInitializer::Initialized());
    manager.LogEvent(EVT_NAME::retry, {{EVT_PARAM_NAME::game_mode, "Match3"}});
    // Exactly one record, the event logged just above; a queue would have delivered the earlier
    // ones here as well.
    ASSERT_EQ(sink->records.size(), 1u) << "the early events stay lost";
    EXPECT_EQ(sink->records[0].name, "retry");
}

TEST_F(AnalyticsManagerTest, ASinkThatCannotOpenLeavesAnalyticsSilentWithOneErrorLine) {
    // Created before Initialize() so that it is already listening when the error line is written.
    testing::ErrorLog errors;
    sink->opens = false;
    FirebaseInitializer::Initialize(sink);
    EXPECT_FALSE(FirebaseInitializer::Initialized());
    EXPECT_EQ(errors.Count("Could not resolve all Firebase dependencies: unavailable"), 1);
    // Logging after the failure must do nothing, not even reach the sink's Write().
    manager.LogEvent(EVT_NAME::consent);
    EXPECT_TRUE(sink->records.empty());
}

// Sends one event through each way of logging and compares the records by position, so the calls
// and the indexes below have to stay in step.
TEST_F(AnalyticsManagerTest, ValuesAreLowerCasedExceptTheThemeAndTheUnchangedEvent) {
    FirebaseInitializer::Initialize(sink);
    manager.LogEvent(EVT_NAME::revive, {{EVT_PARAM_NAME::revive_mode, "COINS"},
                                        {EVT_PARAM_NAME::game_mode, "MatchLine"},
                                        {EVT_PARAM_NAME::coins_balance, "120"}});
    manager.LogGameStartEvent("MatchLine");
    // The theme name keeps its capitals, unlike the game mode in the call before it.
    manager.LogThemeEvent("NeonNights");
    // Given a name alone, the string form lower-cases it: the record is expected as
    // tutorial_step_1.
    manager.LogEvent("Tutorial_Step_1");
    // Given a name and parameters, the string form leaves the name, key and value as they are.
    manager.LogEvent("Custom_Event", {{"Key", "KeepsCase"}});
    ASSERT_EQ(sink->records.size(), 5u);
    using P = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(sink->records[0].name, "revive");
    // Compares lists of pairs, so the order of the parameters is checked along with their text.
    EXPECT_EQ(sink->records[0].params, (P{{"revive_mode", "coins"}, {"game_mode", "matchline"}, {"coins_balance", "120"}}));
    EXPECT_EQ(sink->records[1].name, "game_start");
    EXPECT_EQ(sink->records[1].params, (P{{"game_mode", "matchline"}}));
    EXPECT_EQ(sink->records[2].name, "theme");
    EXPECT_EQ(sink->records[2].params, (P{{"p_theme", "NeonNights"}}));
    EXPECT_EQ(sink->records[3].name, "tutorial_step_1");
    EXPECT_TRUE(sink->records[3].params.empty());
    EXPECT_EQ(sink->records[4].name, "Custom_Event");
    EXPECT_EQ(sink->records[4].params, (P{{"Key", "KeepsCase"}}));
}

// User properties are a snapshot attached to later records, not read anew for each event.
TEST_F(AnalyticsManagerTest, UserPropertiesGoWithEveryLaterEventInTheirOrderAndCase) {
    FirebaseInitializer::Initialize(sink);
    LocalizationService::Instance().SetLocalization("German");
    manager.UpdateUserProperties();
    // Switching the language after the update, without updating again, is what proves the
    // snapshot: the event must still say German. It also leaves the shared service on English.
    LocalizationService::Instance().SetLocalization("English");
    manager.LogEvent(EVT_NAME::consent);
    // One record for one event, so UpdateUserProperties() by itself must write nothing.
    ASSERT_EQ(sink->records.size(), 1u);
    const auto& props = sink->records[0].userProperties;
    // Has to stop the test on a wrong size, since the lines below index three entries.
    ASSERT_EQ(props.size(), 3u);
    EXPECT_EQ(props[0], (std::pair<std::string, std::string>{"user_lang", "German"})) << "the language the game is shown in";
    EXPECT_EQ(props[1].first, "total_games");
    EXPECT_EQ(props[2].first, "coins");
}

TEST_F(AnalyticsManagerTest, TheSessionLengthIsInWholeMinutesTruncated) {
    using namespace std::chrono;
    // Any start would do, as the result depends on the difference alone; the clock's epoch keeps
    // the test free of the current time.
    const system_clock::time_point start{};
    struct Case {
        milliseconds span;
        int64_t minutes;
    };
    // 3,594,000 ms is 3,594 s or 59.9 minutes, which must give 59, not 60. A clock set back by 5 s
    // gives 0, where rounding down would give -1.
    for (Case c : {Case{milliseconds(0), 0}, Case{milliseconds(59'999), 0}, Case{milliseconds(60'000), 1},
                   Case{milliseconds(3'594'000), 59} /* 59.9 minutes */, Case{milliseconds(-5'000), 0}}) {
        EXPECT_EQ(AnalyticsManager::SessionMinutes(start, start + c.span), c.minutes) << c.span.count() << " ms";
    }
}

// Checks the spelling both ways: the text must parse to a value, and that value must print as the
// same text. Parameter names are checked by parsing alone.
TEST_F(AnalyticsManagerTest, EveryNamedEventIsSpelledAsTheDashboardsCountIt) {
    // The names are the enumeration's; a renamed value would start a new series on the dashboards.
    for (const auto& [name, params] : EventTable()) {
        EVT_NAME e{};
        ASSERT_TRUE(TryParseEnum(name, e)) << name;
        EXPECT_EQ(EnumName(e), name);
        for (const std::string& p : params) {
            EVT_PARAM_NAME pn{};
            EXPECT_TRUE(TryParseEnum(p, pn)) << name << " " << p;
        }
    }
    // These pin the numbers as well as the names. In an enumeration numbered by position, a name
    // inserted ahead of either one shifts it and fails here.
    EXPECT_EQ(static_cast<int>(EVT_NAME::out_of_coins_free_coins), 57);
    EXPECT_EQ(static_cast<int>(EVT_PARAM_NAME::user_name), 25);
}

// Real games: every line in the analytics file is an event of the table with exactly its
// parameters, values in lower case; the game-over lines match the games the bot reports.
class AnalyticsGameTest : public testing::AppHarness {};

// Plays three games in each mode and holds two accounts of them against each other: the lines the
// bot prints and the events in the analytics file.
TEST_F(AnalyticsGameTest, GamesLeaveTheirEventsInTheFileWithTheTablesParameters) {
    for (GameMode mode : {GameMode::MatchLine, GameMode::Match3}) {
        SCOPED_TRACE(EnumName(mode));
        AutoplayOptions options;
        options.games = 3;
        options.mode = mode;
        // A fixed seed, so that a failing run can be played again with the same setting.
        options.seed = 11;
        options.churn = true;
        std::ostringstream out;
        ASSERT_EQ(RunAutoplay(*host, options, out), 0);
        std::vector<int64_t> scores;
        std::istringstream lines(out.str());
        for (std::string line; std::getline(lines, line);) {
            const auto j = nlohmann::json::parse(line);
            // A game's line has a score and no "summary" key; the test keeps these scores in the
            // order of play.
            if (j.contains("score") && !j.contains("summary")) scores.push_back(j["score"].get<int64_t>());
        }
        ASSERT_EQ(scores.size(), 3u);
        // The file is read through a separate stream, so events still buffered in the sink would
        // be absent from it.
        AnalyticsManager::Instance().Sink()->Flush();

        std::ifstream file(dataDir + "/" + AnalyticsFileSink::kFileName);
        std::vector<int64_t> overScores;
        std::set<std::string> seen;
        for (std::string line; std::getline(file, line);) {
            // ordered_json keeps the keys as written. Plain json sorts them, and revive's
            // revive_mode, game_mode, coins_balance would come back as coins_balance, game_mode,
            // revive_mode and not match the table.
            const auto j = nlohmann::ordered_json::parse(line);
            const std::string name = j["name"];
            seen.insert(name);
            auto it = EventTable().find(name);
            // Must stop the test here, because the entry is dereferenced further down.
            ASSERT_NE(it, EventTable().end()) << "not in the table: " << line;
            std::vector<std::string> keys;
            for (const auto& [k, v] : j["params"].items()) {
                keys.push_back(k);
                // The conversion throws if the value isn't a JSON string, so numbers have to be
                // written as text too.
                const std::string value = v;
                std::string lower = value;
                // The unsigned char parameter matters: tolower() is undefined for the negative
                // values that non-ASCII bytes can have as plain char.
                std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
                EXPECT_EQ(value, lower) << line;
            }
            EXPECT_EQ(keys, it->second) << line;
            // The file is read from its start for both modes, so this filter keeps games of the
            // other mode out of the comparison. The mode name is lowered first because the file
            // holds matchline, not MatchLine.
            if (name == "game_over" && j["params"]["game_mode"] == AnalyticsManager::Lower(EnumName(mode))) {
                overScores.push_back(std::stoll(j["params"]["game_score"].get<std::string>()));
            }
        }
        // Compares number, order and value: a lost, doubled or swapped game_over line fails here.
        EXPECT_EQ(overScores, scores);
        // The checks above accept a file that leaves events out, so a few that a played game must
        // produce are asked for by name.
        for (const char* expected : {"screen_show", "game_start", "game_over", "coin_source"})
            EXPECT_TRUE(seen.count(expected)) << expected;
    }
}

}  // namespace
}  // namespace tessera
