// Clearing through real drops on the game scene: full lines, colour groups, tough squares with
// coins, the all-clear, power-ups; then the end of moves, revive and game over.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/game_config_manager.h"
#include "game/power_up_events.h"
#include "platform/time.h"
#include "play/score_manager.h"
#include "scenarios/game_scenario_fixture.h"
#include "support/analytics_recorder.h"

namespace tessera {
namespace {

using testing::BoardArgs;
using testing::GameScenarioTest;

// Two colours that never touch themselves: no group of three anywhere.
char Checker(int r, int c) { return (r + c) % 2 == 0 ? '1' : '2'; }

class ClearScenarioTest : public GameScenarioTest {
protected:
    void SetUp() override {
        GameScenarioTest::SetUp();
        Watch();
    }
    void TearDown() override {
        subs.Clear();
        GameConfigManager::SetInstanceForTests(nullptr);
        GameScenarioTest::TearDown();
    }
    // Records every clear and the time it happened.
    void Watch() {
        subs.Clear();
        cleared.clear();
        subs += GameManager::OnPentoMinosCleared.Subscribe([this](const Cleared& e) {
            cleared.push_back(e.squares);
            clearedAt = Time::time();
        });
        subs += GameManager::OnGridEmpty.Subscribe([this](const GridEmptied&) { gridEmptyAt = Time::time(); });
        subs += ScoreManager::ScoreUpdated.Subscribe([this](int32_t s) { scores.emplace_back(Time::time(), s); });
    }
    int32_t Score() const { return ScoreManager::Instance()->Score; }
    int Empty(const std::vector<std::string>& rows) const {
        int n = 0;
        for (const std::string& r : rows)
            for (char ch : r) n += ch == '.';
        return n;
    }
    void UseConfig(const std::function<void(RemoteConfig&)>& edit) {
        GameConfig config = GameConfigManager::BuiltInGameConfig();
        edit(config.remoteConfig);
        GameConfigManager::SetInstanceForTests(std::make_unique<GameConfigManager>(config));
    }
    // Steps frames until `done` or `seconds` run out; true when done.
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }

