/*
 * Checks how points get from a clear, a placed piece or an emptied board into the score, the
 * stored high scores and the events that announce them. The fixture sets up an object pool, a game
 * controller and a configuration; a test then enters its mode if it needs another one, builds the
 * score manager, starts a clear and steps time until the flying texts land. The mode comes first
 * because the manager's first Reset picks up that mode's high score. Loops over cases rebuild the
 * world for each row, since the score, the pool and the single instance would otherwise carry
 * over. The last tests cover loading and looking up the score tables and the counter that steps a
 * shown number to its target.
 */
#include "play/score_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/config_test_support.h"
#include "config/game_config_manager.h"
#include "game/game_manager.h"
#include "platform/assets.h"
#include "platform/scene/sprite_renderer.h"
#include "platform/storage/prefs.h"
#include "play/clear_effects.h"
#include "play/effects_templates.h"
#include "game/object_pool.h"
#include "support/analytics_recorder.h"
#include "support/engine_fixture.h"
#include "support/wired_stand_ins.h"
#include "support/game_flow_watch.h"

namespace tessera {
namespace {

using testing::EngineTest;
using testing_config::ErrorLog;
using testing_config::ScratchDir;

// The tables have gaps on purpose: no row for 3 lines and none for 4 squares. A lookup there must
// fall through to the largest key, so 3 lines give 33 and 4 squares give 70. Multipliers of 0, 1
// and more than 1 all occur, so both ways of scoring are covered.
ScoreTables TestTables() {
    ScoreTables t;
    t.doduZevuziScores = {
        {1, {1, 10}},  // 10
        {2, {2, 20}},  // 40
        {4, {3, 20}},  // 60
        {6, {0, 33}},  // 33: the largest key, a multiplier of 0 multiplies nothing
    };
    t.match3Scores = {
        {3, {1, 10}},  // 10
        {5, {3, 20}},  // 60
        {7, {1, 70}},  // 70: the largest key
    };
    t.gridEmptyBonusScore = 500;
    return t;
}

// Tests that need a fresh start for each case call Engine::ResetWorld and then SetUp again, so
// SetUp must be able to run several times within one test.
class ScoreTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // High scores live in Prefs and not in the scene, so rebuilding the world does not clear
        // them. They are deleted before and after each test.
        Prefs::DeleteKey(ScoreManager::kMatch3HighScoreKey);
        Prefs::DeleteKey(ScoreManager::kMatchLineHighScoreKey);
        // The usual all-clear reward is 30 coins and five rotations. A test that wants another one
        // has to call UseRemote after SetUp, which would overwrite it.
        UseRemote(Reward(RewardType::COINS, 30), 5);

        std::vector<ObjectToPool> rows = EffectObjectToPools();
        // The pool starts with no objects at all. A text found waiting, or found by its name, was
        // therefore made by the test itself, and several checks below count on that.
        for (ObjectToPool& row : rows) row.initialCount = 0;
        pool = Object::Create("Pool")->AddComponent<ObjectPoolingManager>(rows);
        anchor = Object::Create("GridPosition");
        // Rotation refills fly as in the game.
        Wired<GameEffects>::Set(&clearEffects);
        gm = Object::Create("GameManager")->AddComponent<GameManager>();
        gm->SetGridPosition(anchor);
        testing::EnterMode(*gm, GameMode::MatchLine);
    }
    void TearDown() override {
        EngineTest::TearDown();
        Wired<GameEffects>::Set(nullptr);
        GameConfigManager::SetInstanceForTests(nullptr);
        Prefs::DeleteKey(ScoreManager::kMatch3HighScoreKey);
        Prefs::DeleteKey(ScoreManager::kMatchLineHighScoreKey);
    }

    // Each call starts again from the built-in configuration and replaces the whole instance, so
    // nothing from an earlier call remains.
    void UseRemote(Reward allClear, int64_t refill) {
        GameConfig config = GameConfigManager::BuiltInGameConfig();
        config.remoteConfig.AllClearBonusReward = allClear;
        config.remoteConfig.MaxRoatatesForReFill = refill;
        GameConfigManager::SetInstanceForTests(std::make_unique<GameConfigManager>(config));
    }

    ScoreManager* MakeScore(ScoreTables tables = TestTables()) {
        ScoreManager* s = Object::Create("ScoreManager")->AddComponent<ScoreManager>(std::move(tables));
        // Fixed end points for the two flights, because FlightSeconds works out its times from
        // these distances.
        s->scorePosition = {0, 14, 0};
        s->fallbackMultiplierPosition = {0, -14, 0};
        Frames(1);  // Start: Reset
        return s;
    }

