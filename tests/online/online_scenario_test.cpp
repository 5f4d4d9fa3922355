// The game's online play against a real tessera-server: signing in, names, scores, the
// leaderboard views, prizes, and what happens when the server goes away or is not there.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/storage/prefs.h"

#include "config/game_config_manager.h"
#include "economy/coin_manager.h"
#include "platform/time.h"
#include <filesystem>
#include "game/game_manager.h"
#include "online/online_fixture.h"
#include "services/analytics_manager.h"
#include "platform/ui/ui.h"
#include "play/score_manager.h"
#include "shell/leaderboard/leaderboard_dialogs.h"

namespace tessera {
namespace {

using testing::OnlineScenario;

// A checkerboard of two colours with (9, 8) and (9, 9) free and pieces that fit nowhere: one
// drop and the game has run out of moves.
const char* kNoMovesLeft =
    "board 1212121212 2121212121 1212121212 2121212121 1212121212 2121212121 1212121212 2121212121 1212121212 "
    "21212121..\n"
    "deal 0:0:3 10 10\n"
    "drag slot 0 to cell 9 8\n";

// Adds dialog helpers to the shared online scenario: finding an open dialog's component, opening a
// filled leaderboard, closing everything, and finding the player's own row. The tests drive the
// real interface with script lines, then compare three views of the result: the dialog's rows, the
// recorded analytics events and the statistics held by the server.
class OnlineScenarioTest : public OnlineScenario {
protected:
    DialogManager* Dialogs() const { return DialogManager::Instance(); }
    // Returns the T of the first pushed dialog with this id whose object exists. The result is
    // null both when no such dialog is pushed and when its object has no T, so callers must check
    // it before use.
    template <typename T>
    T* OpenDialog(DIALOGS id) {
        for (const DialogData& d : Dialogs()->PushedDialogDatas()) {
            if (d.dIALOGS == id && d.dialogObject) return d.dialogObject->GetComponent<T>();
        }
        return nullptr;
    }
    // Opens the main menu's leaderboard and waits until its first board is filled (or not).
    LeaderboardDialog* OpenLeaderboard() {
        RunScript("tap LeaderboardButton\n");
        auto* dialog = OpenDialog<LeaderboardDialog>(DIALOGS::LEADERBOARD);
        if (!dialog) return nullptr;
        // The result of the wait is ignored: a board that stays empty is still returned, and the
        // caller's own expectations then fail on it. The board counts as ready when its request
        // has ended, the climb animation is over and it describes at least one row.
        StepUntil([dialog] {
            LeaderboardContainer* c = dialog->Selected();
            return c && !c->requestGoingOn && !c->RankUpRunning() && !c->Describe().empty();
        });
        return dialog;
    }
    // Closes from the top of the stack down. A dialog with a BaseDialog component gets its own
    // OnClose, and others are popped directly. The loop ends only when the count reaches zero, so
    // each of these calls has to lead to the entry leaving the stack.
    void CloseDialogs() {
        while (Dialogs()->DialogCount() > 0) {
            Object* top = Dialogs()->PushedDialogDatas().back().dialogObject.get();
            if (auto* d = top ? top->GetComponent<BaseDialog>() : nullptr) d->OnClose();
            else Dialogs()->PopDialog(Dialogs()->PushedDialogDatas().back());
        }
        Settle(5);
    }
    // Finds the row flagged as the current user among the children of the list. Rows without data
    // are passed over, and null means the player is not in the list as it stands now. The pointer
    // belongs to the list, so look it up again after the board is rebuilt.
    LeaderboardEntry* OwnRow(LeaderboardContainer* c) {
        for (Object* child : c->contentParent->Children()) {
            auto* row = child->GetComponent<LeaderboardEntry>();
            if (row && row->data && row->data->currentUser) return row;
        }
        return nullptr;
    }
};

TEST_F(OnlineScenarioTest, AFreshInstallIsAGuestWhoCanChooseAName) {
    ToMainMenuSignedIn();
    EXPECT_EQ(PlayFabAuthService::AuthType(), Authtypes::Silent);
    EXPECT_EQ(Online()->UserName, "Guest");
    EXPECT_FALSE(Online()->PlayFabID.empty());

    LeaderboardDialog* dialog = OpenLeaderboard();
    ASSERT_NE(dialog, nullptr);
    LeaderboardContainer* board = dialog->Selected();
    // The widget must exist before its input field is looked up, hence ASSERT and not EXPECT. The
    // same holds for the field, which is dereferenced on the lines after it.
    ASSERT_TRUE(board->nameEntryWidget) << "a guest is asked for a name";
    auto* field = board->nameEntryWidget->GetComponentInChildren<UIInputField>();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->Text(), "Guest");
    field->SetText("Marta");
    RunScript("tap SubmitNameButton\n");
    // The name changes some frames after the tap, so the test steps until it does instead of
    // checking at once.
    ASSERT_TRUE(StepUntil([&] { return Online()->UserName == "Marta"; }));
    EXPECT_FALSE(board->nameEntryWidget) << "the widget goes once the name is taken";
    EXPECT_EQ(Count("user_name_updated user_name=Marta"), 1);

