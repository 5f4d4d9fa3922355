// Sharing a result from the game-over screen: when it is offered, the picture it writes, the
// share button and the count of beaten high scores.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "shell/dialog_ids.h"
#include "game/game_manager.h"
#include "platform/object.h"
#include "platform/services/services.h"
#include "platform/storage/prefs.h"
#include "platform/storage/store.h"
#include "platform/ui/ui.h"
#include "online/playfab_manager.h"
#include "play/score_manager.h"
#include "shell/base_dialog.h"
#include "services/screenshot_helper.h"
#include "services/share_screenshot_dialog.h"
#include "shell/dialog_manager.h"
#include "shell/screen_manager.h"
#include "support/analytics_recorder.h"
#include "support/app_harness.h"

namespace tessera {
namespace {

// Keeps the arguments of each call and opens nothing. Both flags of the outcome are true in every
// call, so the dialog follows the same path each time.
struct RecordingShareSheet : IShareSheet {
    struct Call {
        std::string path, text, subject;
    };
    std::vector<Call> calls;
    ShareOutcome ShareImage(const std::string& path, const std::string& text, const std::string& subject) override {
        calls.push_back({path, text, subject});
        return {true, true};
    }
};

class SharingTest : public testing::AppHarness {
protected:
    void SetUp() override {
        // Both fields are set before the base class brings up the app. The recorder and the share
        // sheet need the running app and follow it; the script then passes the consent screen.
        sceneName = "game";
        offscreen = true;
        AppHarness::SetUp();
        // Each event becomes one line: its name, then " key=value" for each parameter in the order
        // it was logged. The prefix counts and the score check at the end of a line rely on this
        // form.
        recorder.emplace([this](const std::string& e, const testing::LoggedParams& p) {
            std::string line = e;
            for (const auto& [k, v] : p) line += " " + k + "=" + v;
            events.push_back(line);
        });
        sheet = std::make_shared<RecordingShareSheet>();
        Services::SetShareSheet(sheet);
        RunScript("tap AcceptButton\nwait 2\n");
    }
    void TearDown() override {
        // The app is given no sheet before it is taken down, so it does not keep the one made for
        // this test.
        Services::SetShareSheet(nullptr);
        AppHarness::TearDown();
    }

    // A fresh game-over screen for a game that ended on `score` with `previousBest` stored
    // before it; run until its entry animation has played and a capture had its frame.
    void GameOver(int32_t score, int32_t previousBest) {
        // Leaving for no screen first makes the game-over screen appear anew, even when it is the
        // current one from the round before.
        ScreenManager::Instance()->ShowScreen(SCREENS::NONE);
        // A dialog left from an earlier round would make Offered() true for the next one, whatever
        // its scores.
        if (DialogManager::Instance()->IsShowingDialog(DIALOGS::SCREENSHOT_SHARE)) {
            DialogManager::Instance()->PopDialog(DIALOGS::SCREENSHOT_SHARE);
        }
        ScoreManager* s = ScoreManager::Instance();
        // The three values must agree before the screen is shown. A score of 41 against 40 gives a
        // high score of 41; 39 against 40 leaves it at 40.
        s->PrevHighScore = previousBest;
        s->Score = score;
        s->HighScore = std::max(score, previousBest);
        ScreenManager::Instance()->ShowScreen(SCREENS::GAMEOVER);
        Seconds(1);
    }
    static GameMode Game_Mode() {
        GameManager* gm = GameManager::Instance();
        return gm ? gm->CurrGameMode() : GameMode::None;
    }
    bool Offered() const { return DialogManager::Instance()->IsShowingDialog(DIALOGS::SCREENSHOT_SHARE); }
    // Takes the last dialog found, in case one from an earlier round is still in the scene, and
    // gives null when there is none.
    ShareScreenshotUIDialog* Dialog() const {
        auto all = Scene::Current().FindAll<ShareScreenshotUIDialog>();
        return all.empty() ? nullptr : all.back();
    }
    std::string PicturePath() const { return Storage::DataDir() + "/screenshot_gameover.jpg"; }
    int Count(const std::string& prefix) const {
        int n = 0;
        for (const std::string& e : events) n += e.rfind(prefix, 0) == 0;
        return n;
    }

