/*
 * Drives a game controller through its state machine and checks what each move does to the board,
 * the save, the score, the counters and the listeners. The fixture records state changes as they
 * are announced, and Reach brings the controller to a starting state by legal moves and then
 * empties that record, so a test sees just the effects of its own action. Many tests loop over a
 * table with one controller, so a round begins in whatever state the previous one left. Work that
 * the controller spreads over time shows after Frames or Seconds has advanced the clock, which is
 * why checks before and after such a call can differ.
 */
#include "support/analytics_recorder.h"
#include "game/game_manager.h"
#include "game/tutorial_progress.h"

#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/game_fixture.h"
#include "platform/engine.h"
#include "platform/main_thread.h"
#include "platform/storage/save_system.h"
#include "platform/storage/store.h"
#include "game/save_game_play_state.h"
#include "support/score_keeper_stand_in.h"
#include "support/wired_stand_ins.h"
#include "support/error_log.h"
#include "support/game_flow_watch.h"

namespace tessera {
namespace {

using testing::GameTest;
using testing::ScoreKeeperStandIn;
using StateChange = std::pair<GameState, GameState>;  // (new, old)

// Adds a record of state changes to the shared game fixture. The subscription is a member, so it
// listens for the whole test and writes to a vector that belongs to the same object.
class GameManagerTest : public GameTest {
protected:
    // The base SetUp must run first: it builds the world and the controller, and the subscription
    // belongs to that fresh set-up.
    void SetUp() override {
        GameTest::SetUp();
        stateSub = GameManager::GameStateChanged.Subscribe([this](GameState now, GameState old) {
            changes.emplace_back(now, old);
        });
    }

    // Brings the controller to `state` the way the game would get there: through a game.
    void Reach(GameState state) {
        // Works from any state an earlier round left. PrepareGameMode is ignored during play and
        // so is StartGame, so a controller already in Playing simply stays there and keeps its
        // board and mode.
        StartPlaying(GameMode::MatchLine);
        using S = GameState;
        // Each state by a path of the game's own moves.
        const std::vector<S> path = [state]() -> std::vector<S> {
            // Playing has no direct move to GameOver or to PreGameOverWaitForRevive, so both go
            // through PreOutOfMovesWaitForRevive first; a direct set would be refused and would
            // fail the test. The default path sets the state straight from Playing, and for
            // Playing itself that set changes nothing.
            switch (state) {
                case S::PreGameOverWaitForRevive: return {S::PreOutOfMovesWaitForRevive, state};
                case S::GameOver: return {S::PreOutOfMovesWaitForRevive, state};
                default: return {state};
            }
        }();
        // The frame lets work started by the moves run before the record is emptied. Without the
        // clear, the moves of the path would count as changes made by the action under test.
        for (S s : path) gm->SetGameState(s);
        Frames(1);
        changes.clear();
    }

