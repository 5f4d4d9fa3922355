// The saved game in progress on the game scene: what a pause or leaving the app writes, when
// nothing is written or the record goes, and what the next game of the mode brings back.
#include "game/save_game_play_state.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "board/grid_unit.h"
#include "board/pentomino_unit.h"
#include "platform/input_events.h"
#include "platform/main_thread.h"
#include "platform/storage/prefs.h"
#include "platform/storage/save_system.h"
#include "platform/ui/ui.h"
#include "play/score_manager.h"
#include "scenarios/game_scenario_fixture.h"
#include "support/error_log.h"
#include "supply/rotation_holder.h"

namespace tessera {
namespace {

using nlohmann::json;
using testing::GameScenarioTest;
using testing::HookedScenarioTest;

// Builds one stored square: indexX is the row and indexY the column. lifeCount is 0 because a
// square's health is not kept.
json Square(int row, int col, int color, const char* collectable = "NONE") {
    return {{"gridUnitData", {{"indexX", row}, {"indexY", col}}},
            {"pentominoColor", color},
            {"lifeCount", 0},
            {"COLLECTABLE", collectable}};
}

json Record(json squares, int score, int rotates = 0, int clears = 0, int coins = 0) {
    return {{"pentoUnitDatas", std::move(squares)},
            {"Score", score},
            {"RotateUsesLeft", rotates},
            {"NumOfpentominoClearTriggerCount", clears},
            {"CoinsCollected", coins}};
}

// "board" arguments: ten rows, '.' free.
std::string BoardLine(const std::vector<std::string>& rows) {
    // Ends in a newline, so a further script command can be appended directly.
    std::string s = "board";
    for (const std::string& r : rows) s += " " + r;
    return s + "\n";
}

// Squares at (0, 0), (0, 9), (4, 4) and (9, 9); each digit is the colour number stored for that
// square. No row or column is complete and no two squares touch.
const std::vector<std::string> kFewSquares = {"1........2", "..........", "..........", "..........", "....3.....",
                                              "..........", "..........", "..........", "..........", ".........6"};

// Save answers arrive later on the main thread, so the helpers settle that work before they return
// and a test can treat the store as if it answered at once.
class SavedGameTest : public HookedScenarioTest {
protected:
    // The counts start again at each boot, because the tests run several cases with RestartApp and
    // expect 0 or 1 event in each. Old subscriptions are dropped first, or one event would be
    // counted twice.
    void AfterBoot() override {
        HookedScenarioTest::AfterBoot();
        scheduled = cancelled = 0;
        // The reminders follow these.
        records.Clear();
        records += GameManager::OnGameSaved.Subscribe([this](const GameSaved&) { ++scheduled; });
        records += GameManager::OnGameSaveCleared.Subscribe([this](const GameSaveCleared&) { ++cancelled; });
        RecordAnalytics();
    }
    // Lets queued save-system work finish and its answers arrive.
    static void Settle() {
        // Flush has to come first: it completes the storage work that queues the answers, and
        // RunPending then delivers them. In the other order they would still be waiting.
        SaveSystem::Flush();
        MainThread::RunPending();
    }
    // The first Settle lets earlier saves and deletes land before the question is asked. The
    // second runs the callback, which writes to a local by reference and so must finish before the
    // method returns.
    static bool Exists(const std::string& key) {
        Settle();
        bool exists = false;
        SaveSystem::Exists(key, [&](bool e) { exists = e; });
        Settle();
        return exists;
    }
    // Empty when the load reports failure; otherwise the raw JSON, so a test can also inspect
    // records that the game itself refuses.
    static std::optional<json> Stored(const std::string& key) {
        Settle();
        std::optional<json> out;
        SaveSystem::Load(key, [&](bool ok, json v) {
            if (ok) out = std::move(v);
        });
        Settle();
        return out;
    }
    static void Store(const std::string& key, json value) {
        SaveSystem::Save(key, std::move(value));
        Settle();
    }
    // Returns the existing rotation button or builds one on a canvas of its own, then runs a frame
    // before the instance is read again.
    RotationHolder* Button() {
        if (!RotationHolder::Instance()) {
            Canvas* canvas = CreateUICanvas("SaveTestCanvas", 20);
            RotationHolderTemplate(canvas->GetObject());
            Frames(1);
        }
        return RotationHolder::Instance();
    }
    // Null both for a position without a cell and for a free cell.
    PentominoUnit* SquareAt(int row, int col) const {
        GridUnit* cell = Game()->GetGridUnit(row, col);
        return cell ? cell->Occupant() : nullptr;
    }
    int32_t Score() const { return ScoreManager::Instance()->Score; }
    // A stored game of `mode` with `clears` clears behind it, on an empty board with one point
    // and the rotations a game starts with: the next game of the mode restores it.
    static void StoreGameWithClears(const std::string& mode, int clears) {
        Store(mode, Record(json::array(), 1, mode == "MatchLine" ? 3 : 0, clears));
    }
    int Logged(const std::string& line) const {
        int n = 0;
        for (const std::string& e : events) n += e == line;
        return n;
    }

