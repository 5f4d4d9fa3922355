// The game's online play against a real tessera-server: signing in, names, scores, the
// leaderboard views, prizes, and what happens when the server goes away or is not there.
#include <gtest/gtest.h>

#include "config/game_config_manager.h"
#include "economy/coin_manager.h"
#include "platform/time.h"
#include "game/game_manager.h"
#include "online/online_fixture.h"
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

class OnlineScenarioTest : public OnlineScenario {
protected:
    DialogManager* Dialogs() const { return DialogManager::Instance(); }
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
        StepUntil([dialog] {
            LeaderboardContainer* c = dialog->Selected();
            return c && !c->requestGoingOn && !c->RankUpRunning() && !c->Describe().empty();
        });
        return dialog;
    }
    void CloseDialogs() {
        while (Dialogs()->DialogCount() > 0) {
            Object* top = Dialogs()->PushedDialogDatas().back().dialogObject.get();
            if (auto* d = top ? top->GetComponent<BaseDialog>() : nullptr) d->OnClose();
            else Dialogs()->PopDialog(Dialogs()->PushedDialogDatas().back());
        }
        Settle(5);
    }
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
    ASSERT_TRUE(board->nameEntryWidget) << "a guest is asked for a name";
    auto* field = board->nameEntryWidget->GetComponentInChildren<UIInputField>();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->Text(), "Guest");
    field->SetText("Marta");
    RunScript("tap SubmitNameButton\n");
    ASSERT_TRUE(StepUntil([&] { return Online()->UserName == "Marta"; }));
    EXPECT_FALSE(board->nameEntryWidget) << "the widget goes once the name is taken";
    EXPECT_EQ(Count("user_name_updated user_name=Marta"), 1);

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
    RunScript(std::string("mode Match3\nwait 3\n") + kNoMovesLeft + "wait 3.2\n");
    ASSERT_EQ(GameManager::Instance()->GetGameState(), GameState::PreOutOfMovesWaitForRevive);
    Settle();
    const int first = ScoreManager::Instance()->Score;
    ASSERT_GT(first, 0);
    auto stats = ServerStats(me);
    EXPECT_EQ(stats["Match3_DAILY"], first);
    EXPECT_EQ(stats["Match3_WEEKLY"], first);
    EXPECT_EQ(stats["Match3_ALL_TIME"], first);
    EXPECT_EQ(stats.count("MatchLine_DAILY"), 0u) << "the other mode's boards are not touched";
    EXPECT_EQ(Count("playfab_score_update_success"), 1);

    RunScript(std::string("wait 2.1\nrevive accept\nwait 0.8\n") + kNoMovesLeft + "wait 3.2\n");
    Settle();
    const int second = ScoreManager::Instance()->Score;
    ASSERT_GT(second, first);
    stats = ServerStats(me);
    EXPECT_EQ(stats["Match3_DAILY"], second);
    EXPECT_EQ(stats["Match3_WEEKLY"], second);
    EXPECT_EQ(stats["Match3_ALL_TIME"], second);
    EXPECT_EQ(Count("playfab_score_update_success"), 2);
}

TEST_F(OnlineScenarioTest, TheListShowsTheTopThreeADividerAndThePlayersNeighboursOrTheTopTwenty) {
    // Seeded players score 100000, 99900, ... so the player's place is set by its score.
    Seed(300, [](int i) { return 100000 - 100 * i; });
    ToMainMenuSignedIn();
    Online()->SubmitScore(GameMode::MatchLine, 100000 - 100 * 249 + 50);  // between the 249th and the 250th seed
    Settle();

    LeaderboardDialog* dialog = OpenLeaderboard();
    ASSERT_NE(dialog, nullptr);
    std::vector<std::string> expected = {"1", "2", "3", "..."};
    for (int r = 246; r <= 254; ++r) expected.push_back(std::to_string(r) + (r == 250 ? "*" : ""));
    EXPECT_EQ(dialog->Selected()->Describe(), expected);
    ASSERT_TRUE(dialog->Selected()->userRow->data);
    EXPECT_EQ(dialog->Selected()->userRow->data->rank, 250) << "the pinned row";
    EXPECT_TRUE(dialog->Selected()->userRow->data->currentUser);
    EXPECT_EQ(Dialogs()->IsShowingDialog(DIALOGS::LOADING_CIRCLE), false);
    EXPECT_TRUE(dialog->Selected()->nextResetTimer->GetObject()->ActiveSelf()) << "a daily board counts down";
    CloseDialogs();

    Online()->SubmitScore(GameMode::MatchLine, 100000 - 100 * 14 + 50);  // 15th
    Settle();
    dialog = OpenLeaderboard();
    ASSERT_NE(dialog, nullptr);
    expected.clear();
    for (int r = 1; r <= 20; ++r) expected.push_back(std::to_string(r) + (r == 15 ? "*" : ""));
    EXPECT_EQ(dialog->Selected()->Describe(), expected);

    // Another tab fetches its own board once; going back only scrolls.
    int fetches = Count("leaderboard_tab");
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
    Online()->SubmitScore(GameMode::Match3, 3000 - 100 * 11 + 50);  // 12th
    Settle();
    RunScript("mode Match3\nwait 3\n");  // a game of the mode looks up its ranks
    ASSERT_EQ(Online()->GetPreviousRank(daily), 12);

    // The player now beats the eighth seed's neighbour: 9th.
    Online()->SubmitScore(GameMode::Match3, 3000 - 100 * 8 + 50);
    Settle();
    const int64_t coinsBefore = CoinManager::Instance()->Coins();
    RunScript(std::string(kNoMovesLeft) + "wait 3.2\nwait 2.1\nrevive decline\n");
    ASSERT_TRUE(StepUntil([this] { return Dialogs()->IsShowingDialog(DIALOGS::LEADERBOARD_GAMEOVER); }, 1200))
        << "the game-over screen opens the board for a rank-up";
    Frames(1);
    auto* dialog = OpenDialog<LeaderboardDialogGameOver>(DIALOGS::LEADERBOARD_GAMEOVER);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->rankUpCheer->ActiveSelf());
    EXPECT_TRUE(dialog->match3.panel->ActiveSelf());
    EXPECT_FALSE(dialog->matchLine.panel->ActiveSelf());

    LeaderboardContainer* board = dialog->Selected();
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(board->GetLbName(), daily);
    std::vector<int> shown;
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
    Settle(60);
    for (Object* child : board->contentParent->Children()) {
        auto* row = child->GetComponent<LeaderboardEntry>();
        ASSERT_TRUE(row && row->visual);
        EXPECT_EQ(row->visual->LocalPosition().y, 0.0f) << "row " << row->data->rank << " is drawn where it stands";
        EXPECT_FLOAT_EQ(row->visual->LocalScale().x, 1.0f) << "row " << row->data->rank;
    }
    EXPECT_EQ(Online()->GetPreviousRank(daily), 9);

    Settle(120);
    const int32_t reward = GameConfigManager::Instance().RemoteConfig().LeaderboardRankUpReward.qty;
    EXPECT_EQ(CoinManager::Instance()->Coins() - coinsBefore, reward);
    EXPECT_EQ(Count("lb_rank_up lb_selected_tab=Match3_DAILY"), 1);
}