    std::vector<StateChange> changes;
    Subscription stateSub;
};

// The ways a table row can act on the controller. MainMenu goes through the screen event instead
// of a direct call, and SetState takes its target from the row's setTo.
enum class Action { PrepareGameMode, PrepareReStart, StartGame, PauseGame, UnPauseGame, MainMenu, SetState };

// Checks the public calls of the controller against a table of start state, action and end state.
// A row whose two states are equal says that the action is ignored there.
TEST_F(GameManagerTest, StateTransitions) {
    using S = GameState;
    struct Case {
        S from;
        Action action;
        S to;
        S setTo = S::none;  // for SetState: the state the out-of-moves logic sets
    };
    const Case cases[] = {
        {S::none, Action::PrepareGameMode, S::Prepare},
        {S::GameOver, Action::PrepareGameMode, S::Prepare},
        {S::Paused, Action::PrepareGameMode, S::Prepare},
        {S::Playing, Action::PrepareGameMode, S::Playing},  // a double tap during play is ignored
        {S::Playing, Action::PrepareReStart, S::Prepare},
        {S::Paused, Action::PrepareReStart, S::Prepare},
        {S::GameOver, Action::PrepareReStart, S::Prepare},
        {S::Prepare, Action::StartGame, S::Playing},
        {S::none, Action::StartGame, S::Playing},
        {S::GameOver, Action::StartGame, S::Playing},
        {S::Playing, Action::StartGame, S::Playing},  // ignored
        {S::Playing, Action::PauseGame, S::Paused},
        {S::Paused, Action::UnPauseGame, S::Playing},
        // Pausing and resuming act on a game in play or paused only: the pause dialog over the
        // menu pauses nothing, and a reward dialog closing during the out-of-moves notice does
        // not start a new board.
        {S::none, Action::PauseGame, S::none},
        {S::GameOver, Action::PauseGame, S::GameOver},
        {S::PreOutOfMovesWaitForRevive, Action::UnPauseGame, S::PreOutOfMovesWaitForRevive},
        {S::PreGameOverWaitForRevive, Action::UnPauseGame, S::PreGameOverWaitForRevive},
        {S::GameOver, Action::UnPauseGame, S::GameOver},
        {S::Playing, Action::UnPauseGame, S::Playing},
        {S::Playing, Action::SetState, S::PreOutOfMovesWaitForRevive, S::PreOutOfMovesWaitForRevive},
        {S::PreOutOfMovesWaitForRevive, Action::SetState, S::PreGameOverWaitForRevive, S::PreGameOverWaitForRevive},
        {S::PreGameOverWaitForRevive, Action::SetState, S::Playing, S::Playing},
        {S::PreOutOfMovesWaitForRevive, Action::SetState, S::GameOver, S::GameOver},
        {S::PreGameOverWaitForRevive, Action::SetState, S::GameOver, S::GameOver},
        {S::Playing, Action::MainMenu, S::none},
        {S::Paused, Action::MainMenu, S::none},
        {S::GameOver, Action::MainMenu, S::none},
    };
    // All rows share one controller, so Reach also has to lead out of the end state of the row
    // before.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << EnumName(c.from) << " -> " << EnumName(c.to));
        Reach(c.from);
        ASSERT_EQ(gm->GetGameState(), c.from);
        switch (c.action) {
            case Action::PrepareGameMode: gm->PrepareGameMode(GameMode::Match3); break;
            case Action::PrepareReStart: gm->PrepareReStart(); break;
            case Action::StartGame: gm->StartGame(); break;
            case Action::PauseGame: gm->PauseGame(); break;
            case Action::UnPauseGame: gm->UnPauseGame(); break;
            // Nothing is called on the controller here: it hears the home screen through its own
            // subscription and leaves the game.
            case Action::MainMenu: ScreenShownEvents::OnScreenShown.Raise({.home = true}); break;
            case Action::SetState: gm->SetGameState(c.setTo); break;
        }
        Frames(1);
        EXPECT_EQ(gm->GetGameState(), c.to);
        // An ignored action must announce nothing, and any other must announce one change with the
        // new state first. UnPauseGame from Paused expects {Playing, Paused}; a detour through a
        // third state would add an entry and fail.
        const std::vector<StateChange> expected =
            c.from == c.to ? std::vector<StateChange>{} : std::vector<StateChange>{{c.to, c.from}};
        EXPECT_EQ(changes, expected);
    }
}

// Every pair of states, set directly: the moves of the game change the state and say so once;
// any other is refused, logged, and changes nothing.
TEST_F(GameManagerTest, EveryPairOfStatesChangesExactlyWhenTheGameHasThatMove) {
    using S = GameState;
    // The full transition table, written out independently of GameFlow so that the two check each
    // other. Prepare, Playing and none can be entered from the six other states; the remaining
    // five moves are pausing and the steps from running out of moves to the end. A new move in the
    // game must be added here too.
    const std::set<std::pair<S, S>> moves = {
        // (from, to)
        {S::none, S::Prepare}, {S::Playing, S::Prepare}, {S::Paused, S::Prepare},
        {S::PreOutOfMovesWaitForRevive, S::Prepare}, {S::PreGameOverWaitForRevive, S::Prepare}, {S::GameOver, S::Prepare},
        {S::none, S::Playing}, {S::Prepare, S::Playing}, {S::Paused, S::Playing},
        {S::PreOutOfMovesWaitForRevive, S::Playing}, {S::PreGameOverWaitForRevive, S::Playing}, {S::GameOver, S::Playing},
        {S::Playing, S::Paused},
        {S::Playing, S::PreOutOfMovesWaitForRevive},
        {S::PreOutOfMovesWaitForRevive, S::PreGameOverWaitForRevive},
        {S::PreOutOfMovesWaitForRevive, S::GameOver}, {S::PreGameOverWaitForRevive, S::GameOver},
        {S::Prepare, S::none}, {S::Playing, S::none}, {S::Paused, S::none},
        {S::PreOutOfMovesWaitForRevive, S::none}, {S::PreGameOverWaitForRevive, S::none}, {S::GameOver, S::none},
    };
    testing::ErrorLog errors;
    for (S from : kGameStates) {
        for (S to : kGameStates) {
            SCOPED_TRACE(EnumName(from) + " -> " + EnumName(to));
            Reach(from);
            ASSERT_EQ(gm->GetGameState(), from);
            // Cleared after Reach, so the count below covers the one SetGameState call of this
            // pair.
            errors.Clear();
            // Created after Reach on purpose: it collects refusals that would otherwise fail the
            // test, so a refusal on the way to the start state is still reported as a failure.
            testing::ExpectRefusedTransitions refusals;
            gm->SetGameState(to);
            const bool move = moves.count({from, to}) > 0;
            // Pairs of equal states are left out, because the table lists real moves and setting
            // the current state again is neither a move nor a refusal.
            if (from != to) EXPECT_EQ(GameFlow::Allows(from, to), move);
            // Three outcomes are possible: the same state is silently accepted, a listed move is
            // announced once, and any other pair leaves the state alone and is reported once with
            // both its ends.
            if (from == to) {
                EXPECT_EQ(gm->GetGameState(), from);
                EXPECT_TRUE(changes.empty());
                EXPECT_TRUE(refusals.Refused().empty());
            } else if (move) {
                EXPECT_EQ(gm->GetGameState(), to);
                EXPECT_EQ(changes, (std::vector<StateChange>{{to, from}}));
                EXPECT_TRUE(refusals.Refused().empty());
            } else {
                EXPECT_EQ(gm->GetGameState(), from);
                EXPECT_TRUE(changes.empty());
                ASSERT_EQ(refusals.Refused().size(), 1u);
                EXPECT_EQ(refusals.Refused()[0].from, from);
                EXPECT_EQ(refusals.Refused()[0].to, to);
                EXPECT_EQ(errors.Count("is not a move of the game"), 1);
            }
        }
    }
}

// A refused move that a test did not ask for fails that test.
TEST_F(GameManagerTest, ARefusedMoveFailsTheTestThatMadeIt) {
    StartPlaying();
    static GameManager* game = nullptr;
    game = gm;
    testing::ErrorLog quiet;
    // The macro passes when the statement yields exactly one non-fatal failure whose message
    // contains this text. Playing to GameOver suits it because that move is absent from the table
    // above.
    EXPECT_NONFATAL_FAILURE(game->SetGameState(GameState::GameOver), "refused SetGameState from Playing to GameOver");
    EXPECT_EQ(gm->GetGameState(), GameState::Playing);
}

// A resumed or revived game must keep its squares, while every other way into Playing starts on
// new cells. A revive enters from PreGameOverWaitForRevive; entering straight from
// PreOutOfMovesWaitForRevive counts as a new board.
TEST_F(GameManagerTest, BoardIsRebuiltOnEveryEntryIntoPlayingButResumeAndRevive) {
    using S = GameState;
    struct Case {
        S from;
        bool rebuilt;
    };
    for (Case c : {Case{S::Prepare, true}, Case{S::none, true}, Case{S::GameOver, true},
                   Case{S::PreOutOfMovesWaitForRevive, true}, Case{S::Paused, false},
                   Case{S::PreGameOverWaitForRevive, false}}) {
        SCOPED_TRACE(EnumName(c.from));
        Reach(c.from);
        // Read after Reach, which may build a board of its own on the way; the check is on the
        // difference. From Prepare a board number of 4 must become 5, from Paused it must stay 4.
        const uint32_t board = gm->BoardNumber();
        int generated = 0;
        Subscription sub = GameManager::OnGridGenerated.Subscribe([&] { ++generated; });
        gm->SetGameState(S::Playing);
        // The cells are built by a routine that runs after the state change, so the counts are
        // right only once a frame has passed.
        Frames(1);
        EXPECT_EQ(generated, c.rebuilt ? 1 : 0);
        EXPECT_EQ(gm->BoardNumber(), board + (c.rebuilt ? 1u : 0u));
        ASSERT_NE(gm->GetGridUnit(0, 0), nullptr);
    }
}

// Besides the exact name, the number of a mode is accepted: "1" gives MatchLine. Wrong case, an
// empty text, a leading space and numbers such as 7 or -1 give Match3, and the game is prepared
// all the same.
TEST_F(GameManagerTest, StartGameModeParsesTheNameCaseSensitively) {
    struct Case {
        const char* text;
        GameMode mode;
    };
    for (Case c : {Case{"MatchLine", GameMode::MatchLine}, Case{"matchline", GameMode::Match3},
                   Case{"MATCHLINE", GameMode::Match3}, Case{"Match3", GameMode::Match3},
                   Case{"1", GameMode::MatchLine}, Case{"0", GameMode::Match3}, Case{"7", GameMode::Match3},
                   Case{"-1", GameMode::Match3}, Case{"", GameMode::Match3}, Case{" MatchLine", GameMode::Match3}}) {
        SCOPED_TRACE(c.text);
        // Going home sets the mode to None, so the mode checked below must come from this row's
        // text and cannot be left over from the row before.
        gm->OnScreenShown(ScreenShown{.home = true});
        ASSERT_EQ(gm->CurrGameMode(), GameMode::None) << "home leaves the game";
        gm->StartGameMode(c.text);
        EXPECT_EQ(gm->CurrGameMode(), c.mode);
        EXPECT_EQ(gm->GetGameState(), GameState::Prepare);
    }
}

// Repeated and ignored calls must stay silent, and a listener must be able to rely on which board
// exists at the moment it is told of a change.
TEST_F(GameManagerTest, StateChangedOncePerRealChangeWithTheOldStateAndBeforeItsEffects) {
    StartPlaying(GameMode::Match3);
    changes.clear();
    std::vector<std::string> seen;
    // Looks at cell (0, 0) during the announcement itself, which shows whether the board was there
    // at that moment and not merely after the call.
    Subscription sub = GameManager::GameStateChanged.Subscribe([&](GameState now, GameState) {
        seen.push_back(EnumName(now) + (gm->GetGridUnit(0, 0) ? " board" : " no board"));
    });
    // Of the three pauses that follow, the first is a change; the second call and the direct set
    // find the game already paused and add nothing to either list.
    gm->PauseGame();
    gm->PauseGame();
    gm->SetGameState(GameState::Paused);
    gm->UnPauseGame();
    gm->PrepareGameMode(GameMode::MatchLine);  // ignored: playing
    gm->SetGameState(GameState::none);
    gm->PrepareGameMode(GameMode::MatchLine);
    gm->StartGame();
    Frames(1);
    using S = GameState;
    // Eight calls give five changes. Each entry's old state equals the new state of the entry
    // before it, which also proves that no change went unannounced.
    EXPECT_EQ(changes, (std::vector<StateChange>{{S::Paused, S::Playing},
                                                 {S::Playing, S::Paused},
                                                 {S::none, S::Playing},
                                                 {S::Prepare, S::none},
                                                 {S::Playing, S::Prepare}}));
    // From Prepare on the old board is gone; Playing from Prepare sees none yet.
    EXPECT_EQ(seen, (std::vector<std::string>{"Paused board", "Playing board", "none board", "Prepare no board",
                                              "Playing no board"}));
}

// Both calls must do the same steps in the same order and differ just in the analytics event they
// log. Every listener writes to one log, so the order between different events is checked as well
// as their presence.
TEST_F(GameManagerTest, RestartAndRetryClearTheSaveResetAndComeBackWithANewBoard) {
    struct Case {
        const char* event;
        void (GameManager::*call)(float);
    };
    for (Case c : {Case{"restart", &GameManager::RestartGame}, Case{"retry", &GameManager::RetryGame}}) {
        SCOPED_TRACE(c.event);
        std::vector<std::string> log;
        Subscription clearSave = GameManager::OnGameSaveCleared.Subscribe([&](const GameSaveCleared& e) {
            log.push_back("clearSave " + EnumName(e.mode));
        });
        ScoreKeeperStandIn score;
        score.onReset = [&] { log.push_back("resetScore"); };
        Subscription reset = GameManager::OnGameReset.Subscribe([&](const GameReset& e) {
            log.push_back("OnGameReset " + EnumName(e.mode));
        });
        Subscription prepared = GameManager::OnGamePrepared.Subscribe([&](const GamePrepared& e) {
            log.push_back(std::string("OnGamePrepared ") + EnumName(e.mode) + (e.restart ? " restart" : ""));
        });
        testing::AnalyticsRecorder recorder([&](const std::string& e, const testing::LoggedParams& p) {
            // The event name and its parameters become separate entries, which is why the expected
            // log begins with the event followed by "game_mode=MatchLine".
            log.push_back(e);
            for (const auto& [k, v] : p) log.push_back(k + "=" + v);
        });
        Subscription restart = GameManager::OnRestartGame.Subscribe([&] {
            // Reads the flag inside the event: listeners of OnRestartGame must already see a
            // restart, before the state turns to Prepare.
            log.push_back(std::string("OnRestartGame restart=") + (GameManager::IsRestart() ? "1" : "0"));
        });
        Subscription state = GameManager::GameStateChanged.Subscribe([&](GameState now, GameState) {
            log.push_back("state " + EnumName(now));
        });
        StartPlaying(GameMode::MatchLine);
        PlaceSquare(3, 3);
        // Gives the game a square and one counted clear, so that the zero count and the empty
        // board checked after the restart are real changes.
        ClearARow(5);
        ASSERT_EQ(gm->NumOfpentominoClearTriggerCount(), 1);
        // Drops what starting the game logged, so the comparison begins with the restart or retry
        // itself.
        log.clear();

        (gm->*c.call)(0.2f);
        Frames(1);
        // The save is cleared and the score reset before OnRestartGame, and OnGamePrepared comes
        // last, so its listeners find a finished reset. Moving a step in the controller changes
        // this list.
        EXPECT_EQ(log, (std::vector<std::string>{c.event, "game_mode=MatchLine", "clearSave MatchLine", "resetScore",
                                                 "OnGameReset MatchLine",
                                                 "OnRestartGame restart=1", "state Prepare",
                                                 "OnGamePrepared MatchLine restart"}));
        EXPECT_TRUE(GameManager::IsRestart());
        EXPECT_EQ(gm->NumOfpentominoClearTriggerCount(), 0);
        EXPECT_TRUE(gm->IsGridEmpty());
        // The restart stops in Prepare, where there are no cells at all; they return with the
        // StartGame below, without the old square.
        EXPECT_EQ(gm->GetGridUnit(3, 3), nullptr);
        EXPECT_EQ(gm->CurrGameMode(), GameMode::MatchLine);

        gm->StartGame();
        Frames(1);
        EXPECT_EQ(gm->GetGameState(), GameState::Playing);
        // The restart flag lasts until play begins again, so a later start is not taken for a
        // restart.
        EXPECT_FALSE(GameManager::IsRestart());
        ASSERT_NE(gm->GetGridUnit(3, 3), nullptr);
        EXPECT_FALSE(gm->GetGridUnit(3, 3)->HasUnit());
        // PrepareGameMode is ignored while playing, so the game has to be left for the second case
        // to prepare one of its own.
        gm->SetGameState(GameState::none);
    }
}

// Gives each per-game value something to lose before the reset, so that a value the reset forgets
// shows up as a failure.
TEST_F(GameManagerTest, ResetZeroesTheGameAndReloadsRevivesFromRemote) {
    GameConfig config;
    config.remoteConfig.MaxReviveCount = 4;
    GameConfigManager::SetInstanceForTests(std::make_unique<GameConfigManager>(config));
    StartPlaying(GameMode::MatchLine);
    ClearARow(5);
    ClearARow(6);
    ASSERT_EQ(gm->NumOfpentominoClearTriggerCount(), 2);
    landing->numberOfPentominiUnitHasSetInPlace = 3;
    ASSERT_EQ(gm->MaxReviveCount(), 4) << "this game's";
    // The configuration changes during the game: the next reset reads it.
    config.remoteConfig.MaxReviveCount = 2;
    // Editing the local config has no effect on the manager built from it earlier, so a new one is
    // installed. The running game still holds 4 until Reset reads 2.
    GameConfigManager::SetInstanceForTests(std::make_unique<GameConfigManager>(config));
    gm->AddCoinsCollected(5);
    gm->AddCoinsCollected(2);
    EXPECT_EQ(gm->CoinsCollected(), 7);
    gm->MarkNewHighScoreReached();
    gm->Reset();
    EXPECT_EQ(gm->NumOfpentominoClearTriggerCount(), 0);
    EXPECT_EQ(landing->numberOfPentominiUnitHasSetInPlace, 0);
    EXPECT_EQ(gm->MaxReviveCount(), 2);
    EXPECT_EQ(gm->CoinsCollected(), 0);
    EXPECT_FALSE(gm->NewHighScoreReached());
}

// A game keeps the values it was reset with: a configuration that changes during a game applies
// from the next one, the tuning asset's values and the remote revives alike.
TEST_F(GameManagerTest, EachGameReadsItsTuningOnceAtItsReset) {
    EXPECT_EQ(gm->Tuning().callTimeOutOnClearing, 10) << "the shipped asset's, from the start";
    EXPECT_EQ(gm->Tuning().targetFrameRate, 60);
    // Installs a configuration whose two sources disagree on revives. If the asset won over the
    // remote key, the checks below would find 9.
    auto useConfiguration = [](int64_t revives, int32_t clearsBeforeBombs) {
        GameConfig config;
        config.remoteConfig.MaxReviveCount = revives;
        GameTuning tuning = ShippedGameTuning();
        tuning.callTimeOutOnClearing = clearsBeforeBombs;
        tuning.MaxReviveCount = 9;  // the remote key's, never the asset's
        GameConfigManager::SetInstanceForTests(std::make_unique<GameConfigManager>(config, tuning));
    };
    useConfiguration(4, 12);
    StartPlaying();
    EXPECT_EQ(gm->Tuning().MaxReviveCount, 4);
    EXPECT_EQ(gm->MaxReviveCount(), 4);
    EXPECT_EQ(gm->Tuning().callTimeOutOnClearing, 12);
    useConfiguration(2, 5);
    EXPECT_EQ(gm->Tuning().MaxReviveCount, 4) << "this game began with 4";
    EXPECT_EQ(gm->Tuning().callTimeOutOnClearing, 12);
    testing::EndTheGame(*gm);
    // Preparing without starting is enough for the new values to be read, which places the reading
    // at the reset and not at the entry into Playing.
    gm->PrepareGameMode(GameMode::Match3);
    EXPECT_EQ(gm->Tuning().MaxReviveCount, 2);
    EXPECT_EQ(gm->MaxReviveCount(), 2);
    EXPECT_EQ(gm->Tuning().callTimeOutOnClearing, 5);
    EXPECT_EQ(gm->Tuning().targetFrameRate, 60);
}

// Running out of moves says which game ran out, however the state got there.
TEST_F(GameManagerTest, RunningOutOfMovesSaysWhichGameRanOut) {
    // Collects the mode and the game number, so that a listener can tell one game's end from
    // another's.
    std::vector<std::pair<GameMode, uint32_t>> seen;
    Subscription sub = GameManager::OnOutOfMoves.Subscribe([&](const OutOfMoves& e) { seen.emplace_back(e.mode, e.game); });
    StartPlaying(GameMode::MatchLine);
    gm->PlayerController_PlayerDied();
    Frames(1);
    EXPECT_EQ(gm->GetGameState(), GameState::PreOutOfMovesWaitForRevive);
    EXPECT_EQ(seen, (std::vector<std::pair<GameMode, uint32_t>>{{GameMode::MatchLine, gm->GameNumber()}}));
    // The first game has already run out of moves, so ending it must not announce that again. The
    // second game is ended from Playing and adds one entry, which makes the two expected below.
    testing::EndTheGame(*gm);
    StartPlaying(GameMode::Match3);
    testing::EndTheGame(*gm);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], std::make_pair(GameMode::Match3, gm->GameNumber()));
}