    SubscriptionBag subs;
    std::vector<int32_t> cleared;
    double clearedAt = -1;
    double gridEmptyAt = -1;
    std::vector<std::pair<double, int32_t>> scores;
};

TEST_F(ClearScenarioTest, MatchLineARowAndAColumnThroughOneCellClearAsOneClearOfNineteen) {
    RunScript("mode MatchLine\nwait 3\n" + BoardArgs([](int r, int c) {
                  if (r == 0 && c == 0) return '5';  // keeps the board from emptying (no bonus)
                  return r == 4 ? (c == 4 ? '.' : '1') : (c == 4 ? '1' : '.');
              }) +
              "deal 0:0:2 0:0:2 0:0:2\n");
    RunScript("drag slot 0 to cell 4 4\nwait 0.3\n");
    EXPECT_EQ(cleared, std::vector<int32_t>{19});
    EXPECT_EQ(Game()->NumOfpentominoClearTriggerCount(), 1);
    EXPECT_EQ(Empty(Board()), 99);
    EXPECT_EQ(Count("GET_POINT"), 1);
    // One point for the dropped square at once; the clear's points only when they have flown.
    EXPECT_EQ(Score(), 1);
    RunScript("wait 3\n");
    // Key 2 of the line table: 20 "+" times multiplier 2.
    EXPECT_EQ(Score(), 41);
    ASSERT_FALSE(scores.empty());
    EXPECT_EQ(scores.back().second, 41);
    EXPECT_GE(scores.back().first - clearedAt, 0.15 + 0.33 + 0.1) << "the points arrive after their flight";
}

TEST_F(ClearScenarioTest, Match3AnLOfThreeOfOneColourClearsAndAnOddColourDoesNot) {
    struct Case {
        const char* color;
        std::vector<int32_t> cleared;
        int emptyAfter;
    };
    for (const Case& c : std::vector<Case>{{"2", {3}, 100}, {"3", {0}, 97}}) {
        SCOPED_TRACE(std::string("dropped colour ") + c.color);
        Restart();
        Watch();
        RunScript("mode Match3\nwait 3\n" + BoardArgs([](int r, int col) { return r == 5 && (col == 5 || col == 6) ? '2' : '.'; }) +
                  "deal 0:0:" + c.color + " 0:0:1 0:0:1\ndrag slot 0 to cell 6 5\nwait 0.3\n");
        EXPECT_EQ(cleared, c.cleared);
        EXPECT_EQ(Empty(Board()), c.emptyAfter);
        EXPECT_EQ(Game()->NumOfpentominoClearTriggerCount(), c.cleared[0] > 0 ? 1 : 0);
    }
}

TEST_F(ClearScenarioTest, Match3ComparesSquaresWithTheColourRecordedOnTheCellBeingExpanded) {
    // Three 2s in row 5; the drop under (5, 5) joins them. A cell whose recorded colour differs
    // from its square (a power-up square merged there) joins the group but stops the search.
    struct Case {
        bool mergedColour;
        int32_t cleared;
        bool lastStays;
    };
    for (const Case& c : std::vector<Case>{{false, 4, false}, {true, 3, true}}) {
        SCOPED_TRACE(c.mergedColour ? "cell (5, 6) records colour 4" : "plain cells");
        Restart();
        Watch();
        RunScript("mode Match3\nwait 3\n" + BoardArgs([](int r, int col) { return r == 5 && col >= 5 && col <= 7 ? '2' : '.'; }) +
                  "deal 0:0:2 0:0:1 0:0:1\n");
        if (c.mergedColour) Game()->GetGridUnit(5, 6)->RecordColour(pentominoColor(4));
        RunScript("drag slot 0 to cell 6 5\nwait 0.3\n");
        EXPECT_EQ(cleared, std::vector<int32_t>{c.cleared});
        EXPECT_EQ(Game()->GetGridUnit(5, 7)->HasUnit(), c.lastStays);
    }
}

TEST_F(ClearScenarioTest, Match3TwoGroupsTouchedByOnePieceClearInOneClear) {
    RunScript("mode Match3\nwait 3\n" +
              BoardArgs([](int r, int c) { return r == 4 && c == 0 ? '1' : (r == 4 && c == 3 ? '2' : '.'); }) +
              "deal 7:0 0:0:5 0:0:5\n");
    // A four whose left half is colour 1 and right half colour 2: two groups of three.
    PentominoHolder* four = HolderInSlot(0);
    ASSERT_NE(four, nullptr);
    ASSERT_EQ(four->pentominoUnitList.size(), 4u);
    const pentominoColor colors[] = {pentominoColor(1), pentominoColor(1), pentominoColor(2), pentominoColor(2)};
    for (size_t i = 0; i < 4; ++i) four->pentominoUnitList[i]->PentominoUnitColor = colors[i];
    RunScript("drag slot 0 to cell 5 0\nwait 0.3\n");
    EXPECT_EQ(cleared, std::vector<int32_t>{6});
    EXPECT_EQ(Game()->NumOfpentominoClearTriggerCount(), 1);
    EXPECT_EQ(Empty(Board()), 100);
}

TEST_F(ClearScenarioTest, ASquareWithHealthThreeAndACoinPaysThreeTimesAndLeavesOnTheThirdClear) {
    testing::WalletStandIn wallet;
    wallet.passOn = false;
    const auto& paid = wallet.added;
    RunScript("mode Match3\nwait 3\n" + BoardArgs([](int r, int c) { return r == 5 && c == 5 ? '1' : '.'; }) +
              "deal 1:0:1 1:0:1 1:0:1\n");
    PentominoUnit* tough = Game()->GetGridUnit(5, 5)->Occupant();
    ASSERT_NE(tough, nullptr);
    tough->SetHealthCount(3);
    tough->SetCOLLECTABLE(COLLECTABLE::COIN);
    for (int drop = 1; drop <= 3; ++drop) {
        SCOPED_TRACE("clear " + std::to_string(drop));
        RunScript("drag slot " + std::to_string(drop - 1) + " to cell 5 6\nwait 0.3\n");
        EXPECT_EQ(paid.size(), static_cast<size_t>(drop - 1)) << "a coin pays when it reaches the wallet";
        RunScript("wait 1\n");
        ASSERT_EQ(paid.size(), static_cast<size_t>(drop));
        EXPECT_EQ(paid.back().amount, 1);
        EXPECT_EQ(paid.back().text, "COLLECTABLE");
        EXPECT_EQ(Game()->GetGridUnit(5, 5)->HasUnit(), drop < 3);
        EXPECT_EQ(Empty(Board()), drop < 3 ? 99 : 100);
    }
    EXPECT_EQ(cleared, (std::vector<int32_t>{3, 3, 3}));
    EXPECT_EQ(Game()->CoinsCollected(), 3);
}

TEST_F(ClearScenarioTest, ClearingTheLastSquaresReportsAnEmptyBoardAndTheBonusArrivesLater) {
    RunScript("mode Match3\nwait 3\n" + BoardArgs([](int r, int c) { return r == 0 && c < 2 ? '4' : '.'; }) +
              "deal 0:0:4 0:0:1 0:0:1\ndrag slot 0 to cell 0 2\n");
    ASSERT_TRUE(RunUntil([&] { return !cleared.empty(); }, 1));
    ASSERT_EQ(cleared, std::vector<int32_t>{3});
    ASSERT_TRUE(RunUntil([&] { return gridEmptyAt > 0; }, 1));
    EXPECT_NEAR(gridEmptyAt - clearedAt, 0.5, 0.02);
    RunScript("wait 2\n");
    ASSERT_FALSE(scores.empty());
    // 1 for the drop, 10 for the clear of three, 500 for the empty board.
    EXPECT_EQ(scores.back().second, 511);
    EXPECT_NEAR(scores.back().first - gridEmptyAt, 1.5, 0.05);
}

// The board is checked for the all-clear half a second after the clear. A player who goes home
// in that half second still earns the bonus for the game that emptied the board (its mode's
// score and high score). One who has started another game by then earns nothing: the board
// checked is the new game's, and it is the new game's score being kept.
TEST_F(ClearScenarioTest, AnAllClearCheckedAfterLeavingGoesToTheGameThatEmptiedTheBoard) {
    struct Case {
        const char* name;
        const char* after;  // played right after the clearing drop
        int32_t match3Best;
        int32_t matchLineBest;
        int32_t finalScore;  // the score being kept in the end
        std::vector<std::string> bonusLines;
    };
    const Case cases[] = {
        {"home", "tap PauseButton\ntap HomeButton\n", 511, 0, 511, {"score_bonus:game_mode=Match3"}},
        {"home, then the other mode", "tap PauseButton\ntap HomeButton\nmode MatchLine\n", 1, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();  // a fresh data folder: no high score and no saved game of the last case
        std::vector<std::string> bonusLines;
        testing::AnalyticsRecorder recorder([&](const std::string& event, const testing::LoggedParams& params) {
            if (event == "score_bonus") bonusLines.push_back(event + ":" + params.at(0).first + "=" + params.at(0).second);
        });
        RunScript("mode Match3\nwait 3\n" + BoardArgs([](int r, int col) { return r == 0 && col < 2 ? '4' : '.'; }) +
                  "deal 0:0:4 0:0:1 0:0:1\ndrag slot 0 to cell 0 2\n");
        ASSERT_TRUE(RunUntil([&] { return !cleared.empty(); }, 1));
        ASSERT_EQ(cleared, std::vector<int32_t>{3});
        RunScript(c.after);
        ASSERT_LT(Time::time() - clearedAt, 0.5) << "left before the check";
        RunScript("wait 3\n");
        EXPECT_EQ(bonusLines, c.bonusLines);
        EXPECT_EQ(ScoreManager::GetHighScoreByMode(GameMode::Match3), c.match3Best);
        EXPECT_EQ(ScoreManager::GetHighScoreByMode(GameMode::MatchLine), c.matchLineBest);
        EXPECT_EQ(Score(), c.finalScore);
    }
}

TEST_F(ClearScenarioTest, ADroppedBombOrRocketClearsItsAreaBeforeTheModeRule) {
    struct Case {
        PowerUpType type;
        int row, col;
        int cleared;
        std::function<bool(int, int)> inArea;
    };
    const std::vector<Case> cases = {
        {PowerUpType::BOMB, 0, 9, 9, [](int r, int c) { return r <= 2 && c >= 7; }},
        // Row 4 and column 7 hold nine squares each (the diagonal is free), one shared.
        {PowerUpType::ROCKET, 4, 7, 17, [](int r, int c) { return r == 4 || c == 7; }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(EnumName(k.type));
        Restart();
        Watch();
        testing::SelectionStandIn selection;
        std::optional<PowerUp>& selected = selection.selected;
        selected = PowerUp{0, k.type, 0, 0};
        // Full but for the diagonal, so no line is full.
        RunScript("mode MatchLine\nwait 3\n" + BoardArgs([](int r, int c) { return r == c ? '.' : '3'; }));
        PentominoHolder* powerUp = SelectPowerUp(k.type);
        ASSERT_NE(powerUp, nullptr);
        RunScript("drag slot " + std::to_string(powerUp->slotIndex) + " to cell " + std::to_string(k.row) + " " +
                  std::to_string(k.col) + "\nwait 0.3\n");
        selected.reset();
        EXPECT_EQ(cleared, std::vector<int32_t>{k.cleared});
        const std::vector<std::string> rows = Board();
        for (int r = 0; r < 10; ++r) {
            for (int c = 0; c < 10; ++c) {
                EXPECT_EQ(rows[r][c], k.inArea(r, c) || r == c ? '.' : '3') << "cell " << r << ", " << c;
            }
        }
    }
}

TEST_F(ClearScenarioTest, AToughSquareThatFiredItsPowerUpKeepsNoPowerUp) {
    RunScript("mode MatchLine\nwait 3\n" + BoardArgs([](int r, int c) { return r == 5 && c >= 5 && c <= 6 ? '1' : '.'; }) +
              "deal 0:0:1 0:0:1 0:0:1\n");
    PentominoUnit* carrier = Game()->GetGridUnit(5, 5)->Occupant();
    ASSERT_NE(carrier, nullptr);
    carrier->SetPowerUp(PowerUp{0, PowerUpType::BOMB, 0, 0});
    carrier->SetHealthCount(2);
    RunScript("drag slot 0 to cell 0 0\nwait 0.3\ndrag slot 1 to cell 9 9\nwait 0.3\n");
    // The first drop sets the bomb off; the tough square stays, but must not go off on every
    // later drop.
    EXPECT_EQ(cleared, (std::vector<int32_t>{2, 0}));
    ASSERT_TRUE(Game()->GetGridUnit(5, 5)->HasUnit());
    EXPECT_FALSE(Game()->GetGridUnit(5, 5)->Occupant()->GetPowerUp().has_value());
}

TEST_F(ClearScenarioTest, TheBombAreaIsPushedInsideTheBoardAtItsEdges) {
    RunScript("mode MatchLine\nwait 3\n" + BoardArgs([](int, int) { return '1'; }));
    struct Case {
        Vec2 at;
        int row0, col0;
    };
    // The areas do not overlap, so each case adds its own nine squares to the list.
    for (const Case& c : std::vector<Case>{{{0, 9}, 0, 7}, {{0, 0}, 0, 0}, {{9, 4}, 7, 3}, {{5, 5}, 4, 4}}) {
        const size_t before = Game()->listToClear().size();
        Game()->CheckForPowerUp(PowerUpType::BOMB, c.at);
        ASSERT_EQ(Game()->listToClear().size(), before + 9u);
        for (size_t i = 0; i < 9; ++i) {
            GridUnit* cell = Game()->listToClear()[before + i]->gridUnitUnderThisPentominoUnit.get();
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->Row(), c.row0 + static_cast<int>(i) / 3);
            EXPECT_EQ(cell->Column(), c.col0 + static_cast<int>(i) % 3);
        }
    }
    const size_t before = Game()->listToClear().size();
    Game()->CheckForPowerUp(PowerUpType::BOMB, {10, 3});
    EXPECT_EQ(Game()->listToClear().size(), before) << "off the board: nothing";
}

// ---- out of moves, revive, game over -----------------------------------------------------------

TEST_F(ClearScenarioTest, EveryDropThatLeavesTheBarPartlyEmptyReArmsTheCountdown) {
    int stopped = 0;
    subs += GameManager::OnStopAutoGameOverTriggered.Subscribe([&] { ++stopped; });
    RunScript("mode Match3\nwait 3\ndeal 0:0:1 0:0:2 0:0:3\ndrag slot 0 to cell 0 0\nwait 0.3\n");
    EXPECT_TRUE(Game()->autoGameOverCoroutine().has_value());
    EXPECT_EQ(stopped, 0);
    RunScript("drag slot 1 to cell 9 9\nwait 0.3\n");
    EXPECT_EQ(stopped, 1) << "the next drop cancels the old countdown";
    EXPECT_TRUE(Game()->autoGameOverCoroutine().has_value()) << "and arms a new one";
    EXPECT_EQ(cleared, (std::vector<int32_t>{0, 0}));
    // Pieces still fit: the countdown ends without a trigger.
    RunScript("wait 4\n");
    EXPECT_EQ(Game()->GetGameState(), GameState::Playing);
}

TEST_F(ClearScenarioTest, PausingDuringTheCountdownCancelsItInTheRealScene) {
    // The controller subscribes its cancellers when it starts, after every subsystem has filled
    // its hooks; a pause dialog pushed by the shell then stops the countdown.
    int stopped = 0;
    subs += GameManager::OnStopAutoGameOverTriggered.Subscribe([&] { ++stopped; });
    RunScript("mode Match3\nwait 3\ndeal 0:0:1 0:0:2 0:0:3\ndrag slot 0 to cell 0 0\nwait 0.3\n");
    ASSERT_TRUE(Game()->autoGameOverCoroutine().has_value());
    RunScript("tap PauseButton\nframes 3\n");
    EXPECT_EQ(stopped, 1);
    EXPECT_FALSE(Game()->autoGameOverCoroutine().has_value());
}

TEST_F(ClearScenarioTest, NothingLeftToPlayEndsTheGameThreeSecondsLaterAndDeletesTheSave) {
    int clearSaves = 0, triggered = 0, died = 0;
    subs += GameManager::OnGameSaveCleared.Subscribe([&](const GameSaveCleared&) { ++clearSaves; });
    testing::WalletStandIn wallet;
    wallet.balance = 0;  // a player who cannot pay for a revive
    subs += GameManager::OnAutoGameOverTriggered.Subscribe([&] { ++triggered; });
    subs += GameManager::PlayerDied.Subscribe([&] { ++died; });
    std::vector<GameState> states;
    subs += GameManager::GameStateChanged.Subscribe([&](GameState now, GameState) { states.push_back(now); });
    RunScript("mode Match3\nwait 3\n" +
              BoardArgs([](int r, int c) { return r == 9 && c >= 8 ? '.' : Checker(r, c); }) +
              "deal 0:0:3 10 10\ndrag slot 0 to cell 9 8\n");
    ASSERT_TRUE(RunUntil([&] { return !cleared.empty(); }, 1));
    ASSERT_EQ(cleared, std::vector<int32_t>{0});
    EXPECT_EQ(triggered, 1);
    Seconds(2.95);
    EXPECT_EQ(Game()->GetGameState(), GameState::Playing);
    Seconds(0.2);
    EXPECT_EQ(Game()->GetGameState(), GameState::PreOutOfMovesWaitForRevive);
    // No coins and no video: no revive, the game-over sequence.
    ASSERT_TRUE(RunUntil([&] { return Game()->GetGameState() == GameState::GameOver; }, 10));
    EXPECT_EQ(died, 1);
    EXPECT_EQ(Count("TILE_BLAST"), 1);
    EXPECT_EQ(Count("GAME_OVER"), 1);
    EXPECT_EQ(Game()->ReviveOffersShown(), 0);
    EXPECT_EQ(clearSaves, 1) << "the saved game is deleted";
    EXPECT_FALSE(Game()->IsGridEmpty()) << "the board stays a moment";
    Seconds(0.8);
    EXPECT_TRUE(Game()->IsGridEmpty());
    EXPECT_EQ(states.back(), GameState::GameOver);
}

TEST_F(ClearScenarioTest, ARetryRightAfterGameOverKeepsItsNewBoard) {
    testing::WalletStandIn wallet;
    wallet.balance = 0;
    RunScript("mode Match3\nwait 3\n" +
              BoardArgs([](int r, int c) { return r == 9 && c >= 8 ? '.' : Checker(r, c); }) +
              "deal 0:0:3 10 10\ndrag slot 0 to cell 9 8\n");
    ASSERT_TRUE(RunUntil([&] { return Game()->GetGameState() == GameState::GameOver; }, 15));
    // Faster than the ended game's clean-up (0.78 s).
    Seconds(0.1);
    Game()->RetryGame(0.2);
    Seconds(3);
    EXPECT_EQ(Game()->GetGameState(), GameState::Playing);
    EXPECT_NE(Game()->GetGridUnit(0, 0), nullptr) << "the ended game must not clear the new board";
    EXPECT_NE(Game()->GetGridUnit(9, 9), nullptr);
}

TEST_F(ClearScenarioTest, ACancelledCountdownDoesNotEndTheGame) {
    RunScript("mode Match3\nwait 3\n" +
              BoardArgs([](int r, int c) { return r == 9 && c >= 8 ? '.' : Checker(r, c); }) +
              "deal 0:0:3 10 10\ndrag slot 0 to cell 9 8\nwait 0.3\n");
    Game()->StopAutoGameoverCoroutine();
    EXPECT_FALSE(Game()->autoGameOverCoroutine().has_value());
    Seconds(4);
    EXPECT_EQ(Game()->GetGameState(), GameState::Playing);
}

TEST_F(ClearScenarioTest, OneReviveClearsTheMiddleCrossAndTheSecondEndOfMovesEndsTheGame) {
    UseConfig([](RemoteConfig& r) {
        r.MaxReviveCount = 1;
        r.ReviveCoinCost = 0;
        r.ReviveScoreConfig = {0, 0};
    });
    int clearSaves = 0;
    subs += GameManager::OnGameSaveCleared.Subscribe([&](const GameSaveCleared&) { ++clearSaves; });
    RunScript("revive accept\nmode Match3\nwait 3\n" + BoardArgs(Checker));
    const int32_t scoreBefore = Score();
    Game()->PlayerController_PlayerDied();
    EXPECT_EQ(Game()->GetGameState(), GameState::PreOutOfMovesWaitForRevive);
    auto dumps = RunScript("wait 2.05\ndump\n");
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(dumps[0]["reviveOffers"], 1);
    EXPECT_EQ(dumps[0]["revivesLeft"], 0) << "the offer spends the revive";
    RunScript("wait 0.7\n");
    EXPECT_EQ(Game()->GetGameState(), GameState::Playing);
    const std::vector<std::string> rows = Board();
    for (int r = 0; r < 10; ++r) {
        for (int c = 0; c < 10; ++c) {
            const bool cross = (r >= 4 && r <= 6) || (c >= 4 && c <= 6);
            EXPECT_EQ(rows[r][c], cross ? '.' : Checker(r, c)) << "cell " << r << ", " << c;
        }
    }
    EXPECT_EQ(Count("GET_POINT"), 1);
    EXPECT_EQ(Score(), scoreBefore) << "a revive clear scores nothing";
    EXPECT_EQ(Game()->NumOfpentominoClearTriggerCount(), 0);
    EXPECT_TRUE(cleared.empty());

    // Out of moves again: no revive is left, whatever the answer would be.
    Game()->PlayerController_PlayerDied();
    ASSERT_TRUE(RunUntil([&] { return Game()->GetGameState() == GameState::GameOver; }, 10));
    EXPECT_EQ(Game()->ReviveOffersShown(), 1);
    EXPECT_EQ(clearSaves, 1);
}

TEST_F(ClearScenarioTest, AReviveOnAnEmptyMiddleCrossClearsNothingAndPlaysOn) {
    UseConfig([](RemoteConfig& r) {
        r.MaxReviveCount = 2;
        r.ReviveCoinCost = 0;
        r.ReviveScoreConfig = {0, 0};
    });
    RunScript("revive accept\nmode MatchLine\nwait 3\n");
    Game()->PlayerController_PlayerDied();
    Game()->PlayerController_PlayerDied();  // a second trigger while the sequence runs does nothing
    RunScript("wait 3\n");
    EXPECT_EQ(Game()->GetGameState(), GameState::Playing);
    EXPECT_EQ(Game()->ReviveOffersShown(), 1);
    EXPECT_EQ(Game()->MaxReviveCount(), 1);
    EXPECT_EQ(Count("GET_POINT"), 0);
}

TEST_F(ClearScenarioTest, ADeclinedOfferOrAShortScoreEndsTheGame) {
    struct Case {
        const char* answer;
        float fraction;  // of the high score the score must reach
        int offers;
    };
    for (const Case& c : std::vector<Case>{{"decline", 0.0f, 1}, {"accept", 0.5f, 0}}) {
        SCOPED_TRACE(std::string(c.answer) + " at " + std::to_string(c.fraction));
        Restart();
        UseConfig([&](RemoteConfig& r) {
            r.MaxReviveCount = 3;
            r.ReviveCoinCost = 0;
            r.ReviveScoreConfig = {c.fraction, c.fraction};
        });
        // No high score yet: the ratio is 0, so a fraction above 0 offers nothing.
        RunScript(std::string("revive ") + c.answer + "\nmode Match3\nwait 3\n");
        Game()->PlayerController_PlayerDied();
        ASSERT_TRUE(RunUntil([&] { return Game()->GetGameState() == GameState::GameOver; }, 10));
        EXPECT_EQ(Game()->ReviveOffersShown(), c.offers);
        GameConfigManager::SetInstanceForTests(nullptr);
    }
}

}  // namespace
}  // namespace tessera