    // The board is closed and opened again so that the name is read from a newly opened list and
    // not from the one that was on screen during the change.
    CloseDialogs();
    dialog = OpenLeaderboard();
    ASSERT_NE(dialog, nullptr);
    LeaderboardEntry* own = OwnRow(dialog->Selected());
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->data->displayName, "Marta");
    EXPECT_FALSE(dialog->Selected()->nameEntryWidget) << "a chosen name is not asked again";
}


TEST_F(OnlineScenarioTest, RunningOutOfMovesPostsToTheModesThreeBoardsAndAReviveRunPostsHigher) {
    ToMainMenuSignedIn();
    const std::string me = Online()->PlayFabID;
    Prefs::SetInt("HIGHSCORE", 1);  // a best to measure against: a mode's first game offers no revive
    RunScript(std::string("mode Match3\nwait 3\n") + kNoMovesLeft + "wait 3.2\n");
    // The score has to be posted while the game still waits for the revive choice. This state
    // check makes sure that the statistics below were written before the player accepted or
    // declined.
    ASSERT_EQ(GameManager::Instance()->GetGameState(), GameState::PreOutOfMovesWaitForRevive);
    Settle();
    const int first = ScoreManager::Instance()->Score;
    ASSERT_GT(first, 0);
    auto stats = ServerStats(me);
    EXPECT_EQ(stats["Match3_DAILY"], first);
    EXPECT_EQ(stats["Match3_WEEKLY"], first);
    EXPECT_EQ(stats["Match3_ALL_TIME"], first);
    // Indexing a missing name would add it to the result, so absence is tested with count() on a
    // name that has not been indexed before.
    EXPECT_EQ(stats.count("MatchLine_DAILY"), 0u) << "the other mode's boards are not touched";
    EXPECT_EQ(Count("playfab_score_update_success"), 1);

    // The same stuck position is dealt a second time after the revive. The second score can exceed
    // the first because the run goes on with its score, and all three boards must then show the
    // new total.
    RunScript(std::string("wait 2.1\nrevive accept\nwait 0.8\n") + kNoMovesLeft + "wait 3.2\n");
    Settle();
    const int second = ScoreManager::Instance()->Score;
    ASSERT_GT(second, first);
    stats = ServerStats(me);
    EXPECT_EQ(stats["Match3_DAILY"], second);
    EXPECT_EQ(stats["Match3_WEEKLY"], second);
    EXPECT_EQ(stats["Match3_ALL_TIME"], second);
    // The count covers both posts of this run: one when the moves first ran out and one after the
    // revive.
    EXPECT_EQ(Count("playfab_score_update_success"), 2);
}