// Counts entries, not games: the start, the resume and the revive each add one, giving 3 for a
// single game. Setting Playing while already playing adds nothing, and neither does ending the
// game.
TEST_F(GameManagerTest, GamesPlayedCountsEveryEntryIntoPlaying) {
    EXPECT_EQ(GameManager::GamesPlayed(), 0);
    StartPlaying();
    EXPECT_EQ(GameManager::GamesPlayed(), 1);
    gm->PauseGame();
    gm->UnPauseGame();
    EXPECT_EQ(GameManager::GamesPlayed(), 2);
    gm->SetGameState(GameState::PreOutOfMovesWaitForRevive);
    gm->SetGameState(GameState::PreGameOverWaitForRevive);
    gm->SetGameState(GameState::Playing);  // revived
    EXPECT_EQ(GameManager::GamesPlayed(), 3);
    gm->SetGameState(GameState::Playing);
    testing::EndTheGame(*gm);
    EXPECT_EQ(GameManager::GamesPlayed(), 3);
    // The key is spelled out instead of taken from the constant, so renaming the stored key, which
    // would lose the count players already have, fails here.
    EXPECT_EQ(Prefs::GetInt("VANTOR_GAMES_PLAYED"), 3);
}

// Follows one board from hidden cells to its announcement, once with the tutorial done and once
// with a step still open. The tutorial takes the place of the saved game: exactly one of the two
// begins when the cells appear.
TEST_F(GameManagerTest, SpawnRevealsTheBoardThenLoadsTheTutorialOrTheSavedGame) {
    // A writable array, because mkdtemp replaces the X's in place and returns a pointer to this
    // same buffer.
    char pattern[] = "/tmp/tessera-spawn-XXXXXX";
    const char* dir = mkdtemp(pattern);
    ASSERT_NE(dir, nullptr);
    ASSERT_TRUE(Storage::Open(dir));
    // Flushes the save system and then runs what is queued for the main thread. It repeats because
    // a callback run in one round may queue work for the next.
    auto settle = [] {
        for (int i = 0; i < 3; ++i) {
            SaveSystem::Flush();
            MainThread::RunPending();
        }
    };
    for (bool tutorialPending : {false, true}) {
        SCOPED_TRACE(tutorialPending);
        // A MatchLine game in progress with one square.
        SaveGamePlayState record;
        PentoUnitData square;
        square.gridUnitData = {0, 0};
        square.pentominoColor = pentominoColor::Color_2;
        record.pentoUnitDatas = {square};
        record.Score = 3;
        SaveSystem::Save(SavedGameKeys::RecordKey(GameMode::MatchLine), nlohmann::json(record));
        settle();
        int spawned = 0;
        auto loads = [&] {
            settle();
            return gm->RestoredFromRecord() == GameMode::MatchLine ? 1 : 0;
        };
        std::vector<std::string> done = TutorialProgress::AllSteps();
        // Leaving one step out of the finished ones makes the tutorial pending. A name that
        // matches no step would remove nothing, and the tutorial checks below would then fail.
        if (tutorialPending) std::erase(done, std::string("TUT_INGAME_DODUZEVUZI"));
        TutorialProgress::Get().UseForTests(done);
        std::optional<GridSpawned> said;
        Subscription sub = GameManager::OnGridSpawn.Subscribe([&](const GridSpawned& e) {
            ++spawned;
            said = e;
        });
        StartPlaying(GameMode::MatchLine);
        // The waits add up from the start of play: at 1.1 seconds the cells are hidden and nothing
        // is loaded, at 1.3 they are shown, at 2.1 the board is not yet announced and at 2.4 it
        // is. Changing either delay in the controller moves these windows.
        Seconds(1.1);
        EXPECT_FALSE(gm->GetGridUnit(9, 9)->GetObject()->ActiveSelf());
        // Settles before looking, so a load that had begun too early would have had the chance to
        // finish and be seen.
        EXPECT_EQ(loads(), 0);
        EXPECT_FALSE(gm->TutRunning());
        Seconds(0.2);
        EXPECT_TRUE(gm->GetGridUnit(9, 9)->GetObject()->ActiveSelf());
        EXPECT_EQ(gm->TutRunning(), tutorialPending);
        EXPECT_EQ(gm->GetTUTState(), tutorialPending ? TUTState::Tut1 : TUTState::none);
        EXPECT_EQ(loads(), tutorialPending ? 0 : 1);
        if (!tutorialPending) {
            EXPECT_TRUE(gm->GetGridUnit(0, 0)->HasUnit()) << "the saved square is back";
        }
        Seconds(0.8);
        EXPECT_EQ(spawned, 0);
        Seconds(0.3);
        EXPECT_EQ(spawned, 1);
        ASSERT_TRUE(said.has_value());
        EXPECT_EQ(said->mode, GameMode::MatchLine);
        EXPECT_EQ(said->game, gm->GameNumber());
        // Play must be left before the next round, since PrepareGameMode does nothing during it
        // and the second board would never be built.
        gm->SetGameState(GameState::none);
        gm->Reset();
    }
    // Lets outstanding saves and callbacks finish while the store is open, before its directory is
    // deleted.
    settle();
    Storage::Close();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

// Stops a board at 0.6 seconds, before its cells appear, in two ways: by a restart and by going
// back to Prepare and starting again at once.
TEST_F(GameManagerTest, ABoardClearedBeforeItsSpawnIsNeverLoadedOrAnnounced) {
    // One routine reveals the cells, loads the saved game and a second later announces the board:
    // a board announced once was loaded once, and one never announced was stopped before it
    // could load.
    int spawned = 0;
    Subscription sub = GameManager::OnGridSpawn.Subscribe([&](const GridSpawned&) { ++spawned; });
    StartPlaying();
    Seconds(0.6);
    gm->RestartGame(0.2f);  // back to Prepare before the cells appeared
    // Longer than the whole wait for an announcement, so a routine that had survived the restart
    // would have raised the count by now.
    Seconds(3);
    EXPECT_EQ(spawned, 0);
    gm->StartGame();
    Seconds(0.6);
    gm->SetGameState(GameState::Prepare);
    gm->StartGame();  // a new board while the previous one was still waiting
    // Two boards were started since the last check, yet one announcement is expected. A routine
    // left over from the first would make it two.
    Seconds(5);
    EXPECT_EQ(spawned, 1);
}

// Checks what the controller does on a change of screen: the bar is shown with the board alone,
// and the home screen ends the game without clearing its save.
TEST_F(GameManagerTest, ScreenChangesEndTheGameOnTheMenuAndHideTheBarOffTheGame) {
    int saves = 0, clears = 0;
    ScoreKeeperStandIn score;
    score.score = 5;  // something earned, so there is something to save
    Subscription saved = GameManager::OnGameSaved.Subscribe([&](const GameSaved&) { ++saves; });
    Subscription cleared = GameManager::OnGameSaveCleared.Subscribe([&](const GameSaveCleared&) { ++clears; });
    Object* bar = Object::Create("Bar");
    gm->SetPolyominoHolder(bar);
    struct Case {
        const char* name;
        ScreenShown shown;
        bool barShown;
    };
    for (Case c : {Case{"board", {.board = true}, true}, Case{"game over", {}, false},
                   Case{"start-up", {.startUp = true}, false}, Case{"home", {.home = true}, false}}) {
        SCOPED_TRACE(c.name);
        // Switched on again for every row, because a row that hides the bar would otherwise let
        // the next one pass without doing anything.
        bar->SetActive(true);
        ScreenShownEvents::OnScreenShown.Raise(c.shown);
        EXPECT_EQ(bar->ActiveSelf(), c.barShown);
    }
    // Leaving a paused game for the menu keeps the save made when pausing.
    StartPlaying(GameMode::MatchLine);
    gm->PauseGame();
    EXPECT_EQ(saves, 1);
    ScreenShownEvents::OnScreenShown.Raise({.home = true});
    EXPECT_EQ(gm->GetGameState(), GameState::none);
    EXPECT_EQ(gm->CurrGameMode(), GameMode::None);
    EXPECT_EQ(clears, 0);
    // A disabled controller does not listen.
    gm->SetEnabled(false);
    StartPlaying(GameMode::MatchLine);
    gm->PauseGame();
    ScreenShownEvents::OnScreenShown.Raise({.home = true});
    EXPECT_EQ(gm->GetGameState(), GameState::Paused);
}

// The log stores the state at the moment of saving. Both entries read Playing, so PauseGame saves
// before it changes the state, and pausing the app leaves the state alone.
TEST_F(GameManagerTest, PausingTheGameOrTheAppSavesWhilePlayingAndResumingSavesNothing) {
    std::vector<std::string> saves;
    ScoreKeeperStandIn score;
    score.score = 5;
    Subscription saved = GameManager::OnGameSaved.Subscribe([&](const GameSaved& e) {
        saves.push_back(EnumName(e.mode) + " " + EnumName(gm->GetGameState()));
    });
    StartPlaying(GameMode::MatchLine);
    Scene::Current().BroadcastApplicationFocus(false);
    Scene::Current().BroadcastApplicationPause(true);
    Scene::Current().BroadcastApplicationPause(false);
    gm->PauseGame();
    gm->PauseGame();  // already paused: nothing more to save
    EXPECT_EQ(saves, (std::vector<std::string>{"MatchLine Playing", "MatchLine Playing"}));
}

TEST_F(GameManagerTest, StartSetsTheFrameRateResetsTheScoreAndPlaysTheMusic) {
    // Starts from an empty world so that the new controller is the one being observed; the
    // fixture's own gm must not be used after this.
    Engine::ResetWorld();
    ScoreKeeperStandIn score;
    testing::SoundRecorder sounds;
    // A rate that differs from the shipped 60, so the check proves that the controller set it. The
    // recorders above are in place before the controller exists, to catch what its first frame
    // does.
    Engine::SetTargetFrameRate(17);
    GameManager* fresh = Object::Create("GameManager")->AddComponent<GameManager>();
    Frames(1);
    EXPECT_EQ(Engine::TargetFrameRate(), fresh->Tuning().targetFrameRate);
    EXPECT_EQ(Engine::TargetFrameRate(), 60) << "the shipped rate";
    EXPECT_EQ(score.resets, 1);
    EXPECT_EQ(sounds.musicPlays, 1);
}

// Two controllers may exist for the rest of a frame, and everything that looks one up must already
// get the newer. The older is inactive at once and destroyed by the next frame.
TEST_F(GameManagerTest, ANewerControllerReplacesTheOlderOneAtOnce) {
    Engine::ResetWorld();
    int stopped = 0;
    Subscription stopSub = GameManager::OnStopAutoGameOverTriggered.Subscribe([&] { ++stopped; });

    Ref<GameManager> first = Object::Create("GameManager")->AddComponent<GameManager>();
    EXPECT_EQ(GameManager::Instance(), first.get());
    EXPECT_EQ(BoardHost::Current(), first.get());
    Frames(1);
    {
        // A clear check that leaves one piece of three in the bar starts the countdown.
        testing::SupplyStandIn supply;
        supply.slots = 3;
        supply.bar = {Object::Create("Holder")->AddComponent<testing::FakeHolder>()};
        first->ClearPentomino();
        ASSERT_TRUE(first->autoGameOverCoroutine().has_value());
    }
    // Stopping a running countdown raises the event once and empties the handle, so no countdown
    // is left for the replacement below to end.
    first->StopAutoGameoverCoroutine();
    EXPECT_EQ(stopped, 1);
    EXPECT_FALSE(first->autoGameOverCoroutine().has_value());

    Ref<Object> firstObject = first->GetObject();
    Ref<GameManager> second = Object::Create("GameManager")->AddComponent<GameManager>();
    EXPECT_EQ(GameManager::Instance(), second.get());
    EXPECT_EQ(BoardHost::Current(), second.get());
    EXPECT_FALSE(firstObject->ActiveSelf()) << "the old one stops at once";
    Frames(1);
    EXPECT_FALSE(firstObject);
    // Checked again after the old controller is gone: its destruction must not clear the instance
    // that now belongs to the newer one.
    EXPECT_EQ(GameManager::Instance(), second.get());

    // One counter, not two, while both existed.
    Prefs::DeleteKey(GameManager::kGamesPlayedKey);
    // A direct move from none to Playing is legal and is one entry into play. Had the old
    // controller still reacted, the count would be 2.
    second->SetGameState(GameState::Playing);
    EXPECT_EQ(GameManager::GamesPlayed(), 1);

    // Destroying the current controller does clear both lookups, so later code finds null and not
    // a dead object.
    Object::Destroy(second->GetObject());
    Frames(1);
    EXPECT_EQ(GameManager::Instance(), nullptr);
    EXPECT_EQ(BoardHost::Current(), nullptr);
}

// The controller has to work when the pool is gone, as it can be while a scene is torn down: play
// still starts, and a request for a square gives null.
TEST_F(GameManagerTest, NoPoolMeansNoSquareAndNoCrash) {
    Object::Destroy(poolObject);
    Frames(1);
    EXPECT_EQ(ObjectPoolingManager::Instance(), nullptr);
    StartPlaying();
    EXPECT_EQ(gm->GetPentoMinoPrefab(ObjectPoolType::MINO_PREFAB), nullptr);
    // Has no expectation of its own; the test passes if asking for a particle without a pool
    // returns normally.
    clearEffects.InstantiateLineClearParticle(*gm, 0, 0, ObjectPoolType::BOMB_PARTICLE_EFFECT);
}

}  // namespace
}  // namespace tessera
