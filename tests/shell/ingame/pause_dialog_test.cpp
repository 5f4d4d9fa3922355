// The pause dialog over a real game: every way back into the game keeps the board, restart and
// home leave it, the pause button only pauses a game in play, and the sound switches work.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/storage/prefs.h"
#include "play/score_manager.h"
#include "shell/ingame/ingame_fixture.h"
#include "shell/sound/sound_manager.h"

namespace tessera {
namespace {

using testing::InGameTest;

// Adds the starting point the pause tests share: a running game with something on the board and in
// the score to keep or lose.
class PauseDialogTest : public InGameTest {
protected:
    // A MatchLine game with a few single squares on the board.
    void StartWithSquares() {
        StartGame("MatchLine");
        // The two squares complete no row or column, so they stay on the board, and the third
        // piece is left in the bar.
        RunScript("deal 0:0:1 0:0:2 0:0:3\ndrag slot 0 to cell 2 3\ndrag slot 1 to cell 7 7\nwait 0.5\n");
        // A failed ASSERT returns from this helper only; the calling test still runs on.
        ASSERT_EQ(Game()->GetGameState(), GameState::Playing);
    }
};

TEST_F(PauseDialogTest, PauseAndResumeKeepTheBoardAndCountOneMoreGamePlayed) {
    for (const char* resume : {"tap ResumeButton", "tap PauseCloseButton", "key back"}) {
        SCOPED_TRACE(resume);
        Restart();
        StartWithSquares();
        const std::vector<std::string> board = Board();
        const int32_t score = ScoreManager::Instance()->Score;
        // The count is read before the pause because it rises on the way back: unchanged while the
        // dialog is open, one higher after each way of resuming, both in memory and in the stored
        // prefs.
        const int played = GameManager::GamesPlayed();

        RunScript("tap PauseButton\nwait 0.5\n");
        EXPECT_EQ(Game()->GetGameState(), GameState::Paused);
        EXPECT_TRUE(Showing(DIALOGS::PAUSE));
        EXPECT_EQ(GameManager::GamesPlayed(), played);

        RunScript(std::string(resume) + "\nwait 0.5\n");
        EXPECT_EQ(Game()->GetGameState(), GameState::Playing);
        EXPECT_FALSE(Showing(DIALOGS::PAUSE));
        EXPECT_EQ(Board(), board);
        EXPECT_EQ(ScoreManager::Instance()->Score, score);
        EXPECT_EQ(GameManager::GamesPlayed(), played + 1);
        EXPECT_EQ(Prefs::GetInt(GameManager::kGamesPlayedKey, 0), played + 1);
        EXPECT_EQ(Screen(), SCREENS::INGAME);
    }
}

TEST_F(PauseDialogTest, RestartStartsAFreshGameOfTheSameMode) {
    StartWithSquares();
    ASSERT_NE(UI("InGameScreen"), nullptr);
    // The short wait lets the dialog open before its button is tapped; the 2.5 seconds match what
    // StartGame allows for a new board to show.
    RunScript("tap PauseButton\nwait 0.3\ntap RestartButton\nwait 2.5\n");
    EXPECT_EQ(Game()->GetGameState(), GameState::Playing);
    EXPECT_EQ(Game()->CurrGameMode(), GameMode::MatchLine);
    EXPECT_FALSE(Showing(DIALOGS::PAUSE));
    EXPECT_EQ(ScoreManager::Instance()->Score, 0);
    // Ten dots are an empty row, so neither of the two squares placed earlier is left.
    for (const std::string& row : Board()) EXPECT_EQ(row, "..........");
    ASSERT_NE(UI("InGameScreen"), nullptr);
    UILabel* score = UI("ScoreText") ? UI("ScoreText")->GetComponent<UILabel>() : nullptr;
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->text, "0") << "the in-game screen shows the restarted game from its start";
}

TEST_F(PauseDialogTest, HomeLeavesForTheMainMenu) {
    StartWithSquares();
    RunScript("tap PauseButton\nwait 0.3\ntap HomeButton\nwait 0.5\n");
    EXPECT_EQ(Screen(), SCREENS::MAINMENU);
    EXPECT_FALSE(Showing(DIALOGS::PAUSE));
    EXPECT_EQ(Game()->GetGameState(), GameState::none);
}

TEST_F(PauseDialogTest, ThePauseButtonOnlyPausesAGameInPlay) {
    // With a revive on offer, running out of moves first holds the game in
    // PreOutOfMovesWaitForRevive, and half a second later it is still there. That is the state the
    // press is tried in.
    UseReviveConfig(100);
    StartWithSquares();
    Game()->PlayerController_PlayerDied();
    RunScript("wait 0.5\n");
    ASSERT_EQ(Game()->GetGameState(), GameState::PreOutOfMovesWaitForRevive);
    // The out-of-moves notice covers the button; even a press that got through does nothing.
    Object* pause = UI("PauseButton");
    ASSERT_NE(pause, nullptr);
    // Raising onClick calls the handlers directly and skips the hit test, which would stop a tap
    // at the notice covering the button.
    pause->GetComponent<UIButton>()->onClick.Raise();
    // Two frames give a dialog time to appear, so its absence afterwards means the press was
    // ignored and not merely still pending.
    Frames(2);
    EXPECT_FALSE(Showing(DIALOGS::PAUSE));
    EXPECT_EQ(Game()->GetGameState(), GameState::PreOutOfMovesWaitForRevive);
}

TEST_F(PauseDialogTest, TheSoundSwitchesTurnMusicAndEffectsOffAndOn) {
    StartWithSquares();
    RunScript("tap PauseButton\nwait 0.4\n");
    SoundManager* sound = SoundManager::Instance();
    ASSERT_NE(sound, nullptr);
    // The music has to be playing first, or the Paused state expected after the switch would prove
    // nothing.
    ASSERT_EQ(sound->musicState, PlayingState::Playing);
    EXPECT_EQ(UI("MusicOffButton"), nullptr);
    EXPECT_EQ(UI("SoundOffButton"), nullptr);

    RunScript("tap MusicOnButton\ntap SoundOnButton\n");
    EXPECT_TRUE(SoundManager::IsMusicOff());
    EXPECT_TRUE(SoundManager::IsMuted());
    EXPECT_EQ(sound->musicState, PlayingState::Paused);
    EXPECT_NE(UI("MusicOffButton"), nullptr);
    EXPECT_NE(UI("MusicOnButton"), nullptr) << "stays under the off control";
    EXPECT_NE(UI("SoundOffButton"), nullptr);
    // The two switches differ: the sound's on control is hidden when its off control shows, while
    // the music's on control stays active beneath.
    EXPECT_EQ(UI("SoundOnButton"), nullptr);

    RunScript("tap MusicOffButton\ntap SoundOffButton\n");
    EXPECT_FALSE(SoundManager::IsMusicOff());
    EXPECT_FALSE(SoundManager::IsMuted());
    EXPECT_EQ(sound->musicState, PlayingState::Playing);
    EXPECT_EQ(UI("MusicOffButton"), nullptr);
}

}  // namespace
}  // namespace tessera