TEST_F(OnlineScenarioTest, TheListShowsTheTopThreeADividerAndThePlayersNeighboursOrTheTopTwenty) {
    // Seeded players score 100000, 99900, ... so the player's place is set by its score.
    Seed(300, [](int i) { return 100000 - 100 * i; });
    ToMainMenuSignedIn();
    // The score is 75150. The 249th seed (i = 248) has 75200 and the 250th (i = 249) has 75100, so
    // 249 players are ahead and the rank is 250.
    Online()->SubmitScore(GameMode::MatchLine, 100000 - 100 * 249 + 50);  // between the 249th and the 250th seed
    Settle();

    LeaderboardDialog* dialog = OpenLeaderboard();
    ASSERT_NE(dialog, nullptr);
    // Far down the board the list is the top three, a divider and a window of four rows on each
    // side of the player: 246 to 254 around 250. The star marks the player's own row.
    std::vector<std::string> expected = {"1", "2", "3", "..."};
    for (int r = 246; r <= 254; ++r) expected.push_back(std::to_string(r) + (r == 250 ? "*" : ""));
    EXPECT_EQ(dialog->Selected()->Describe(), expected);
    ASSERT_TRUE(dialog->Selected()->userRow->data);
    EXPECT_EQ(dialog->Selected()->userRow->data->rank, 250) << "the pinned row";
    EXPECT_TRUE(dialog->Selected()->userRow->data->currentUser);
    EXPECT_EQ(Dialogs()->IsShowingDialog(DIALOGS::LOADING_CIRCLE), false);
    EXPECT_TRUE(dialog->Selected()->nextResetTimer->GetObject()->ActiveSelf()) << "a daily board counts down";
    CloseDialogs();

    // The score is now 98650, between 98700 (i = 13) and 98600 (i = 14), which makes the player
    // 15th. It is higher than the first score, so it counts as an improvement.
    Online()->SubmitScore(GameMode::MatchLine, 100000 - 100 * 14 + 50);  // 15th
    Settle();
    dialog = OpenLeaderboard();
    ASSERT_NE(dialog, nullptr);
    // At rank 15 the player is inside the top twenty, so the list is 1 to 20 without a divider.
    expected.clear();
    for (int r = 1; r <= 20; ++r) expected.push_back(std::to_string(r) + (r == 15 ? "*" : ""));
    EXPECT_EQ(dialog->Selected()->Describe(), expected);

    // Another tab fetches its own board once; going back only scrolls.
    int fetches = Count("leaderboard_tab");
    // Index 2 is the all-time tab, as the check of fabLeaderboard confirms. The event count was
    // taken before the switch, so the last expectation sees this one tab change and not those made
    // by opening the dialog.
    dialog->periodTabs->Select(2);
    StepUntil([dialog] { return !dialog->Selected()->Describe().empty() && !dialog->Selected()->RankUpRunning(); });
    EXPECT_EQ(dialog->Selected()->fabLeaderboard, PlayFabLeaderboard::ALL_TIME);
    EXPECT_FALSE(dialog->Selected()->nextResetTimer->GetObject()->ActiveSelf()) << "all time never resets";
    EXPECT_EQ(Count("leaderboard_tab"), fetches + 1);
}