    // Seconds from a clear to its points arriving, from the documented animation: pop 0.15, then
    // with a multiplier its pop, a 0.15 wait, its flight at 30 units/s and its vanish, then a
    // 0.33 wait, the flight at 25 units/s and a 0.1 vanish.
    static double FlightSeconds(Vec3 from, Vec3 scoreAt, Vec3 multiplierAt, bool multiplied) {
        // From (4, -3) to the score at (0, 14) is 17.46 units, or 0.70 s at 25 units/s, which
        // gives 1.28 s in all. With a multiplier, 11.70 units at 30 units/s and three steps of
        // 0.15 s are added, for about 2.12 s.
        double t = 0.15 + 0.33 + Vec3::Distance(scoreAt, from) / 25.0 + 0.1;
        if (multiplied) t += 0.15 + 0.15 + Vec3::Distance(multiplierAt, from) / 30.0 + 0.15;
        return t;
    }

    // The live "+" texts in the scene.
    static std::vector<WorldText*> PlusTexts() {
        std::vector<WorldText*> out;
        for (WorldText* t : Scene::Current().FindAll<WorldText>(false)) {
            if (!t->text.empty() && t->text[0] == '+') out.push_back(t);
        }
        return out;
    }

    ObjectPoolingManager* pool = nullptr;
    Object* anchor = nullptr;
    ClearEffects clearEffects;
    GameManager* gm = nullptr;
};

// ---- tables --------------------------------------------------------------------------------

TEST_F(ScoreTest, LinesClearedFromBlocksRoundUpToWholeRows) {
    ScoreManager* s = MakeScore();
    struct Case {
        int blocks, lines;
    };
    // A whole row has ten squares. A row crossing a column shares one square, so 19 squares are
    // two lines; two rows and two columns share four, so 36 squares are four lines. Rounding down
    // would give 1 and 3.
    for (Case c : {Case{0, 0}, Case{1, 1}, Case{10, 1}, Case{11, 2}, Case{19, 2}, Case{20, 2}, Case{36, 4},
                   Case{100, 10}}) {
        EXPECT_EQ(s->GetNumOfLinesClearedFromBlocks(c.blocks), c.lines) << c.blocks;
    }
}