    std::vector<std::string> events;
    // Optional because it can be built only in SetUp, once the app is up, and not along with the
    // fixture.
    std::optional<testing::AnalyticsRecorder> recorder;
    std::shared_ptr<RecordingShareSheet> sheet;
};

TEST_F(SharingTest, SharingIsOfferedForAHighScoreOrFromTheModeThresholdButNeverInAFirstGame) {
    struct Case {
        const char* name;
        int32_t score, previousBest;
        bool offered;
    };
    // Either condition is enough: the previous best reached, as with 40 against 40, or the
    // threshold of 2500 reached below a best of 3000. A previous best of 0 marks a first game and
    // overrules both, even at 5000.
    const Case cases[] = {
        {"first game of the mode, however high", 5000, 0, false},
        {"equal to the previous best", 40, 40, true},
        {"a new best", 41, 40, true},
        {"below the best and the threshold", 39, 40, false},
        {"below the best but at the threshold", 2500, 3000, true},
        {"just under the threshold", 2499, 3000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameOver(c.score, c.previousBest);
        EXPECT_EQ(Offered(), c.offered);
    }
}

TEST_F(SharingTest, AfterALeaderboardClimbTheResultIsOfferedOnceTheClimbIsClosed) {
    ScoreManager* s = ScoreManager::Instance();
    s->PrevHighScore = 40;
    // 50 against a best of 40 would be offered at once by the rule for high scores, so only the
    // climb can hold the offer back.
    s->Score = s->HighScore = 50;
    const std::string daily = PlayFabManager::GetLbName(Game_Mode(), PlayFabLeaderboard::DAILY);
    // Rank 9 before and rank 3 now make the climb. The present rank is set right after the screen
    // is shown and before any frame runs, so the screen finds it when it compares the two.
    PlayFabManager::Instance()->UpdateUserPreviousRank(daily, 9);
    ScreenManager::Instance()->ShowScreen(SCREENS::GAMEOVER);
    Object::Find("GameOverScreen")->GetComponent<GameOverScreen>()->userCurrRank = 3;
    Seconds(1);
    DialogManager* dialogs = DialogManager::Instance();
    ASSERT_TRUE(dialogs->IsShowingDialog(DIALOGS::LEADERBOARD_GAMEOVER));
    EXPECT_FALSE(Offered()) << "not over the climb";
    for (const DialogData& d : dialogs->PushedDialogDatas()) {
        if (d.dIALOGS == DIALOGS::LEADERBOARD_GAMEOVER) d.dialogObject->GetComponent<BaseDialog>()->OnClose();
    }
    // The offer follows a little after the climb has closed, so frames have to run before it is
    // checked.
    Seconds(0.5);
    EXPECT_TRUE(Offered());
}

TEST_F(SharingTest, TheSavedPictureIsTheDrawnScoreCard) {
    GameOver(1234, 1000);
    ASSERT_TRUE(Offered());
    int w = 0, h = 0, n = 0;
    // The last argument asks for three channels whatever the file holds, which is why the loop
    // below steps by 3 bytes a pixel; n receives the file's own number.
    unsigned char* pixels = stbi_load(PicturePath().c_str(), &w, &h, &n, 3);
    ASSERT_NE(pixels, nullptr) << "a JPEG in the data folder";
    Object* card = Object::Find("GameOverScreen")->FindDeep("Card");
    const Rect rect = card->GetComponent<RectTransform>()->ScreenRect();
    // The card's size on screen may have a fraction; the picture has whole pixels, with the
    // fraction cut off.
    EXPECT_EQ(w, static_cast<int>(rect.w));
    EXPECT_EQ(h, static_cast<int>(rect.h));
    // The card's dark blue panel with white digits and golden text, not a black frame.
    long long sum = 0;
    int white = 0, gold = 0;
    for (int i = 0; i < w * h; ++i) {
        const unsigned char* p = pixels + i * 3;
        sum += p[0] + p[1] + p[2];
        if (p[0] > 230 && p[1] > 230 && p[2] > 230) ++white;
        // The limit on blue keeps white pixels out of the gold count, since those need more than
        // 230 in all three channels.
        if (p[0] > 200 && p[1] > 160 && p[2] < 120) ++gold;
    }
    stbi_image_free(pixels);
    // The mean over all channels, on a scale of 0 to 255; a black picture would give 0.
    EXPECT_GT(sum / (3.0 * w * h), 40.0);
    EXPECT_GT(white, 2000) << "the score";
    EXPECT_GT(gold, 500) << "the badge and the coins";
    EXPECT_EQ(Dialog()->screenShotPath, PicturePath());
}

TEST_F(SharingTest, SharingTwiceOverwritesTheSameFile) {
    GameOver(50, 40);
    ASSERT_TRUE(Offered());
    // Read before the second round, which writes to the same path. Two digits against seven give
    // different pictures, so a changed file size shows that the file was written again.
    const auto firstSize = std::filesystem::file_size(PicturePath());
    GameOver(1234567, 40);
    ASSERT_TRUE(Offered());
    std::vector<std::string> pictures;
    for (const auto& entry : std::filesystem::directory_iterator(Storage::DataDir())) {
        const std::string name = entry.path().filename().string();
        if (name.find("screenshot") != std::string::npos) pictures.push_back(name);
    }
    // Comparing the whole list also shows that no second picture, numbered or temporary, is left
    // beside the first.
    EXPECT_EQ(pictures, std::vector<std::string>{"screenshot_gameover.jpg"});
    EXPECT_NE(std::filesystem::file_size(PicturePath()), firstSize) << "the newer picture";
}

TEST_F(SharingTest, ShareHandsOverPictureAndMessageAndClosingWithoutSharingLogsNothing) {
    GameOver(77, 70);
    ASSERT_TRUE(Offered());
    // The first round is closed without sharing, so the counts after the second round come from
    // that round alone.
    RunScript("tap ShareCloseButton\nframes 2\n");
    EXPECT_FALSE(Offered());
    EXPECT_TRUE(sheet->calls.empty());
    EXPECT_EQ(Count("share_high_score"), 0);

    GameOver(78, 70);
    ASSERT_TRUE(Offered());
    EXPECT_EQ(Dialog()->messageText->text, "You scored 78!");
    // Both taps come before the frames run, so the second one meets a dialog that is still open
    // and must be ignored.
    RunScript("tap ShareButton\ntap ShareButton\nframes 2\n");
    ASSERT_EQ(sheet->calls.size(), 1u) << "one share per dialog";
    EXPECT_EQ(sheet->calls[0].path, PicturePath());
    EXPECT_NE(sheet->calls[0].text.find("78"), std::string::npos);
    EXPECT_NE(sheet->calls[0].text.find("Tessera"), std::string::npos);
    EXPECT_EQ(Count("share_high_score game_mode="), 1);
    // The text is cut from game_score to the end of the line, so this also requires the score to
    // be the last parameter.
    EXPECT_EQ(events.back().substr(events.back().find("game_score")), "game_score=78");
    EXPECT_TRUE(Dialog()->statusText->GetObject()->ActiveSelf()) << "the player is told what happened";
    // The dialog stays open to show the outcome and then closes by itself; the extra half second
    // leaves room for the closing.
    Seconds(ShareScreenshotUIDialog::kOutcomeSeconds + 0.5);
    EXPECT_FALSE(Offered());
}

// The running count and the logging are separate: both rows count all twelve beaten scores, but
// only the row with high scores from 800 logs any.
TEST_F(SharingTest, EverySixthBeatenHighScoreIsLoggedFromTheModeReference) {
    struct Case {
        const char* name;
        int32_t best;
        int logged;
    };
    for (const Case& c : {Case{"high scores from 800", 800, 2}, Case{"high scores under 750", 700, 0}}) {
        SCOPED_TRACE(c.name);
        // The count is kept in the settings, so without this the second row would go on from 12.
        Prefs::DeleteKey(ScreenshotHelper::TOTAL_NUM_OF_TIMES_HIGH_SCORE_BEATEN);
        events.clear();
        // Each game beats the one before by a single point: from 800, game 1 scores 801 against
        // 800 and game 12 scores 812 against 811. The sixth and the twelfth are logged, which
        // makes two.
        for (int game = 1; game <= 12; ++game) GameOver(c.best + game, c.best + game - 1);
        GameOver(c.best, c.best + 100);  // not a new best: not counted
        EXPECT_EQ(Prefs::GetInt(ScreenshotHelper::TOTAL_NUM_OF_TIMES_HIGH_SCORE_BEATEN, 0), 12);
        EXPECT_EQ(Count("highscore_beaten"), c.logged);
        // The same number under the longer prefix shows that each of these events has
        // total_games_played as its first parameter.
        if (c.logged) EXPECT_EQ(Count("highscore_beaten total_games_played="), c.logged);
    }
}

}  // namespace
}  // namespace tessera
