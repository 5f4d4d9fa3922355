// The game-over screen after a real game: what it shows, the doubling offer (only with coins
// earned and a video ready), play again and home.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/fake_rewarded_videos.h"
#include "support/wired_stand_ins.h"
#include "game/ad_events.h"
#include "shell/ingame/game_over_screen.h"
#include "platform/storage/prefs.h"
#include "play/score_manager.h"
#include "shell/ingame/ingame_fixture.h"

namespace tessera {
namespace {

using testing::InGameTest;

class GameOverScreenTest : public InGameTest {
protected:
    // A game with `coinsEarned` and `pieces` single squares placed that has just ended (no
    // revive on offer).
    void EndGameWith(int32_t coinsEarned, const std::string& mode = "MatchLine", int pieces = 1) {
        UseConfig([](RemoteConfig& r) { r.MaxReviveCount = 0; });
        StartGame(mode);
        std::string script = "deal 0:0:1 0:0:2 0:0:3\n";
        // Pieces go to 1, 4 and 7, three apart, so the single squares never touch. The deal fills
        // three slots, so pieces can be at most 3.
        for (int i = 0; i < pieces; ++i) script += "drag slot " + std::to_string(i) + " to cell " + std::to_string(1 + 3 * i) + " 1\n";
        RunScript(script + "wait 0.3\n");
        // Adds the difference and not the amount, since the moves may have earned coins already:
        // with 2 there and 7 wanted it adds 5.
        Game()->AddCoinsCollected(coinsEarned - Game()->CoinsCollected());
        Game()->PlayerController_PlayerDied();
        // A failed ASSERT leaves only this helper and not the test that called it, which is why
        // tests check Screen_() for null again before they use it.
        ASSERT_TRUE(RunUntilGameOverScreen());
    }
    GameOverScreen* Screen_() const {
        auto all = Scene::Current().FindAll<GameOverScreen>(false);
        return all.empty() ? nullptr : all.front();
    }
    static std::string Text(const std::string& name) {
        Object* o = UI(name);
        UILabel* label = o ? o->GetComponent<UILabel>() : nullptr;
        // Makes a missing label differ from one whose text is empty, and spares callers a null
        // check.
        return label ? label->text : "<none>";
    }
};

TEST_F(GameOverScreenTest, ShowsTheScoreTheBestAndTheCoinsEarned) {
    EndGameWith(7);
    EXPECT_EQ(Text("ScoreText"), "1");
    EXPECT_EQ(Text("CoinsEarnedText"), "+7");
    EXPECT_EQ(Text("BestText"), "Best 1");
    EXPECT_EQ(UI("NewHighScoreBadge"), nullptr) << "a first game has no old best to beat";
    ASSERT_NE(Screen_(), nullptr);
    EXPECT_EQ(Screen_()->userCurrRank, -1) << "no backend answers the rank check";
    ASSERT_TRUE(CoinManager::CoinsWalletPosition.has_value());
    EXPECT_GT(CoinManager::CoinsWalletPosition->x, 5) << "coins fly to this screen's counter";
}

TEST_F(GameOverScreenTest, TheDoublingOfferNeedsCoinsEarnedAndAReadyVideo) {
    struct Case {
        int32_t earned;
        bool videoReady;
        std::optional<int32_t> offered;  // the reward's amount when the offer shows
    };
    // The offer is twice the coins earned, 2 x 12 = 24. The other two rows each lack one of the
    // conditions, so neither is enough alone.
    const std::vector<Case> cases = {{0, true, std::nullopt}, {12, true, 24}, {12, false, std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.earned) + (c.videoReady ? " with a video" : " without a video"));
        // Each row starts from a fresh game, so the screen and offer of the row before cannot show
        // through.
        Restart();
        std::vector<std::pair<REWARDED_ADS, std::optional<Reward>>> shown;
        std::vector<std::pair<Reward, std::string>> granted;
        testing::WalletStandIn wallet;
        wallet.passOn = false;
        wallet.onReward = [&](const Reward& r, const std::string& source) {
            if (source == "gameover_2x") granted.emplace_back(r, source);  // not the new best of a replay
        };
        testing::FakeRewardedVideos videos;
        videos.Install();
        videos.ready = [&] { return c.videoReady; };
        videos.show = [&](REWARDED_ADS p, std::optional<Reward> r) {
            shown.emplace_back(p, r);
            // Completion is raised from within show, so the reward is granted during the tap and
            // no further wait for a video is needed.
            AdEvents::OnRewardedVideoComplete.Raise(p, r);  // watched to the end
        };
        EndGameWith(c.earned);
        // Rows without an offer wait for the entry too; a missing button would prove nothing
        // before that point.
        ASSERT_TRUE(RunUntil([this] { return Screen_() && Screen_()->EntryAnimationDone(); }, 2));
        Frames(1);
        Object* button = UI("DoubleCoinsButton");
        ASSERT_EQ(button != nullptr, c.offered.has_value());
        if (!c.offered) {
            EXPECT_TRUE(shown.empty());
            continue;
        }
        EXPECT_EQ(Text("Amount"), "+" + std::to_string(*c.offered));
        RunScript("tap DoubleCoinsButton\nwait 0.1\n");
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].first, REWARDED_ADS::GAMEOVER_2X);
        // The video is handed the same reward that the wallet receives afterwards, so the amount
        // shown, asked for and paid agree.
        EXPECT_EQ(shown[0].second, Reward(RewardType::COINS, *c.offered));
        ASSERT_EQ(granted.size(), 1u);
        EXPECT_EQ(granted[0].first, Reward(RewardType::COINS, *c.offered));
        EXPECT_EQ(granted[0].second, "gameover_2x");
        EXPECT_EQ(UI("DoubleCoinsButton"), nullptr) << "paid once, then gone";
        // A second completion for the same placement, after the offer has been used, must not pay
        // again.
        AdEvents::OnRewardedVideoComplete.Raise(REWARDED_ADS::GAMEOVER_2X, std::nullopt);
        EXPECT_EQ(granted.size(), 1u);
    }
}