TEST_F(ScoreTest, LookupTakesTheExactRowElseTheLargestKey) {
    ScoreManager* s = MakeScore();
    struct Case {
        bool lines;
        int key;
        ScoreMultiplier row;
    };
    // Key 3 lies between rows 2 and 4 but takes neither: a missing key goes to the row with the
    // largest key, here 6. The same happens for 99, and for 1 in the other table, although that
    // key lies below all its rows.
    for (Case c : {Case{true, 1, {1, 10}}, Case{true, 4, {3, 20}}, Case{true, 3, {0, 33}}, Case{true, 99, {0, 33}},
                   Case{false, 5, {3, 20}}, Case{false, 4, {1, 70}}, Case{false, 1, {1, 70}}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(c.lines ? s->GetLineMaterScoreMultiplier(c.key) : s->GetMatch3ScoreMultiplier(c.key), c.row);
    }
}

// ---- clears ----------------------------------------------------------------------------------

TEST_F(ScoreTest, AClearScoresOnlyWhenItsFlyingNumberReachesTheScore) {
    struct Case {
        GameMode mode;
        int squares;
        int points;
        bool multiplied;
    };
    const Case cases[] = {
        {GameMode::MatchLine, 10, 10, false},  // one row: key 1
        {GameMode::MatchLine, 19, 40, true},   // a row and a column: key 2
        {GameMode::MatchLine, 36, 60, true},   // two rows and two columns: key 4
        {GameMode::MatchLine, 25, 33, false},  // key 3 has no row: the largest key (6)
        {GameMode::Match3, 3, 10, false},
        {GameMode::Match3, 5, 60, true},
        {GameMode::Match3, 4, 70, false},      // no row for 4: the largest key (7)
    };
    const Vec3 at{4, -3, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EnumName(c.mode)) + " " + std::to_string(c.squares));
        // SetUp has already run once for the whole test. Running it again after the reset gives
        // this row its own pool, controller and score.
        Engine::ResetWorld();
        SetUp();
        testing::EnterMode(*gm, c.mode);
        ScoreManager* s = MakeScore();
        std::vector<int> updates;
        int animated = 0;
        std::optional<Vec3> plusAtArrival;
        // The position has to be read inside the event, because a few frames later the text is
        // back in the pool.
        Subscription u = ScoreManager::ScoreUpdated.Subscribe([&](int score) {
            updates.push_back(score);
            auto texts = PlusTexts();
            if (!texts.empty()) plusAtArrival = texts.front()->GetObject()->Position();
        });
        Subscription a = ScoreManager::ScoreUpdatedAndAnimated.Subscribe([&] { ++animated; });

        s->CalculateScoreOnClear(at, c.squares);
        Frames(1);
        EXPECT_EQ(s->Score, 0) << "the points must wait for the flying number";
        ASSERT_EQ(PlusTexts().size(), 1u);

        const double t = FlightSeconds(at, s->scorePosition, s->fallbackMultiplierPosition, c.multiplied);
        // Rounded up to whole frames at 60 a second: 1.28 s without a multiplier is 76.7 frames
        // and becomes 77.
        const int arrival = static_cast<int>(std::ceil(t * 60));
        // One frame has already run, so for an arrival at 77 this stops at frame 74, and the eight
        // frames below lead to 82. The points must land inside that window, neither earlier nor
        // later.
        Frames(arrival - 4);
        EXPECT_EQ(s->Score, 0);
        EXPECT_TRUE(updates.empty());
        Frames(8);
        EXPECT_EQ(s->Score, c.points);
        EXPECT_EQ(updates, std::vector<int>{c.points});
        EXPECT_EQ(animated, 1);
        ASSERT_TRUE(plusAtArrival.has_value());
        // Scoring and landing must coincide: when the event is raised, the text is already at the
        // score's position.
        EXPECT_LT(Vec3::Distance(*plusAtArrival, s->scorePosition), 0.01f);
        Frames(2);
        EXPECT_TRUE(PlusTexts().empty()) << "the \"+\" text goes back to the pool";
        EXPECT_EQ(s->FlightsInProgress(), 0u);
    }
}

TEST_F(ScoreTest, AClearInAnotherModeScoresNothing) {
    testing::EnterMode(*gm, GameMode::None);
    ScoreManager* s = MakeScore();
    s->CalculateScoreOnClear({0, 0, 0}, 10);
    // Longer than a flight from here could take, about 2.1 s even with a multiplier, so a late
    // landing would be seen.
    Seconds(4);
    EXPECT_EQ(s->Score, 0);
    // The pool began empty, so the missing object shows that no text was taken for this clear.
    EXPECT_EQ(Object::Find("ScoreGratitude0"), nullptr);
}

// The multiplier flies onto the "+" text, which then counts up to the product; without a
// multiplier no multiplier text is taken.
TEST_F(ScoreTest, MultiplierMultipliesTheShownPointsAndCountsThemUp) {
    struct Case {
        ScoreMultiplier row;
        int points;
        const char* multiplierText;  // null: none
    };
    // Multipliers of 1 and 0 must behave alike: 20 points stay 20, and no multiplier text appears.
    // From 2 upwards the product counts, as in 3 x 20 = 60.
    for (Case c : {Case{{3, 20}, 60, "3x"}, Case{{1, 20}, 20, nullptr}, Case{{0, 20}, 20, nullptr},
                   Case{{2, 5}, 10, "2x"}}) {
        SCOPED_TRACE(c.points);
        Engine::ResetWorld();
        SetUp();
        testing::EnterMode(*gm, GameMode::Match3);
        ScoreTables tables;
        // The clears here are made in Match3 with 3 squares, so only the other table matters. This
        // one just has a row so that it is not empty.
        tables.doduZevuziScores = {{1, {1, 1}}};
        tables.match3Scores = {{3, c.row}};
        ScoreManager* s = MakeScore(tables);

        s->CalculateScoreOnClear({2, 2, 0}, 3);
        // Taken before a frame runs, so the first recorded text is the one before any counting.
        // With no text in the scene, at(0) throws and the test fails here.
        Ref<WorldText> plus = PlusTexts().at(0);
        std::vector<std::string> shown{plus->text};
        bool sawMultiplier = false;
        // Stops at the first points, or after 240 frames (four seconds) if none arrive; the
        // comparison after the loop then fails instead of the test hanging.
        for (int i = 0; i < 240 && s->Score == 0; ++i) {
            Frames(1);
            // Only changes are recorded. A step that repeats the number shown before it adds no
            // entry, which is why the comparison below can demand strictly rising values.
            if (plus && plus->text != shown.back()) shown.push_back(plus->text);
            for (WorldText* t : Scene::Current().FindAll<WorldText>(false)) {
                if (c.multiplierText && t->text == c.multiplierText) sawMultiplier = true;
            }
        }
        EXPECT_EQ(s->Score, c.points);
        // (std::string("+") += ...: g++ 12 warns falsely, -Wrestrict, on "+" + std::to_string.)
        EXPECT_EQ(shown.front(), std::string("+") += std::to_string(c.row.gratitudeScore));
        EXPECT_EQ(shown.back(), std::string("+") += std::to_string(c.points));
        // At most ten steps and the final landing, never backwards.
        EXPECT_LE(shown.size(), 12u);
        for (size_t i = 1; i < shown.size(); ++i) EXPECT_GT(std::stoi(shown[i].substr(1)), std::stoi(shown[i - 1].substr(1)));
        EXPECT_EQ(sawMultiplier, c.multiplierText != nullptr);
        if (!c.multiplierText) {
            EXPECT_EQ(Object::Find("ScoreMultiplier0"), nullptr);
        }
    }
}