TEST_F(OnlineScenarioTest, APrizeFromTheServerIsGrantedOnceAtTheNextSignIn) {
    ToMainMenuSignedIn();
    const std::string me = Online()->PlayFabID;
    ServerSetStat(me, "COINS", 120);
    ServerSetStat(me, "COINS_2X", 5);
    std::vector<Reward> shown;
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
    EXPECT_EQ(stats["COINS"], 0) << "claimed";
    EXPECT_EQ(stats["COINS_2X"], 5) << "never claimed";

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
    Prefs::SetInt(ScoreManager::kMatchLineHighScoreKey, 900);
    RestartApp();
    ToMainMenuSignedIn();
    auto stats = ServerStats(me);
    EXPECT_EQ(stats["MatchLine_ALL_TIME"], 900);
    EXPECT_EQ(stats["MatchLine_DAILY"], 700);
    EXPECT_EQ(stats["MatchLine_WEEKLY"], 700);
    EXPECT_EQ(stats.count("Match3_ALL_TIME"), 0u);
}

TEST_F(OnlineScenarioTest, AServerThatGoesAwayLeavesTheGamePlayingOfflineAndItSignsInAgainLater) {
    ToMainMenuSignedIn();
    const std::string me = Online()->PlayFabID;
    StopServer();
    const int64_t coins = CoinManager::Instance()->Coins();

    RunScript(std::string("mode Match3\nwait 3\n") + kNoMovesLeft + "wait 3.2\nwait 2.1\nrevive decline\n");
    ASSERT_TRUE(StepUntil([this] { return OnScreen(SCREENS::GAMEOVER); }, 1200));
    EXPECT_TRUE(alerts->Shown().empty()) << "no error is shown while playing";
    EXPECT_FALSE(Online()->IsLoggedIn()) << "the session is over; the score is dropped";
    EXPECT_GE(Count("playfab_login_error"), 1);
    const int best = ScoreManager::GetHighScoreByMode(GameMode::Match3);
    EXPECT_GT(best, 0) << "the best score is kept";
    EXPECT_GE(CoinManager::Instance()->Coins(), coins);

    RunScript("tap LeaderboardButton\nwait 1\n");
    ASSERT_EQ(alerts->Shown().size(), 1u) << "the leaderboard tells the player the network is not there";
    EXPECT_EQ(alerts->Shown()[0].title, "Oops");
    CloseDialogs();

    StartServer();
    Online()->Login();
    ASSERT_TRUE(StepUntil([this] { return Online()->IsLoggedIn(); }));
    EXPECT_EQ(Online()->PlayFabID, me);
    EXPECT_EQ(ScoreManager::GetHighScoreByMode(GameMode::Match3), best);
}

TEST_F(OnlineScenarioTest, WithNoBackendTheGameStartsAtOnceAndTheLeaderboardShowsTheNetworkNotice) {
    PlayFabClient::Instance().Reset();
    RestartApp();
    ToMainMenu();
    EXPECT_LE(Time::realtimeSinceStartup(), 3.0) << "no wait for a backend that is not there";
    EXPECT_TRUE(Online()->IsLogInFailed());
    RunScript("tap LeaderboardButton\nwait 1\n");
    ASSERT_EQ(alerts->Shown().size(), 1u);
    EXPECT_EQ(alerts->Shown()[0].title, "Oops");
    EXPECT_EQ(Count("not_connectedto_internet"), 1);
}

}  // namespace
}  // namespace tessera