    int scheduled = 0;  // records written
    int cancelled = 0;  // records deleted
    SubscriptionBag records;
};

// Sets known values, pauses and compares the whole stored record. Starting from a stored game
// gives a clear count of 4 without playing any clears; the board is then replaced by script.
TEST_F(SavedGameTest, PausingWritesTheBoardScoreAndCountersUnderTheModesName) {
    struct Case {
        const char* mode;
        int storedRotates;
    };
    for (const Case& c : std::vector<Case>{{"MatchLine", 2}, {"Match3", 0}}) {
        SCOPED_TRACE(c.mode);
        RestartApp();
        StoreGameWithClears(c.mode, 4);
        RunScript(std::string("mode ") + c.mode + "\nwait 3\n");
        ASSERT_EQ(Game()->NumOfpentominoClearTriggerCount(), 4) << "restored";
        RunScript(BoardLine(kFewSquares));
        SquareAt(0, 9)->SetCOLLECTABLE(COLLECTABLE::ROTATE);
        SquareAt(4, 4)->SetCOLLECTABLE(COLLECTABLE::COIN);
        SquareAt(0, 0)->SetHealthCount(3);  // health is not stored
        ScoreManager::Instance()->AddScore(37);
        const int32_t score = Score();
        // Adds only the difference, so the total is 6 whatever the game held before.
        Game()->AddCoinsCollected(6 - Game()->CoinsCollected());
        Button()->RotateUsesLeft = 2;  // a Match3 game stores 0 all the same
        Game()->PauseGame();
        EXPECT_EQ(Game()->GetGameState(), GameState::Paused);
        std::optional<json> stored = Stored(c.mode);
        ASSERT_TRUE(stored.has_value());
        // The comparison depends on order: squares are stored row by row. The square given health
        // 3 still has lifeCount 0.
        EXPECT_EQ(*stored, Record(json::array({Square(0, 0, 1), Square(0, 9, 2, "ROTATE"), Square(4, 4, 3, "COIN"),
                                               Square(9, 9, 6)}),
                                  score, c.storedRotates, 4, 6));
        EXPECT_EQ(scheduled, 1) << "the game-in-progress reminder is scheduled";
    }
}

// A pause at score 0 leaves the older record alone, even with squares on the board. Points are
// enough for a write, so 12 points on an empty board replace the record with one whose list of
// squares is empty.
TEST_F(SavedGameTest, PausingAtScoreZeroWritesNothingAndAnEmptyBoardWithPointsReplacesTheOlderRecord) {
    const json older = Record(json::array({Square(3, 3, 4)}), 90);
    struct Case {
        const char* name;
        std::vector<std::string> board;
        int32_t score;
        bool written;  // the pause writes this game's state over the older record
    };
    const std::vector<std::string> empty(10, "..........");
    for (const Case& c : std::vector<Case>{{"score 0", kFewSquares, 0, false}, {"an empty board", empty, 12, true}}) {
        SCOPED_TRACE(c.name);
        RestartApp();
        RunScript("mode MatchLine\nwait 3\n");
        Store("MatchLine", older);  // written by an earlier game, after this one's start
        RunScript(BoardLine(c.board));
        if (c.score) ScoreManager::Instance()->AddScore(c.score);
        Game()->PauseGame();
        if (c.written) {
            const std::optional<json> stored = Stored("MatchLine");
            ASSERT_TRUE(stored);
            EXPECT_EQ((*stored)["Score"], ScoreManager::Instance()->Score);
            EXPECT_EQ((*stored)["pentoUnitDatas"], json::array());
        } else {
            EXPECT_EQ(Stored("MatchLine"), std::optional<json>(older));
        }
        EXPECT_EQ(scheduled, c.written ? 1 : 0);
    }
}

// When no dealt piece fits, a pause deletes the saved game instead of writing it. The mode's
// score, the rotations and the best score noted at the start live under keys of their own and must
// go with it, yet the whole removal raises a single cleared event.
TEST_F(SavedGameTest, PausingWhenNothingFitsDeletesTheRecordAndItsCompanions) {
    RunScript("mode MatchLine\nwait 3\n");
    for (const char* key : {"MatchLine", "MatchLineSCORE", "ROTATES", "Match3"}) Store(key, Record(json::array(), 5));
    Prefs::SetInt("MatchLineBEST_AT_START", 3);
    std::vector<std::string> full;
    // Fills all 100 cells with two alternating colours, so there is no room for a piece and no two
    // neighbours share a colour.
    for (int r = 0; r < 10; ++r) full.push_back(r % 2 ? "2121212121" : "1212121212");
    RunScript(BoardLine(full) + "deal 0 0 0\n");
    // With points on the score a pause would normally write, so the deletion below is due to the
    // full board.
    ScoreManager::Instance()->AddScore(50);
    Game()->PauseGame();
    EXPECT_FALSE(Exists("MatchLine"));
    EXPECT_FALSE(Exists("MatchLineSCORE"));
    EXPECT_FALSE(Exists("ROTATES"));
    EXPECT_FALSE(Prefs::HasKey("MatchLineBEST_AT_START"));
    EXPECT_TRUE(Exists("Match3")) << "the other mode's game stays";
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(scheduled, 0);
}

// Each case plays one mode three times: a seeded game that is left, the same game resumed after a
// restart, and a new start without a save in between, which must come up empty.
TEST_F(SavedGameTest, ALeftGameComesBackAfterTheAppRestartsOnceAndOnlyOnce) {
    struct Case {
        const char* mode;
        int32_t highScoreBefore;  // stored best of the mode when the game is resumed
        bool newHighScoreReached;
        int32_t usesAfterRestore;
    };
    // The resumed score is 122 (1 + 120 + 1), above MatchLine's best of 50, so the new-high-score
    // flag comes back set; in the Match3 case, with a best of 0, it stays false. MatchLine keeps 2
    // of its 3 rotations, while Match3 shows 3 although its record stores 0.
    for (const Case& c : std::vector<Case>{{"MatchLine", 50, true, 2}, {"Match3", 0, false, 3}}) {
        SCOPED_TRACE(c.mode);
        RestartApp();
        const std::string mode = c.mode;
        StoreGameWithClears(mode, 7);
        RunScript("mode " + mode + "\nwait 3\n");
        ASSERT_EQ(Game()->NumOfpentominoClearTriggerCount(), 7) << "restored";
        const int32_t restoredScore = Score();
        RunScript(BoardLine(kFewSquares) + "deal 0:0:5 0:0:5 0:0:5\n");
        RotationHolder* r = Button();
        ASSERT_NE(r, nullptr);
        SquareAt(4, 4)->SetCOLLECTABLE(COLLECTABLE::COIN);
        SquareAt(4, 4)->SetHealthCount(3);
        ScoreManager::Instance()->AddScore(120);
        Game()->AddCoinsCollected(3 - Game()->CoinsCollected());
        // One rotation spent (MatchLine; a Match3 press does nothing), one piece placed.
        RunScript("tap RotateButton\ndrag slot 0 to cell 7 7\nwait 0.5\n");
        const std::vector<std::string> board = Board();
        const int32_t score = Score();
        // 120 points added directly plus 1 for the dropped piece.
        ASSERT_EQ(score, restoredScore + 121);
        RunScript("app background\n");
        // Exists also settles the store, so the write is complete before the app restarts.
        ASSERT_TRUE(Exists(mode));

        RestartApp();
        // Set after the restart and before the mode starts, so the resumed game meets a known best
        // score whatever the first session left behind.
        Prefs::SetInt(ScoreManager::HighScoreKey(mode == "MatchLine" ? GameMode::MatchLine : GameMode::Match3),
                      c.highScoreBefore);
        RunScript("mode " + mode + "\nwait 3\n");
        EXPECT_EQ(Board(), board);
        ASSERT_NE(SquareAt(4, 4), nullptr);
        EXPECT_EQ(SquareAt(4, 4)->GetCOLLECTABLE(), COLLECTABLE::COIN) << "the coin comes back";
        EXPECT_EQ(SquareAt(4, 4)->GetHealthCount(), 0) << "a tough square comes back ordinary";
        EXPECT_EQ(Score(), score);
        EXPECT_EQ(Game()->NumOfpentominoClearTriggerCount(), 7);
        EXPECT_EQ(Game()->CoinsCollected(), 3);
        EXPECT_EQ(Game()->NewHighScoreReached(), c.newHighScoreReached);
        EXPECT_EQ(Button()->RotateUsesLeft, c.usesAfterRestore);
        EXPECT_EQ(Logged("game_loaded_fromsave game_mode=" + mode), 1);
        EXPECT_TRUE(Exists(mode)) << "a restored game keeps its record until it is saved again or ends";
        EXPECT_EQ(cancelled, 0);

        // Starting the mode again without pausing finds nothing.
        ScreenShownEvents::OnScreenShown.Raise({.home = true});
        RunScript("mode " + mode + "\nwait 3\n");
        EXPECT_FALSE(Exists(mode));
        EXPECT_EQ(cancelled, 1);
        EXPECT_TRUE(Game()->IsGridEmpty());
        EXPECT_EQ(Score(), 0);
        EXPECT_EQ(Button()->RotateUsesLeft, 3);
        EXPECT_EQ(Logged("game_loaded_fromsave game_mode=" + mode), 1);
    }
}

// Each record is readable JSON with the wrong shape or with a score that is missing, text or
// negative. Such a record is refused as a whole, good squares included, but it stays in storage
// unchanged.
TEST_F(SavedGameTest, AnUnusableRecordStartsAnEmptyBoardAndTouchesNothingElse) {
    struct Case {
        const char* name;
        json record;
    };
    for (const Case& c : std::vector<Case>{{"an array", json::array({1, 2})},
                                           {"a text", json("MatchLine")},
                                           {"squares that are no list", {{"pentoUnitDatas", 5}, {"Score", 10}}},
                                           {"a score that is text", {{"pentoUnitDatas", json::array()}, {"Score", "ten"}}},
                                           {"a negative score", Record(json::array({Square(1, 1, 2)}), -3)},
                                           {"no score", {{"pentoUnitDatas", json::array({Square(1, 1, 2)})}}}}) {
        SCOPED_TRACE(c.name);
        RestartApp();
        const json other = Record(json::array({Square(2, 2, 2)}), 40);
        Store("MatchLine", c.record);
        Store("Match3", other);
        Prefs::SetInt(ScoreManager::kMatchLineHighScoreKey, 777);
        testing::ErrorLog errors;
        RunScript("mode MatchLine\nwait 3\n");
        EXPECT_TRUE(errors.Contains("cannot be used")) << (errors.Count() ? errors.Last() : "no error logged");
        EXPECT_TRUE(Game()->IsGridEmpty());
        EXPECT_EQ(Score(), 0);
        EXPECT_EQ(Stored("MatchLine"), std::optional<json>(c.record)) << "left for a later build to read";
        EXPECT_EQ(Stored("Match3"), std::optional<json>(other));
        EXPECT_EQ(Prefs::GetInt(ScoreManager::kMatchLineHighScoreKey), 777);
        EXPECT_EQ(Logged("game_loaded_fromsave game_mode=MatchLine"), 0);
    }
}

// Bad squares are dropped one by one: rows 10 and -1 are off the board, colours 0 and 9 are
// refused, 7 is no object, and of the two squares at (1, 1) the first wins. An unknown collectable
// costs only the collectable, so (4, 4) comes back with NONE.
TEST_F(SavedGameTest, DamagedSquaresAreSkippedAndTheRestComesBack) {
    json squares = json::array({Square(1, 1, 2), Square(10, 3, 1), Square(-1, 0, 1), Square(2, 2, 0),
                                Square(3, 3, 9), Square(1, 1, 4), json(7), Square(4, 4, 1, "BOGUS"),
                                Square(9, 0, 5, "ROTATE")});
    Store("MatchLine", Record(squares, 5));
    testing::ErrorLog errors;
    RunScript("mode MatchLine\nwait 3\n");
    std::vector<std::string> want(10, "..........");
    want[1] = ".2........";
    want[4] = "....1.....";
    want[9] = "5.........";
    EXPECT_EQ(Board(), want);
    EXPECT_EQ(SquareAt(4, 4)->GetCOLLECTABLE(), COLLECTABLE::NONE);
    EXPECT_EQ(SquareAt(9, 0)->GetCOLLECTABLE(), COLLECTABLE::ROTATE);
    EXPECT_EQ(Score(), 5);
    EXPECT_TRUE(Exists("MatchLine")) << "kept until the restored game is saved again or ends";
    // The drop count was not disturbed: the next real drop still scores and clears as usual.
    RunScript("deal 0 0 0\ndrag slot 0 to cell 6 6\nwait 0.5\n");
    // 5 restored points plus 1 for the drop. The clear check has run once, for this drop and not
    // for the three restored squares.
    EXPECT_EQ(Score(), 6);
    EXPECT_EQ(Game()->ClearCheckCount(), 1);
}

// Focus loss and minimising can come alone or together. Each way out must leave a record, and each
// way back must neither write one nor leave the game paused.
TEST_F(SavedGameTest, LeavingTheAppByMinimisingOrSwitchingAwaySavesAndComingBackDoesNot) {
    using T = RawInputEvent::Type;
    struct Case {
        const char* name;
        std::vector<T> leave;
        std::vector<T> back;
    };
    for (const Case& c : std::vector<Case>{{"minimised", {T::Minimized}, {T::Restored}},
                                           {"focus to another app", {T::FocusLost}, {T::FocusGained}},
                                           {"both", {T::FocusLost, T::Minimized}, {T::Restored, T::FocusGained}}}) {
        SCOPED_TRACE(c.name);
        RestartApp();
        RunScript("mode MatchLine\nwait 3\n" + BoardLine(kFewSquares));
        ScoreManager::Instance()->AddScore(9);
        for (T t : c.leave) host->Input().Inject(RawInputEvent::Of(t));
        Frames(2);
        EXPECT_TRUE(Exists("MatchLine"));
        // Removes the record just written, so one found after coming back could only have been
        // written by the return.
        SaveSystem::Delete("MatchLine");
        Settle();
        for (T t : c.back) host->Input().Inject(RawInputEvent::Of(t));
        Frames(2);
        EXPECT_FALSE(Exists("MatchLine")) << "coming back writes nothing";
        EXPECT_EQ(Game()->GetGameState(), GameState::Playing);
        // Leaving again saves again.
        for (T t : c.leave) host->Input().Inject(RawInputEvent::Of(t));
        Frames(2);
        EXPECT_TRUE(Exists("MatchLine"));
    }
}

// ---- the record on its own ----------------------------------------------------------------

TEST(SaveGamePlayStateRecord, ReadsWhatItWritesAndDefaultsMissingCounters) {
    // The fields get values other than zero, so one lost on the way out or back shows up in the
    // comparison.
    SaveGamePlayState s;
    PentoUnitData d;
    d.gridUnitData = {3, 7};
    d.pentominoColor = pentominoColor::Color_4;
    d.lifeCount = 2;  // never stored
    d.COLLECTABLE = COLLECTABLE::STAR;
    s.pentoUnitDatas = {d};
    s.Score = 1234;
    s.RotateUsesLeft = 1;
    s.NumOfpentominoClearTriggerCount = 8;
    s.CoinsCollected = 2;
    const json j = s;
    EXPECT_EQ(j, Record(json::array({Square(3, 7, 4, "STAR")}), 1234, 1, 8, 2));
    SaveGamePlayState back;
    std::string why;
    ASSERT_TRUE(ReadSaveGamePlayState(j, back, why)) << why;
    // The health of 2 was written as 0, so the state read back differs from the original in this
    // field alone.
    d.lifeCount = 0;
    s.pentoUnitDatas = {d};
    EXPECT_EQ(back, s);

    // back still holds 2 coins and 1 rotation from the read above, so the zeros show that the
    // reader resets the counters. A missing counter or one that is text becomes 0, whereas a
    // missing or text score makes the whole record unusable.
    ASSERT_TRUE(ReadSaveGamePlayState({{"pentoUnitDatas", json::array()}, {"Score", 3}, {"CoinsCollected", "x"}}, back, why));
    EXPECT_EQ(back.Score, 3);
    EXPECT_EQ(back.CoinsCollected, 0);
    EXPECT_EQ(back.RotateUsesLeft, 0);
}

}  // namespace
}  // namespace tessera