TEST_F(ScoreTest, OverlappingClearsEachAddTheirOwnPoints) {
    testing::EnterMode(*gm, GameMode::MatchLine);
    ScoreManager* s = MakeScore();
    // This clear needs about 2.1 s to land. The one started ten frames later has no multiplier and
    // a shorter way, about 1 s, so it overtakes the first. Each must keep its own points: 10
    // arrive first, then 40.
    s->CalculateScoreOnClear({0, 0, 0}, 19);  // 40, with a multiplier
    Frames(10);
    s->CalculateScoreOnClear({-6, 6, 0}, 10);  // 10
    Seconds(4);
    EXPECT_EQ(s->Score, 50);
    EXPECT_EQ(s->FlightsInProgress(), 0u);
}

TEST_F(ScoreTest, ResetDropsPointsStillInFlight) {
    ScoreManager* s = MakeScore();
    s->CalculateScoreOnClear({0, 0, 0}, 19);
    // At 0.4 s the multiplier has popped up and is still in its wait, so both texts are out when
    // the restart comes.
    Seconds(0.4);
    int updates = 0;
    // Subscribed before the Reset, so an update raised by the Reset itself would be counted too.
    Subscription u = ScoreManager::ScoreUpdated.Subscribe([&](int) { ++updates; });
    s->Reset();  // a restart from the pause menu
    Seconds(4);
    EXPECT_EQ(s->Score, 0);
    EXPECT_EQ(updates, 0);
    EXPECT_TRUE(PlusTexts().empty());
    // Dropping the points must still give the texts back. The pool began empty, so one waiting
    // text of each kind is exactly what this clear used.
    EXPECT_EQ(pool->WaitingCount(ObjectPoolType::SCORE_GRATITUDE), 1u);
    EXPECT_EQ(pool->WaitingCount(ObjectPoolType::SCORE_MULTIPLIER), 1u);
}

TEST_F(ScoreTest, WithoutAPoolTheClearIsScoredAtOnce) {
    ScoreManager* s = MakeScore();
    Object::Destroy(pool->GetObject());
    // The pool is gone only after a frame, and the check below makes sure of it before the clear
    // is made.
    Frames(1);
    ASSERT_EQ(ObjectPoolingManager::Instance(), nullptr);
    ErrorLog errors;
    s->CalculateScoreOnClear({0, 0, 0}, 19);
    // Two lines at 2 x 20, scored within the call itself: no frame runs between the clear and this
    // check.
    EXPECT_EQ(s->Score, 40);
    EXPECT_FALSE(errors.Lines().empty());
}

TEST_F(ScoreTest, PlacedPiecesScoreAtOnce) {
    ScoreManager* s = MakeScore();
    std::vector<int> updates;
    Subscription u = ScoreManager::ScoreUpdated.Subscribe([&](int score) { updates.push_back(score); });
    // The number passed in is added as it is, without a table or a multiplier. The event carries
    // the new total and not the amount added, so the second update says 9 and not 4.
    s->AddScoreOnMinoDroped({1, 2, 0}, 5);
    s->AddScoreOnMinoDroped({1, 2, 0}, 4);
    EXPECT_EQ(s->Score, 9);
    EXPECT_EQ(updates, (std::vector<int>{5, 9}));
}

