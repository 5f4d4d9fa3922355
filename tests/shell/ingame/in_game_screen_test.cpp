// The in-game HUD in real games: the rotate button by mode and bar refill, the hint line, the
// score display and where points and coins fly, the power-up panel's place, and the new-high-score
// reward that comes once per game.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/analytics_recorder.h"
#include "support/wired_stand_ins.h"
#include "platform/storage/prefs.h"
#include "shell/ingame/in_game_screen.h"
#include "play/score_manager.h"
#include "shell/ingame/ingame_fixture.h"
#include "shell/ingame/ingame_look.h"
#include "supply/rotation_holder.h"
#include "economy/coin_manager.h"

namespace tessera {
namespace {

using testing::InGameTest;

std::string LabelText(Object* o) {
    UILabel* label = o ? o->GetComponent<UILabel>() : nullptr;
    return label ? label->text : "<none>";
}

TEST_F(InGameTest, TheRotateButtonIsHiddenInMatch3AndShownAfterEveryRefillInMatchLine) {
    for (GameMode mode : {GameMode::MatchLine, GameMode::Match3}) {
        SCOPED_TRACE(EnumName(mode));
        Restart();
        StartGame(EnumName(mode));
        const bool matchLine = mode == GameMode::MatchLine;
        EXPECT_EQ(UI("RotationHolder") != nullptr, matchLine) << "after the first fill";
        EXPECT_EQ(UI("RotateButton") != nullptr, matchLine);
        // The holder is hidden by hand so that the next check proves the refill showed it again.
        // Left visible after the first fill, it would pass that check even if the refill did
        // nothing.
        if (matchLine) UI("RotationHolder")->SetActive(false);
        RunScript("deal 0:0:1 0:0:2 0:0:3\n");  // a complete fill of the bar
        EXPECT_EQ(UI("RotationHolder") != nullptr, matchLine);
        if (!matchLine) {
            // UI() returns null for a hidden object too, so the checks above cannot tell a hidden
            // holder from an absent one. This search of the scene shows that no holder exists.
            EXPECT_TRUE(Scene::Current().FindAll<RotationHolder>(true).empty()) << "Match3 has no button at all";
        }
    }
}

TEST_F(InGameTest, TheBestScoreOfTheModeShowsFromTheStartOfAGame) {
    // The two modes store different bests, so a screen that read the wrong key would show 5
    // instead of 37.
    Prefs::SetInt(ScoreManager::HighScoreKey(GameMode::MatchLine), 37);
    Prefs::SetInt(ScoreManager::HighScoreKey(GameMode::Match3), 5);
    StartGame("MatchLine");
    EXPECT_EQ(LabelText(UI("HighScoreText")), "37");
    RunScript("tap PauseButton\nframes 2\ntap RestartButton\nwait 2.5\n");
    EXPECT_EQ(LabelText(UI("HighScoreText")), "37") << "a restarted game's fresh screen too";
}

TEST_F(InGameTest, TheHintNamesTheModeAndGoesAtTheFirstClear) {
    struct Case {
        GameMode mode;
        const char* hint;
        const char* board;  // row 0 ready for one square to complete a clear at (0, 9)
    };
    // The MatchLine row has squares in columns 0 to 8, so one more at column 9 fills it. The
    // Match3 row has two squares of colour 1 at columns 6 and 7, so a third of that colour at
    // column 8 makes a group of three.
    const std::vector<Case> cases = {
        {GameMode::MatchLine, "Fill a row or a column to clear it", "111111111."},
        {GameMode::Match3, "Group three or more squares of a colour", "......11.."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(EnumName(c.mode));
        Restart();
        StartGame(EnumName(c.mode));
        EXPECT_EQ(LabelText(UI("TopHint")), c.hint);
        EXPECT_EQ(InGameScreen::HintText(c.mode), c.hint);
        std::string board = std::string("board ") + c.board;
        // The board command is given all ten rows; the nine below row 0 are empty, so the single
        // drop is the only thing that can cause a clear.
        for (int r = 1; r < 10; ++r) board += " ..........";
        RunScript(board + "\ndeal 0:0:1 0:0:1 0:0:1\ndrag slot 0 to cell 0 " + (c.mode == GameMode::MatchLine ? "9" : "8") +
                  "\nwait 0.5\n");
        // This must hold before the hint is looked at: if the drop had cleared nothing, the next
        // check would say nothing about the first clear.
        ASSERT_GE(Game()->NumOfpentominoClearTriggerCount(), 1) << "the drop cleared";
        EXPECT_EQ(UI("TopHint"), nullptr);
    }
}

TEST_F(InGameTest, TheScoreCountsUpAndPointsAndCoinsFlyToTheHud) {
    StartGame("MatchLine");
    RunScript("deal 0:0:1 0:0:2 0:0:3\ndrag slot 0 to cell 1 1\ndrag slot 1 to cell 5 5\nwait 1\n");
    ScoreManager* score = ScoreManager::Instance();
    // A score above 0 keeps the label comparison from passing on a display that still shows its
    // initial "0". The script's last wait gives the display time to finish counting.
    ASSERT_GT(score->Score, 0);
    EXPECT_EQ(LabelText(UI("ScoreText")), std::to_string(score->Score));

    // The score text is above the board's top edge, the coin panel to the right of it.
    const float boardTop = Game()->GetGridUnitPositionByIndex(0, 0).y;
    // World y grows upwards, so a larger y than that of cell (0, 0), in the top row, means above
    // the board.
    EXPECT_GT(score->scorePosition.y, boardTop);
    EXPECT_NEAR(score->scorePosition.x, 0, 0.5f);
    ASSERT_TRUE(CoinManager::CoinsWalletPosition.has_value());
    EXPECT_GT(CoinManager::CoinsWalletPosition->y, boardTop);
    EXPECT_GT(CoinManager::CoinsWalletPosition->x, 5);
}

TEST_F(InGameTest, ThePowerUpPanelSitsOnTheBarsPowerUpSlot) {
    StartGame("Match3");
    Object* panel = UI("PowerUpsWidget");
    ASSERT_NE(panel, nullptr);
    // The panel is a UI element and the slot an object in the scene, so the panel's place is
    // turned into world coordinates before the two are compared.
    std::optional<Vec3> at = UIElementWorldPosition(panel);
    ASSERT_TRUE(at.has_value());
    const Vec3 slot = Bar()->defaultPowerupHolderPosition->Position();
    EXPECT_NEAR(at->x, slot.x, 0.05f);
    EXPECT_NEAR(at->y, slot.y, 0.05f);
}

TEST_F(InGameTest, ANewHighScoreIsRewardedOncePerGame) {
    // Each single square dropped here scores 1 point. The first drop reaches 1, below the stored
    // best; the second reaches 2, and equalling the best is already enough for the reward.
    Prefs::SetInt(ScoreManager::kMatchLineHighScoreKey, 2);
    std::vector<testing::LoggedParams> logged;
    testing::WalletStandIn wallet;
    const auto& grants = wallet.rewards;
    // The callback writes into logged, which is declared earlier and therefore outlives the
    // recorder.
    testing::AnalyticsRecorder recorder([&](const std::string& event, const testing::LoggedParams& params) {
        if (event == "new_high_score") logged.push_back(params);
    });
    StartGame("MatchLine");
    EXPECT_EQ(UI("NewHighScoreBadge"), nullptr);
    EXPECT_NE(UI("HighScoreText"), nullptr);

    RunScript("deal 0:0:1 0:0:2 0:0:3\ndrag slot 0 to cell 1 1\n");
    EXPECT_EQ(grants.size(), 0u) << "1 point does not beat 2";
    RunScript("drag slot 1 to cell 5 5\nwait 0.2\n");
    ASSERT_EQ(grants.size(), 1u);
    EXPECT_EQ(grants[0].reward, GameConfigManager::Instance().RemoteConfig().NewHighScoreReward);
    EXPECT_EQ(grants[0].source, "new_highscore_reward");
    EXPECT_FLOAT_EQ(grants[0].delay, 0.5f);
    // The coins count towards the game's total as soon as the grant is recorded; the delay is
    // checked as a value, not waited for.
    EXPECT_EQ(Game()->CoinsCollected(), grants[0].reward.qty);
    EXPECT_TRUE(Game()->NewHighScoreReached());
    EXPECT_NE(UI("NewHighScoreBadge"), nullptr);
    EXPECT_EQ(UI("HighScoreText"), nullptr) << "the badge takes the best score's place";

    // Passing the old best again and again grants nothing more.
    RunScript("drag slot 2 to cell 8 8\nwait 0.5\ndeal 0:0:1 0:0:2 0:0:3\ndrag slot 0 to cell 3 3\nwait 1\n");
    EXPECT_EQ(grants.size(), 1u);
    // Comparing the whole list checks the count and the content together: one event, carrying the
    // score at the moment the best was reached (2), although the score has since risen to 4.
    EXPECT_EQ(logged, (std::vector<testing::LoggedParams>{{{"game_mode", "MatchLine"}, {"game_score", "2"}}}));

    // The next game may earn it again.
    RunScript("tap PauseButton\nwait 0.3\ntap RestartButton\nwait 2.5\n");
    EXPECT_EQ(UI("NewHighScoreBadge"), nullptr);
    // The first game ended on 4 points, so this one needs four single squares: three from the
    // first deal and one from the second.
    RunScript("deal 0:0:1 0:0:2 0:0:3\ndrag slot 0 to cell 1 1\ndrag slot 1 to cell 5 5\ndrag slot 2 to cell 8 8\n"
              "wait 0.5\ndeal 0:0:1 0:0:2 0:0:3\ndrag slot 0 to cell 3 3\nwait 0.2\n");
    EXPECT_EQ(grants.size(), 2u) << "the stored best is 4 now; reaching it again counts";
}

// The screen stays from one game to the next: the next game of the mode finds it as a fresh
// screen would be, and a game of the other mode gets one of its own.
TEST_F(InGameTest, TheNextGameFindsTheKeptScreenAsFreshAndTheOtherModeBuildsItsOwn) {
    // With no revives allowed, PlayerController_PlayerDied leads to the game-over screen without a
    // revive dialog in between. The config applies to games started afterwards, so it is set
    // before StartGame.
    UseConfig([](RemoteConfig& r) { r.MaxReviveCount = 0; });
    Prefs::SetInt(ScoreManager::kMatchLineHighScoreKey, 2);
    StartGame("MatchLine");
    // A Ref turns false once its object is destroyed. The end of the test relies on that to see
    // the screen go, where a raw pointer would be left dangling.
    Ref<Object> screen = UI("InGameScreen");
    ASSERT_TRUE(screen);
    const Vec3 scoreAt = ScoreManager::Instance()->scorePosition;
    const Vec3 walletAt = CoinManager::CoinsWalletPosition.value_or(Vec3{});
    ASSERT_NE(UI("RotationHolder"), nullptr);

    // A clear and a new best: the hint goes, the badge comes; the game then ends mid-way.
    std::string board = "board 111111111.";
    for (int r = 1; r < 10; ++r) board += " ..........";
    RunScript(board + "\ndeal 0:0:1 0:0:2 0:0:3\ndrag slot 0 to cell 0 9\nwait 0.5\ndrag slot 1 to cell 5 5\nwait 0.5\n");
    ASSERT_NE(UI("NewHighScoreBadge"), nullptr);
    ASSERT_EQ(UI("TopHint"), nullptr);
    Game()->PlayerController_PlayerDied();
    ASSERT_TRUE(RunUntilGameOverScreen());
    // The best is read, not written as a number, because it includes whatever the cleared row
    // scored.
    const int32_t best = ScoreManager::Instance()->HighScore;
    ASSERT_GT(best, 2);
    EXPECT_TRUE(screen) << "kept while the game-over screen shows";

    StartGame("MatchLine");
    EXPECT_EQ(UI("InGameScreen"), screen.get()) << "the same screen";
    EXPECT_EQ(LabelText(UI("TopHint")), InGameScreen::HintText(GameMode::MatchLine));
    EXPECT_EQ(UI("NewHighScoreBadge"), nullptr);
    EXPECT_EQ(LabelText(UI("HighScoreText")), std::to_string(best));
    EXPECT_EQ(LabelText(UI("ScoreText")), "0");
    EXPECT_NE(UI("PauseButton"), nullptr);
    EXPECT_NE(UI("RotationHolder"), nullptr) << "shown again after the new game's first fill";
    EXPECT_EQ(UI("TurnNotice"), nullptr);
    const Vec3 scoreNow = ScoreManager::Instance()->scorePosition;
    EXPECT_NEAR(scoreNow.y, scoreAt.y, 0.01f) << "read with the top bar at rest, as on a fresh screen";
    ASSERT_TRUE(CoinManager::CoinsWalletPosition.has_value());
    EXPECT_NEAR(CoinManager::CoinsWalletPosition->y, walletAt.y, 0.01f);
    // The badge is hidden now, so UI() cannot find it; the search goes through the kept screen
    // instead.
    Object* badge = screen->FindDeep("NewHighScoreBadge");
    ASSERT_NE(badge, nullptr);
    EXPECT_FLOAT_EQ(badge->LocalScale().x, 1.0f) << "no pop left half done";

    Game()->PlayerController_PlayerDied();
    ASSERT_TRUE(RunUntilGameOverScreen());
    StartGame("Match3");
    EXPECT_NE(UI("InGameScreen"), nullptr);
    EXPECT_NE(UI("InGameScreen"), screen.get());
    // Destruction is queued, so a frame has to pass before the Ref reports the old screen as gone.
    Frames(1);
    EXPECT_FALSE(screen) << "the MatchLine screen is gone";
    EXPECT_TRUE(Scene::Current().FindAll<RotationHolder>(true).empty()) << "Match3 has no rotate button";
    // The static instance must be cleared along with the screen, or code asking for it in a Match3
    // game would reach a destroyed holder.
    EXPECT_EQ(RotationHolder::Instance(), nullptr);
}

}  // namespace
}  // namespace tessera