TEST_F(GameOverScreenTest, TheDoublingOfferIsTwiceTheCoinsShownEvenWhenTheCountMovesDuringTheEntry) {
    testing::FakeRewardedVideos videos;
    videos.Install();
    videos.ready = [] { return true; };
    EndGameWith(5);
    ASSERT_NE(Screen_(), nullptr);
    // The entry has to be still running here, or the change of the count below would come too late
    // to test anything.
    ASSERT_FALSE(Screen_()->EntryAnimationDone());
    EXPECT_EQ(Text("CoinsEarnedText"), "+5");
    Game()->AddCoinsCollected(9 - Game()->CoinsCollected());  // the controller's count moves on meanwhile
    ASSERT_TRUE(RunUntil([this] { return Screen_() && Screen_()->EntryAnimationDone(); }, 2));
    Frames(1);
    EXPECT_EQ(Text("CoinsEarnedText"), "+5");
    ASSERT_TRUE(Screen_()->doublingReward.has_value());
    // Twice the 5 on the label. An offer worked out from the controller's count after the entry
    // would be 2 x 9 = 18.
    EXPECT_EQ(Screen_()->doublingReward->qty, 10);
}

TEST_F(GameOverScreenTest, PlayAgainStartsTheSameModeAndHomeShowsTheMenu) {
    EndGameWith(0);
    // At once: the ended game's board clearing must not take the new game's board with it.
    RunScript("tap RetryButton\nwait 3\n");
    EXPECT_EQ(Game()->GetGameState(), GameState::Playing);
    ASSERT_FALSE(Game()->gridUnitList().empty());
    EXPECT_NE(Game()->GetGridUnit(0, 0), nullptr) << "the new board is there";
    EXPECT_EQ(Bar()->Holders().size(), 3u) << "and so are the new pieces";
    EXPECT_EQ(Game()->CurrGameMode(), GameMode::MatchLine);
    EXPECT_EQ(Screen(), SCREENS::INGAME);
    // The ended game had placed a piece and scored, so a zero shows that the retry began a new
    // count.
    EXPECT_EQ(ScoreManager::Instance()->Score, 0);

    // Ends the retried game directly, since EndGameWith would start another one and leave the
    // retry untested.
    Game()->PlayerController_PlayerDied();
    ASSERT_TRUE(RunUntilGameOverScreen());
    RunScript("tap HomeButton\nwait 0.3\n");
    EXPECT_EQ(Screen(), SCREENS::MAINMENU);
}