// ---- all-clear bonus -----------------------------------------------------------------------

TEST_F(ScoreTest, AllClearBonusArrivesOneAndAHalfSecondsAfterTheBoardEmpties) {
    struct Case {
        Reward reward;
        bool granted;
    };
    // A reward of zero coins must not reach the wallet at all, while the 500 points and the
    // rotations come in both cases.
    for (Case c : {Case{{RewardType::COINS, 30}, true}, Case{{RewardType::COINS, 0}, false}}) {
        SCOPED_TRACE(c.reward.qty);
        Engine::ResetWorld();
        SetUp();
        // SetUp has just installed its own reward, so this row's reward has to follow it.
        UseRemote(c.reward, 5);
        ScoreManager* s = MakeScore();
        std::vector<std::string> analytics;
        // Only the first parameter of each event is kept, joined to the event name as one string
        // that is easy to compare.
        testing::AnalyticsRecorder recorder([&](const std::string& event, const testing::LoggedParams& params) {
            analytics.push_back(event + ":" + params.at(0).first + "=" + params.at(0).second);
        });
        // The rotations fly to a rotate button the bar says is on screen.
        testing::SupplyStandIn supply;
        supply.rotateButton = Vec3{0, -4, 0};
        std::vector<ROTATE_SOURCE_TYPE> refills;
        Subscription r = GameManager::OnRotateCollected.Subscribe([&](const RotateCollected& e) { refills.push_back(e.source); });
        testing::WalletStandIn wallet;
        wallet.passOn = false;
        int animated = 0;
        Subscription a = ScoreManager::ScoreUpdatedAndAnimated.Subscribe([&] { ++animated; });

        // Raised straight on the controller's event, with the number of the current game, so no
        // board has to be filled and cleared. The analytics line must follow at once, while the
        // points wait.
        GameManager::OnGridEmpty.Raise(GridEmptied{GameMode::MatchLine, gm->GameNumber()});
        EXPECT_EQ(analytics, std::vector<std::string>{"score_bonus:game_mode=MatchLine"});
        // 1.45 s is just short of the bonus and the further 0.1 s just past it, so the points have
        // to arrive close to 1.5 s.
        Seconds(1.45);
        EXPECT_EQ(s->Score, 0);
        EXPECT_TRUE(refills.empty());
        Seconds(0.1);
        EXPECT_EQ(s->Score, 500);
        EXPECT_EQ(animated, 1);
        if (c.granted) {
            ASSERT_EQ(wallet.rewards.size(), 1u);
            EXPECT_EQ(wallet.rewards[0].reward.qty, 30);
            EXPECT_EQ(wallet.rewards[0].source, "allclear_bonus_reward");
            EXPECT_FLOAT_EQ(wallet.rewards[0].delay, 0.5f);
            // The coins must also show up in the controller's count for this game, not only in the
            // wallet.
            EXPECT_EQ(gm->CoinsCollected(), 30);
        } else {
            EXPECT_TRUE(wallet.rewards.empty());
            EXPECT_EQ(gm->CoinsCollected(), 0);
        }
        // The configured five rotations, each landing on the button as an all-clear refill.
        Seconds(3);
        // Five separate refills are expected, one event for each rotation that lands, and not one
        // event with a count of five.
        EXPECT_EQ(refills, std::vector<ROTATE_SOURCE_TYPE>(5, ROTATE_SOURCE_TYPE::ALLCLEAR_BONUS));
    }
}

// ---- high scores -----------------------------------------------------------------------------