TEST_F(OnlineScenarioTest, APlayerWhoClimbsFromTwelfthToNinthSeesTheRowClimbAndIsRewardedOnce) {
    Seed(30, [](int i) { return 3000 - 100 * i; });
    ToMainMenuSignedIn();
    const std::string me = Online()->PlayFabID;
    const std::string daily = "Match3_DAILY";
    // The score is 1950, below the 11th seed's 2000 and above the 12th seed's 1900, so eleven
    // players are ahead.
    Online()->SubmitScore(GameMode::Match3, 3000 - 100 * 11 + 50);  // 12th
    Settle();
    RunScript("mode Match3\nwait 3\n");  // a game of the mode looks up its ranks
    // This remembered rank is the starting point of the climb. Without it there would be nothing
    // to compare the later rank with, so the new score must be sent after this check.
    ASSERT_EQ(Online()->GetPreviousRank(daily), 12);

    // The player now beats the eighth seed's neighbour: 9th.
    Online()->SubmitScore(GameMode::Match3, 3000 - 100 * 8 + 50);
    Settle();
    // Taken before the game ends, so the difference at the end covers the whole reward and would
    // also show a second payment.
    const int64_t coinsBefore = CoinManager::Instance()->Coins();
    // Declining the revive is what moves the game on to its game-over screen, where the rank-up
    // board opens.
    RunScript(std::string(kNoMovesLeft) + "wait 3.2\nwait 2.1\nrevive decline\n");
    ASSERT_TRUE(StepUntil([this] { return Dialogs()->IsShowingDialog(DIALOGS::LEADERBOARD_GAMEOVER); }, 1200))
        << "the game-over screen opens the board for a rank-up";
    Frames(1);
    auto* dialog = OpenDialog<LeaderboardDialogGameOver>(DIALOGS::LEADERBOARD_GAMEOVER);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->rankUpCheer->ActiveSelf());
    // The dialog holds a panel for each mode, and the one for the mode just played must be the
    // active one.
    EXPECT_TRUE(dialog->match3.panel->ActiveSelf());
    EXPECT_FALSE(dialog->matchLine.panel->ActiveSelf());

    LeaderboardContainer* board = dialog->Selected();
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(board->GetLbName(), daily);
    std::vector<int> shown;
    // The condition also records: at each step it reads the rank on the player's row and stores it
    // when it differs from the last one. A climb seen as 12, 11, 10, 9 gives those four entries,
    // and the first and last are then checked. Waiting for the end alone would miss the starting
    // place.
    ASSERT_TRUE(StepUntil([&] {
        if (LeaderboardEntry* own = OwnRow(board)) {
            const int rank = own->data->rank;
            if (shown.empty() || shown.back() != rank) shown.push_back(rank);
        }
        return !board->Describe().empty() && !board->RankUpRunning() && !shown.empty();
    }, 600));
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), 12) << "first shown at the old place";
    EXPECT_EQ(shown.back(), 9);
    std::vector<std::string> expected;
    for (int r = 1; r <= 20; ++r) expected.push_back(std::to_string(r) + (r == 9 ? "*" : ""));
    // Every rank once, the player's row just below the row ranked 8, each row where it belongs.
    EXPECT_EQ(board->Describe(), expected);
    // The row's visual is moved and scaled apart from the row itself during the climb. Once things
    // have settled it must be back at offset 0 and scale 1, or a row would be drawn away from its
    // slot although the order of the list is right.
    Settle(60);
    for (Object* child : board->contentParent->Children()) {
        auto* row = child->GetComponent<LeaderboardEntry>();
        ASSERT_TRUE(row && row->visual);
        EXPECT_EQ(row->visual->LocalPosition().y, 0.0f) << "row " << row->data->rank << " is drawn where it stands";
        EXPECT_FLOAT_EQ(row->visual->LocalScale().x, 1.0f) << "row " << row->data->rank;
    }
    // The remembered rank has moved on to 9, so a later comparison starts from the new place and
    // not from 12 again.
    EXPECT_EQ(Online()->GetPreviousRank(daily), 9);

    Settle(120);
    const int32_t reward = GameConfigManager::Instance().RemoteConfig().LeaderboardRankUpReward.qty;
    EXPECT_EQ(CoinManager::Instance()->Coins() - coinsBefore, reward);
    EXPECT_EQ(Count("lb_rank_up lb_selected_tab=Match3_DAILY"), 1);
}

TEST_F(OnlineScenarioTest, APrizeFromTheServerIsGrantedOnceAtTheNextSignIn) {
    ToMainMenuSignedIn();
    const std::string me = Online()->PlayFabID;
    // Both statistics are set after the first sign-in, so this session does not pay them out. They
    // wait on the server until the restart below.
    ServerSetStat(me, "COINS", 120);
    ServerSetStat(me, "COINS_2X", 5);
    std::vector<Reward> shown;
    // The event is a static member, so the listener outlives the restarts in this test. It writes
    // into the local vector, which is declared first and therefore destroyed after the
    // subscription.
    Subscription sub = PlayFabManager::OnLeaderboardRewardsClaimed.Subscribe([&](const std::vector<Reward>& r) { shown = r; });

    Settle();
    const int64_t before = CoinManager::Instance()->Coins();
    RestartApp();
    ToMainMenuSignedIn();
    EXPECT_EQ(Online()->PlayFabID, me) << "the same device signs in to the same account";
    EXPECT_EQ(CoinManager::Instance()->Coins() - before, 120);
    EXPECT_EQ(Count("lb_reward reward_type=COINS value=120"), 1);
    EXPECT_EQ(shown, (std::vector<Reward>{Reward(RewardType::COINS, 120)})) << "what the reward dialog is given";
    auto stats = ServerStats(me);
    // Claiming sets the statistic back to 0 on the server. That is what keeps the next sign-in
    // from paying the same 120 coins again.
    EXPECT_EQ(stats["COINS"], 0) << "claimed";
    EXPECT_EQ(stats["COINS_2X"], 5) << "never claimed";

    // Emptied so that a second announcement would be noticed: after this restart both the coins
    // and the list must stay as they are.
    shown.clear();
    const int64_t again = CoinManager::Instance()->Coins();
    RestartApp();
    ToMainMenuSignedIn();
    EXPECT_EQ(CoinManager::Instance()->Coins(), again) << "granted once";
    EXPECT_TRUE(shown.empty());
}