// The screen is kept from one game over to the next: the second shows its own game only.
TEST_F(GameOverScreenTest, ASecondGameOverShowsItsOwnGameAndNothingOfTheFirst) {
    testing::FakeRewardedVideos videos;
    videos.Install();
    videos.ready = [] { return true; };
    videos.show = [](REWARDED_ADS p, std::optional<Reward> r) { AdEvents::OnRewardedVideoComplete.Raise(p, r); };
    std::vector<Reward> doubled;
    testing::WalletStandIn wallet;
    wallet.passOn = false;
    wallet.onReward = [&](const Reward& r, const std::string& source) {
        if (source == "gameover_2x") doubled.push_back(r);
    };
    // Stored before the game starts, so that there is an old best to beat. One square scores 1, as
    // the first test shows, so the first game places two to get above it.
    Prefs::SetInt(ScoreManager::kMatchLineHighScoreKey, 1);

    // The first: a new best, its doubling watched.
    EndGameWith(12, "MatchLine", 2);
    ASSERT_TRUE(RunUntil([this] { return Screen_() && Screen_()->EntryAnimationDone(); }, 2));
    Frames(1);
    // Held for the comparison after the second game: the same object must come back, so everything
    // it showed has to be reset and not merely built anew.
    Ref<GameOverScreen> first = Screen_();
    EXPECT_NE(UI("NewHighScoreBadge"), nullptr);
    EXPECT_EQ(Text("ModeName"), "Lines");
    RunScript("tap DoubleCoinsButton\nwait 0.1\n");
    ASSERT_EQ(doubled.size(), 1u);
    EXPECT_EQ(UI("DoubleCoinsButton"), nullptr);

    // The second: another mode, no new best, fewer coins.
    EndGameWith(5, "Match3", 1);
    ASSERT_NE(Screen_(), nullptr);
    EXPECT_EQ(Screen_(), first.get()) << "the same screen, shown again";
    // This and the checks down to the wait below hold only while the entry is running, so they
    // come straight after EndGameWith.
    EXPECT_FALSE(Screen_()->EntryAnimationDone()) << "its entry plays again";
    EXPECT_FALSE(Screen_()->doublingReward.has_value()) << "no offer before the entry has played";
    EXPECT_EQ(UI("DoubleCoinsButton"), nullptr);
    EXPECT_LT(Screen_()->parts().card->LocalScale().x, 1.0f) << "the card grows in again";
    EXPECT_EQ(Text("ScoreText"), "1");
    EXPECT_EQ(Text("CoinsEarnedText"), "+5");
    EXPECT_EQ(Text("ModeName"), "Colours");
    EXPECT_EQ(UI("NewHighScoreBadge"), nullptr);
    // The best is kept for each mode: the first game scored more than 1, but as MatchLine, and
    // does not count here. With no earlier Match3 best there is no badge either.
    EXPECT_EQ(Text("BestText"), "Best 1");
    ASSERT_TRUE(RunUntil([this] { return Screen_()->EntryAnimationDone(); }, 2));
    Frames(1);
    EXPECT_FLOAT_EQ(Screen_()->parts().card->LocalScale().x, 1.0f);
    ASSERT_NE(UI("DoubleCoinsButton"), nullptr) << "offered again: the first game's doubling was the first's";
    // 2 x 5 = 10, from this game's coins; 24 would be the first game's offer left standing.
    EXPECT_EQ(Text("Amount"), "+10");
    RunScript("tap DoubleCoinsButton\nwait 0.1\n");
    ASSERT_EQ(doubled.size(), 2u);
    // The second payment carries this game's amount; the first one stays in the list at index 0.
    EXPECT_EQ(doubled[1], Reward(RewardType::COINS, 10));
}

}  // namespace
}  // namespace tessera