TEST_F(ScoreTest, HighScoreIsStoredPerModeAndReadBack) {
    struct Case {
        GameMode mode;
        const char* key;
        const char* otherKey;
    };
    for (Case c : {Case{GameMode::Match3, "HIGHSCORE", "MATCH_LINE_HIGHSCORE"},
                   Case{GameMode::MatchLine, "MATCH_LINE_HIGHSCORE", "HIGHSCORE"}}) {
        SCOPED_TRACE(c.key);
        Engine::ResetWorld();
        SetUp();
        // A value in the other mode's key that must still be there at the end, which shows that
        // the two records do not mix.
        Prefs::SetInt(c.otherKey, 777);
        testing::EnterMode(*gm, c.mode);
        ScoreManager* s = MakeScore();
        std::vector<int> rises;
        Subscription h = ScoreManager::HighscoreUpdated.Subscribe([&](int v) { rises.push_back(v); });

        s->AddScore(40);
        s->AddScore(5);
        EXPECT_EQ(Prefs::GetInt(c.key), 45) << "written on every rise, also mid-game";
        EXPECT_EQ(Prefs::GetInt(c.otherKey), 777);
        EXPECT_EQ(ScoreManager::GetHighScoreByMode(c.mode), 45);
        // One event for each rise, carrying the new record: 40, then 45.
        EXPECT_EQ(rises, (std::vector<int>{40, 45}));

        // The score starts again at 0, while both the current and the previous high score take the
        // stored 45.
        s->Reset();  // the next game of the mode
        EXPECT_EQ(s->Score, 0);
        EXPECT_EQ(s->HighScore, 45);
        EXPECT_EQ(s->PrevHighScore, 45);
        // 30 stays below 45, so nothing is written and no third event is raised.
        s->AddScore(30);
        EXPECT_EQ(Prefs::GetInt(c.key), 45);
        EXPECT_EQ(rises.size(), 2u);
    }
}

// Going home while points are still flying: the main menu takes the controller's mode away
// before they land, and the points must still count for the mode they were scored in.
TEST_F(ScoreTest, PointsLandingAfterGoingHomeKeepTheirMode) {
    struct Case {
        const char* name;
        GameMode mode;
        bool allClear;
    };
    for (Case c : {Case{"MatchLine clear", GameMode::MatchLine, false}, Case{"MatchLine all-clear", GameMode::MatchLine, true},
                   Case{"Match3 clear", GameMode::Match3, false}}) {
        SCOPED_TRACE(c.name);
        Engine::ResetWorld();
        SetUp();
        const char* key = ScoreManager::HighScoreKey(c.mode);
        const char* otherKey = ScoreManager::HighScoreKey(c.mode == GameMode::MatchLine ? GameMode::Match3 : GameMode::MatchLine);
        // Low enough for each case to beat it: the clears bring at least 40 points and the
        // all-clear 500.
        Prefs::SetInt(key, 10);
        Prefs::SetInt(otherKey, 777);
        testing::EnterMode(*gm, c.mode);
        ScoreManager* s = MakeScore();
        if (c.allClear) {
            // The manager is called directly here, with the mode inside the event data. That mode
            // has to decide which record rises, since the controller's own mode is gone by the
            // time the points land.
            s->OnGridEmpty(GridEmptied{c.mode, gm->GameNumber()});
        } else {
            s->CalculateScoreOnClear({0, 0, 0}, c.mode == GameMode::MatchLine ? 19 : 5);
        }
        Seconds(0.3);
        // After 0.3 s nothing has landed. The all-clear counts as a flight too while it waits out
        // its delay, so all three cases have one in progress.
        ASSERT_EQ(s->FlightsInProgress(), 1u);
        gm->OnScreenShown({.home = true});
        ASSERT_EQ(gm->CurrGameMode(), GameMode::None);
        Seconds(4);
        EXPECT_EQ(s->FlightsInProgress(), 0u);
        EXPECT_GT(Prefs::GetInt(key), 10) << "the points raised this mode's high score";
        EXPECT_EQ(Prefs::GetInt(otherKey), 777) << "the other mode's high score is untouched";
    }
}