TEST_F(OnlineScenarioTest, AnAllTimeBestMadeOfflineIsCaughtUpOnItsOwnBoardOnly) {
    ToMainMenuSignedIn();
    const std::string me = Online()->PlayFabID;
    Online()->SubmitScore(GameMode::MatchLine, 700);
    Settle();
    // Writing the preference directly stands for a best reached without a connection: the device
    // says 900 while the server still has 700. The preference is a bare number without a day or
    // week, and the daily and weekly boards stay at 700.
    Prefs::SetInt(ScoreManager::kMatchLineHighScoreKey, 900);
    RestartApp();
    ToMainMenuSignedIn();
    auto stats = ServerStats(me);
    EXPECT_EQ(stats["MatchLine_ALL_TIME"], 900);
    EXPECT_EQ(stats["MatchLine_DAILY"], 700);
    EXPECT_EQ(stats["MatchLine_WEEKLY"], 700);
    // The high score key belongs to one mode, so the other mode's all-time board must not come
    // into being.
    EXPECT_EQ(stats.count("Match3_ALL_TIME"), 0u);
}

TEST_F(OnlineScenarioTest, AServerThatGoesAwayLeavesTheGamePlayingOfflineAndItSignsInAgainLater) {
    ToMainMenuSignedIn();
    const std::string me = Online()->PlayFabID;
    StopServer();
    const int64_t coins = CoinManager::Instance()->Coins();

    // A whole game is played with the server gone, from the mode choice through the refused revive
    // to the game-over screen. Reaching that screen shows that no step waits for an answer for
    // good.
    RunScript(std::string("mode Match3\nwait 3\n") + kNoMovesLeft + "wait 3.2\nwait 2.1\nrevive decline\n");
    ASSERT_TRUE(StepUntil([this] { return OnScreen(SCREENS::GAMEOVER); }, 1200));
    EXPECT_TRUE(alerts->Shown().empty()) << "no error is shown while playing";
    EXPECT_FALSE(Online()->IsLoggedIn()) << "the session is over; the score is dropped";
    // At least one, because the number of failed sign-in attempts during the game is not fixed.
    EXPECT_GE(Count("playfab_login_error"), 1);
    const int best = ScoreManager::GetHighScoreByMode(GameMode::Match3);
    EXPECT_GT(best, 0) << "the best score is kept";
    EXPECT_GE(CoinManager::Instance()->Coins(), coins);

    RunScript("tap LeaderboardButton\nwait 1\n");
    // The size is asserted because the next line reads the first alert. Unlike the game itself,
    // which stayed silent, asking for the leaderboard needs the network and so reports its
    // absence.
    ASSERT_EQ(alerts->Shown().size(), 1u) << "the leaderboard tells the player the network is not there";
    EXPECT_EQ(alerts->Shown()[0].title, "Oops");
    CloseDialogs();

    StartServer();
    // The test starts the sign-in itself, so it does not depend on when the game would next try.
    // Both the account and the local best must come through the break unchanged.
    Online()->Login();
    ASSERT_TRUE(StepUntil([this] { return Online()->IsLoggedIn(); }));
    EXPECT_EQ(Online()->PlayFabID, me);
    EXPECT_EQ(ScoreManager::GetHighScoreByMode(GameMode::Match3), best);
}