TEST_F(ScoreTest, NewHighScoreFlags) {
    struct Step {
        int add;
        bool hasNew;  // HasNewHighScore
        bool isNew;   // IsNewHighScore()
    };
    struct Case {
        int stored;
        std::vector<Step> steps;
    };
    // With 50 stored, adding 49 changes neither flag. Reaching 50 sets IsNewHighScore(), as
    // drawing level is enough, but HasNewHighScore needs a real rise and turns true at 51. Adding
    // 0 then clears HasNewHighScore, which speaks of the last addition only, while
    // IsNewHighScore() stays true for the game.
    const Case cases[] = {
        // A first game of a mode never counts as a new high score.
        {0, {{10, true, false}, {5, true, false}}},
        {50, {{49, false, false}, {1, false, true}, {1, true, true}, {0, false, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Engine::ResetWorld();
        SetUp();
        Prefs::SetInt("MATCH_LINE_HIGHSCORE", c.stored);
        ScoreManager* s = MakeScore();
        // Both flags must be down before the first points, also in the row without a stored
        // record, where the score and the record are both 0.
        EXPECT_FALSE(s->HasNewHighScore);
        EXPECT_FALSE(s->IsNewHighScore());
        for (const Step& step : c.steps) {
            s->AddScore(step.add);
            SCOPED_TRACE(s->Score);
            EXPECT_EQ(s->HasNewHighScore, step.hasNew);
            EXPECT_EQ(s->IsNewHighScore(), step.isNew);
        }
    }
}

// ---- single instance -------------------------------------------------------------------------

TEST_F(ScoreTest, ASecondScoreManagerDestroysItself) {
    ScoreManager* first = MakeScore();
    // Held as a Ref, which turns false once the object is destroyed; a plain pointer could not
    // tell that.
    Ref<Object> second = Object::Create("ScoreManager2");
    second->AddComponent<ScoreManager>(TestTables());
    EXPECT_EQ(ScoreManager::Instance(), first);
    Frames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(ScoreManager::Instance(), first);

    int animated = 0;
    Subscription a = ScoreManager::ScoreUpdatedAndAnimated.Subscribe([&] { ++animated; });
    GameManager::OnGridEmpty.Raise(GridEmptied{GameMode::MatchLine, gm->GameNumber()});
    Seconds(2);
    EXPECT_EQ(first->Score, 500);
    // The bonus must be announced once, by the first manager alone. A second listener still alive
    // could bring a second announcement.
    EXPECT_EQ(animated, 1);
}

// ---- score tables asset ----------------------------------------------------------------------

TEST_F(ScoreTest, MalformedScoreTablesFallBackToTheBuiltInOnesWithAnError) {
    // The valid text leaves out the all-clear bonus, and the last check of the loop expects it to
    // be 500 all the same.
    const std::string good = R"({"doduZevuziScores":[{"numOfLines":1,"scoreMultiplier":{"multiplier":2,"gratitudeScore":7}}],
                                 "match3Scores":[{"numOfBlocks":3,"scoreMultiplier":{"multiplier":1,"gratitudeScore":9}}]})";
    struct Case {
        const char* name;
        std::optional<std::string> text;  // none: no asset at all
        bool usesBuiltIn;
    };
    const Case cases[] = {
        {"missing", std::nullopt, true},
        {"not JSON", "{ \"doduZevuziScores\": [", true},
        {"not an object", "[]", true},
        {"empty table", R"({"doduZevuziScores":[],"match3Scores":[{"numOfBlocks":3,"scoreMultiplier":{"multiplier":1,"gratitudeScore":9}}]})", true},
        {"missing table", R"({"doduZevuziScores":[{"numOfLines":1,"scoreMultiplier":{"multiplier":1,"gratitudeScore":7}}]})", true},
        {"repeated key", R"({"doduZevuziScores":[{"numOfLines":1,"scoreMultiplier":{"multiplier":1,"gratitudeScore":7}},
                            {"numOfLines":1,"scoreMultiplier":{"multiplier":2,"gratitudeScore":8}}],
                            "match3Scores":[{"numOfBlocks":3,"scoreMultiplier":{"multiplier":1,"gratitudeScore":9}}]})", true},
        {"text for a number", R"({"doduZevuziScores":[{"numOfLines":1,"scoreMultiplier":{"multiplier":1,"gratitudeScore":"7"}}],
                                 "match3Scores":[{"numOfBlocks":3,"scoreMultiplier":{"multiplier":1,"gratitudeScore":9}}]})", true},
        {"negative", R"({"doduZevuziScores":[{"numOfLines":1,"scoreMultiplier":{"multiplier":-2,"gratitudeScore":7}}],
                        "match3Scores":[{"numOfBlocks":3,"scoreMultiplier":{"multiplier":1,"gratitudeScore":9}}]})", true},
        {"no multiplier record", R"({"doduZevuziScores":[{"numOfLines":1}],
                                    "match3Scores":[{"numOfBlocks":3,"scoreMultiplier":{"multiplier":1,"gratitudeScore":9}}]})", true},
        {"valid", good, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        // With no text no file is written, so the directory stays empty and the asset is missing.
        if (c.text) dir.Write("Configs/ScoreTables.json", *c.text);
        // The scratch directory becomes the only root, so the shipped tables cannot be found in
        // its place. The roots are put back as soon as the manager has been created, because later
        // loads need the normal ones.
        Assets::SetRoots({dir.Path()});
        // Removes the manager of the previous row. While that one lives, a new one counts as the
        // second and destroys itself.
        Engine::ResetWorld();
        ErrorLog errors;
        // Created without tables, unlike in MakeScore, so the manager has to load them from the
        // asset.
        ScoreManager* s = Object::Create("ScoreManager")->AddComponent<ScoreManager>();
        Assets::ResetRoots();
        // An error must be logged exactly when the built-in tables are used: no silent fallback,
        // and no complaint about valid text.
        EXPECT_EQ(errors.Contains("ScoreTables"), c.usesBuiltIn);
        if (c.usesBuiltIn) {
            // One bad table discards both. In the "empty table" row the match3 table is fine, yet
            // its built-in version is expected as well.
            EXPECT_EQ(s->doduZevuziScores, ScoreTables::BuiltIn().doduZevuziScores);
            EXPECT_EQ(s->match3Scores, ScoreTables::BuiltIn().match3Scores);
        } else {
            EXPECT_EQ(s->GetLineMaterScoreMultiplier(1), (ScoreMultiplier{2, 7}));
            EXPECT_EQ(s->GetMatch3ScoreMultiplier(3), (ScoreMultiplier{1, 9}));
            EXPECT_EQ(s->gridEmptyBonusScore, 500);
        }
    }
}

TEST_F(ScoreTest, ShippedTablesLoadAndPayMoreForBiggerClears) {
    ErrorLog errors;
    const ScoreTables shipped = ScoreTables::Load();
    EXPECT_TRUE(errors.Lines().empty());
    EXPECT_EQ(shipped, ScoreTables::BuiltIn()) << "the compiled-in copy must match the asset";

    // Applies the scoring rule of a clear to a looked-up row: the multiplier counts from 2
    // upwards, and below that the plain points stand.
    auto total = [](const std::map<int32_t, ScoreMultiplier>& dic, int key) {
        ScoreMultiplier m = LookUpScoreMultiplier(dic, key);
        return m.multiplier >= 2 ? m.multiplier * m.gratitudeScore : m.gratitudeScore;
    };
    const auto lines = BuildScoreDic(shipped.doduZevuziScores);
    const auto squares = BuildScoreDic(shipped.match3Scores);
    // Keys without a row are tested too. A gap would take the total of the largest key, and the
    // next real row would then look like a drop, so this also guards against gaps in the tables.
    // The two keys past the end repeat the last total, which is why equal values are allowed.
    for (int key = 2; key <= lines.rbegin()->first + 2; ++key) {
        EXPECT_GE(total(lines, key), total(lines, key - 1)) << key << " lines";
    }
    for (int key = 2; key <= squares.rbegin()->first + 2; ++key) {
        EXPECT_GE(total(squares, key), total(squares, key - 1)) << key << " squares";
    }
    // A double is worth more than two singles.
    EXPECT_GT(total(lines, 2), 2 * total(lines, 1));
}

// ---- ticker ----------------------------------------------------------------------------------

TEST_F(ScoreTest, TickerCountsInAtMostTenStepsAndLandsOnTheTarget) {
    struct Case {
        int from, to;
        std::vector<int> shown;
    };
    // The expected steps are a tenth of the distance, rounded down but never less than 1. From 100
    // to 125 that is 2 a step: ten steps reach 120, and the landing jumps to 125. From 100 to 103
    // three steps of 1 already reach the target, and the landing repeats 103. With no distance
    // only the landing remains.
    const Case cases[] = {
        {100, 125, {102, 104, 106, 108, 110, 112, 114, 116, 118, 120, 125}},
        {100, 95, {99, 98, 97, 96, 95, 95}},
        {100, 103, {101, 102, 103, 103}},
        {100, 100, {100}},
    };
    Object* owner = Object::Create("Owner");
    // The ticker's routine needs a component to run on, and this empty one serves for all the
    // cases.
    struct Runner : Component {};
    Runner* runner = owner->AddComponent<Runner>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        Ticker ticker;
        std::vector<int> shown;
        // The callback gets two numbers; the second is the value to show, and the first is not
        // needed here.
        ticker.Init(c.from, [&](int, int v) { shown.push_back(v); });
        runner->StartRoutine(ticker.Tick(c.to));
        // Long enough for the longest count to finish. The callback writes into a local of this
        // loop, so the routine has to be done before the row ends.
        Seconds(1);
        EXPECT_EQ(shown, c.shown);
    }
}

}  // namespace
}  // namespace tessera