// The player's events as the server stored them: "name score" for each milestone, in order.
std::vector<std::string> StoredMilestones(const std::string& serverDb, const std::string& player) {
    std::vector<std::string> out;
    sqlite3* db = nullptr;
    // Opened read-only because the running server owns the file. SQLite usually hands back a
    // handle even when opening fails, so it is closed on that path too; closing a null handle does
    // nothing. A failure gives an empty list, which a polling caller takes as "not there yet".
    if (sqlite3_open_v2(serverDb.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return out;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT body FROM player_events WHERE player = ?1 AND name = 'milestone' ORDER BY seq",
                           -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, player.c_str(), -1, SQLITE_TRANSIENT);
        // Anything other than a row ends the loop, including a busy database, so a read can come
        // out short. A caller that polls simply asks again.
        while (sqlite3_step(st) == SQLITE_ROW) {
            // SQLite owns the column text and keeps it valid only until the next step or finalize,
            // so it is parsed into a separate value at once.
            const auto body = nlohmann::json::parse(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            // Only the score goes into the list. An event without one appears as "?", so it spoils
            // the comparison instead of vanishing from it.
            out.push_back(body.value("milestone_score", "?"));
        }
    }
    // The statement must go before the connection, since sqlite3_close refuses while a statement
    // is open. If preparing failed, the pointer is null and finalizing it does nothing.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

TEST_F(OnlineScenarioTest, AnalyticsLoggedWhileTheServerIsDownArriveOnceAfterARestartWhenItIsBack) {
    ToMainMenuSignedIn();
    const std::string me = Online()->PlayFabID;
    auto milestone = [](int i) {
        AnalyticsManager::Instance().LogEvent(EVT_NAME::milestone, {{EVT_PARAM_NAME::milestone_score, std::to_string(i)}});
    };
    // One event goes through while all is well. This proves the path to the server, so a later
    // failure points at the outage and not at the setup.
    milestone(0);
    ASSERT_TRUE(StepUntil([&] { return StoredMilestones(serverDir + "/server.db", me).size() == 1; }, 60 * 10))
        << "signed in, an event reaches the server";

    StopServer();
    // Forty events are more than the 25 that go in one batch, so the backlog needs several sends
    // and their order across batches is tested too.
    for (int i = 1; i <= 40; ++i) milestone(i);
    Seconds(20);  // sending fails and is tried again
    // The restart drops whatever was held in memory, so the events can arrive later only from the
    // stored queue. The plain ToMainMenu is used because there is no server to sign in to yet.
    RestartApp();
    ToMainMenu();
    Seconds(10);
    StartServer();
    Online()->Login();
    ASSERT_TRUE(StepUntil([this] { return Online()->IsLoggedIn(); }));
    std::vector<std::string> want;
    for (int i = 0; i <= 40; ++i) want.push_back(std::to_string(i));
    // Waits for at least as many as wanted, 41 with the first one, so that duplicates do not leave
    // the wait hanging. The exact comparison comes afterwards.
    ASSERT_TRUE(StepUntil([&] { return StoredMilestones(serverDir + "/server.db", me).size() >= want.size(); }, 60 * 120))
        << StoredMilestones(serverDir + "/server.db", me).size() << " arrived";
    // Time for a repeated batch to turn up, which the comparison would then reveal.
    Seconds(15);
    EXPECT_EQ(StoredMilestones(serverDir + "/server.db", me), want) << "each once, in the order logged";
}

TEST_F(OnlineScenarioTest, WithNoBackendTheGameStartsAtOnceAndTheLeaderboardShowsTheNetworkNotice) {
    PlayFabClient::Instance().Reset();
    RestartApp();
    ToMainMenu();
    EXPECT_LE(Time::realtimeSinceStartup(), 3.0) << "no wait for a backend that is not there";
    // With no backend the sign-in ends as failed. That differs from a backend that is merely slow,
    // where it stays in progress behind the menu.
    EXPECT_TRUE(Online()->IsLogInFailed());
    RunScript("tap LeaderboardButton\nwait 1\n");
    ASSERT_EQ(alerts->Shown().size(), 1u);
    EXPECT_EQ(alerts->Shown()[0].title, "Oops");
    EXPECT_EQ(Count("not_connectedto_internet"), 1);
}

// ---- games account (Google) -----------------------------------------------------------------

TEST_F(OnlineScenarioTest, AGoogleAccountIsLinkedOnceAndSignsInFromThenOn) {
    games->signInSucceeds = true;
    games->serverAuthCode = "code-ann";
    games->displayName = "Ann G";
    ToMainMenu();
    // Being signed in is not enough here: the device sign-in comes first and already makes that
    // true. The test also waits for the auth type to become Google.
    ASSERT_TRUE(StepUntil([this] { return PlayFabAuthService::AuthType() == Authtypes::Google && Online()->IsLoggedIn(); }));
    Settle();
    const std::string me = Online()->PlayFabID;
    EXPECT_EQ(PlayFabManager::NumOfGoogleLoginAttempts(), 0) << "a successful attempt is not counted";
    ASSERT_TRUE(Online()->AccountInfo);
    EXPECT_TRUE(Online()->AccountInfo->HasGoogleInfo) << "the account now carries the Google link";
    EXPECT_EQ(Online()->UserName, "Ann G");
    EXPECT_EQ(Prefs::GetInt("GoogleUSER_NAME"), 1);
    EXPECT_EQ(Count("user_name_updated user_name=Guest"), 1) << "the device sign-in named the new account first";

    // Later runs sign in with Google only, to the same account, and send no name again.
    games->serverAuthCode = "code-ann-2";
    RestartApp();
    ToMainMenu();
    ASSERT_TRUE(StepUntil([this] { return Online()->IsLoggedIn(); }));
    Settle();
    EXPECT_EQ(Online()->PlayFabID, me);
    // The count starts over with the restart, so 0 means that no name was sent in this run.
    EXPECT_EQ(Count("user_name_updated"), 0);
    const std::string log = server::testing::ReadFile(serverDir + "/server.log");
    // The inner search finds the first link request and the outer one looks for another behind it.
    // If there were none at all, npos + 1 wraps to 0 and the check would still pass; HasGoogleInfo
    // above is what proves that a link was made.
    EXPECT_EQ(log.find("LinkGoogleAccount", log.find("LinkGoogleAccount") + 1), std::string::npos) << "linked once";
}

TEST_F(OnlineScenarioTest, AGoogleAccountOfAnotherPlayerSignsInToThatPlayer) {
    // The first install links Google "g-bo".
    games->signInSucceeds = true;
    games->serverAuthCode = "code-bo";
    ToMainMenu();
    ASSERT_TRUE(StepUntil([this] { return PlayFabAuthService::AuthType() == Authtypes::Google && Online()->IsLoggedIn(); }));
    const std::string bo = Online()->PlayFabID;

    // A new install: its device makes a new account, whose link to "g-bo" is refused, so the
    // game signs in to the account the Google account belongs to.
    Shutdown();
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    // The sign-in service keeps static state that outlives the app within this process. Without
    // the reset the new install would still remember the earlier player.
    PlayFabAuthService::ResetForTests();
    Boot();
    RecordAnalytics();
    ToMainMenu();
    // The new device account may be signed in for a while, so the wait is for bo's id and not just
    // for any session.
    ASSERT_TRUE(StepUntil([&] { return Online()->IsLoggedIn() && Online()->PlayFabID == bo; }, 900));
    EXPECT_EQ(PlayFabAuthService::AuthType(), Authtypes::Google);
    EXPECT_NE(server::testing::ReadFile(serverDir + "/server.log").find("LinkGoogleAccount"), std::string::npos);
}

TEST_F(OnlineScenarioTest, AnUnlinkedPlayerIsAskedForGoogleAtMostTheConfiguredTimes) {
    const int max = static_cast<int>(GameConfigManager::Instance().RemoteConfig().MaxGoogleLoginAttempts);
    ASSERT_GT(max, 0);
    // Two runs more than the limit: with a limit of 3 there would be five runs and three requests.
    // The restarts between them show that the counter is kept from run to run.
    for (int run = 0; run < max + 2; ++run) {
        if (run > 0) RestartApp();
        ToMainMenuSignedIn();
    }
    EXPECT_EQ(games->authenticateCalls, max);
    EXPECT_EQ(PlayFabManager::NumOfGoogleLoginAttempts(), max);
    EXPECT_EQ(PlayFabAuthService::AuthType(), Authtypes::Silent) << "the device sign-in is what the player has";
}

TEST_F(OnlineScenarioTest, AGoogleSignInThatFailsForAGooglePlayerStillReachesTheMenu) {
    ToMainMenuSignedIn();
    // Marks the player as a Google player for the next run, without going through a real link.
    PlayFabAuthService::SetAuthType(Authtypes::Google);
    games->signInSucceeds = false;
    RestartApp();
    ToMainMenu();
    EXPECT_TRUE(Online()->IsLogInFailed()) << "a failed Google sign-in is a failed sign-in";
    // One call comes from the first run, when the player was still unlinked, and one from the run
    // after the restart.
    EXPECT_EQ(games->authenticateCalls, 2) << "a linked player has no limit on attempts";
}

// ---- what the game does while answers are slow or missing -------------------------------------

TEST_F(OnlineScenarioTest, TheLoadingScreenStopsWaitingForABackendThatNeverAnswers) {
    auto gated = std::make_shared<testing::GatedTransport>();
    // The gate goes in before the restart so that the very first sign-in request is already held
    // back.
    Services::SetHttp(gated);
    RestartApp();
    // Reaching the menu while the request is still held is the point of the test: the loading
    // screen must give up waiting without the sign-in being given up.
    ToMainMenu();
    EXPECT_EQ(Online()->playFabLoginState, PlayFabLoginState::INPROGRESS) << "the sign-in goes on behind the menu";
    EXPECT_GE(gated->Held(), 1u);
    gated->Release();
    ASSERT_TRUE(StepUntil([this] { return Online()->IsLoggedIn(); })) << "a late answer still signs in";
}

TEST_F(OnlineScenarioTest, AnswersForAClosedLeaderboardAreDropped) {
    Seed(5, [](int i) { return 500 - i; });
    ToMainMenuSignedIn();
    auto gated = std::make_shared<testing::GatedTransport>();
    // Installed after the sign-in, so the leaderboard request is the one thing held, as the count
    // of 1 below confirms.
    Services::SetHttp(gated);
    RunScript("tap LeaderboardButton\nframes 3\n");
    ASSERT_TRUE(Dialogs()->IsShowingDialog(DIALOGS::LOADING_CIRCLE));
    ASSERT_EQ(gated->Held(), 1u);
    RunScript("key back\nframes 2\nkey back\nframes 2\n");  // the circle, then the board
    EXPECT_EQ(Dialogs()->DialogCount(), 0);
    // The answer arrives when the dialog that asked for it is gone. Its handler must neither touch
    // the closed board nor open anything, and the session must be unharmed.
    gated->Release();
    Settle();
    EXPECT_EQ(Dialogs()->DialogCount(), 0) << "nothing opens or breaks for an answer nobody waits for";
    EXPECT_TRUE(Online()->IsLoggedIn());
}

TEST_F(OnlineScenarioTest, APushTokenIsRegisteredAfterSignInAndNoTokenRegistersNothing) {
    ToMainMenuSignedIn();
    EXPECT_EQ(server::testing::ReadFile(serverDir + "/server.log").find("AndroidDevicePushNotificationRegistration"),
              std::string::npos)
        << "no token on a desktop: nothing registers";
    // The token is a static member and stays set across the restart, so the next sign-in has a
    // token to register.
    PlayFabManager::PushToken = "push-token-1";
    Online()->RegisterForPush(PlayFabManager::PushToken);
    RestartApp();
    ToMainMenuSignedIn();
    const std::string log = server::testing::ReadFile(serverDir + "/server.log");
    const size_t first = log.find("AndroidDevicePushNotificationRegistration");
    ASSERT_NE(first, std::string::npos);
    // The search for the status starts at the registration entry, so a success logged for an
    // earlier request does not count.
    EXPECT_NE(log.find("200", first), std::string::npos);
}

TEST_F(OnlineScenarioTest, TheCommandLineNamesTheBackend) {
    const std::string log = serverDir + "/game.log";
    const std::string script = serverDir + "/consent.txt";
    // The temporary stream closes at the end of this statement, so the script is fully written
    // before the game process reads it.
    std::ofstream(script) << "tap AcceptButton\nwait 2\n";
    auto [code, out] = server::testing::RunToEnd(
        {TESSERA_BINARY, "--headless", "--script", script, "--data-dir", serverDir + "/game-data", "--backend", BaseUrl(),
         "--title-id", kTitleId},
        log);
    EXPECT_EQ(code, 0) << out;
    EXPECT_NE(out.find("signed in as"), std::string::npos) << out;
    // The address has a scheme the game does not accept. It must still run its 60 frames, exit
    // with 0 and say that it plays offline.
    auto [badCode, badOut] = server::testing::RunToEnd(
        {TESSERA_BINARY, "--headless", "--frames", "60", "--data-dir", serverDir + "/game-data", "--backend", "ftp://x"}, log);
    EXPECT_EQ(badCode, 0) << "a bad address plays offline";
    EXPECT_NE(badOut.find("playing offline"), std::string::npos) << badOut;
}

}  // namespace
}  // namespace tessera
