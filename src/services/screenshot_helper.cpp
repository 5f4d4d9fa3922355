/*
 * Decides whether a finished game is worth sharing, and if so captures the result card and passes
 * the picture to the share dialog. ShareScreenshot checks the score, starts Capture as a routine
 * and then updates the count of beaten high scores. Capture waits for the drawn frame, crops it to
 * captureRect, opens the dialog and fills it. Thresholds are looked up by the current game mode,
 * with fixed defaults for a mode that has no entry.
 */
#include "services/screenshot_helper.h"

#include <cmath>

#include "config/localization_service.h"
#include "game/analytics.h"
#include "game/game_manager.h"
#include "platform/gfx/jpeg_file.h"
#include "platform/log.h"
#include "platform/platform_context.h"
#include "platform/storage/prefs.h"
#include "platform/ui/rect_transform.h"
#include "play/score_manager.h"
#include "services/share_screenshot_dialog.h"
#include "services/share_texts.h"
#include "shell/dialog_manager.h"
#include "shell/ui_extensions.h"

namespace tessera {
namespace {

constexpr const char* kGamesPlayedKey = "VANTOR_GAMES_PLAYED";

GameMode CurrentMode() {
    GameManager* gm = GameManager::Instance();
    return gm ? gm->CurrGameMode() : GameMode::None;
}

}  // namespace

int32_t ScreenshotHelper::GetHighScoreToShare() const {
    const GameMode mode = CurrentMode();
    // The first entry for the mode wins, so a later duplicate has no effect.
    for (const ScoreReferenceToShare& r : scoreReferenceToShares) {
        if (r.gameMode == mode) return r.score;
    }
    return kDefaultShareScore;
}

int32_t ScreenshotHelper::GetHighscoreRefForEvent() const {
    const GameMode mode = CurrentMode();
    for (const ScoreReferenceToShare& r : scoreReferenceToShares) {
        if (r.gameMode == mode) return r.highscoreRefForEvent;
    }
    return kDefaultEventReference;
}

std::string ScreenshotHelper::ConstructShareMessage() {
    ScoreManager* s = ScoreManager::Instance();
    // The values go in as score, app name and store link; the translated text depends on that
    // order.
    return TranslateFormat(ShareTexts::shareSendMsg,
                           {std::to_string(s ? s->Score : 0), AppInfo::APP_NAME, AppInfo::PLAYSTORE_SHARE_LINK});
}

void ScreenshotHelper::ShareScreenshot() {
    ScoreManager* s = ScoreManager::Instance();
    if (!s) return;
    // The first game of a mode has nothing to beat.
    if (s->PrevHighScore < 1) return;
    // Reaching either mark is enough. With a previous best of 3000 and a threshold of 2500, a
    // score of 2600 is shared and 2400 is not; with a previous best of 1000, a score of 1000 is
    // shared.
    if (s->Score < s->PrevHighScore && s->Score < GetHighScoreToShare()) return;
    StartRoutine(Capture());
    CountBeatenHighScore();
}

void ScreenshotHelper::CountBeatenHighScore() {
    ScoreManager* s = ScoreManager::Instance();
    if (!s || !s->IsNewHighScore()) return;
    const int32_t beaten = Prefs::GetInt(TOTAL_NUM_OF_TIMES_HIGH_SCORE_BEATEN, 0) + 1;
    Prefs::SetInt(TOTAL_NUM_OF_TIMES_HIGH_SCORE_BEATEN, beaten);
    // The count is shared by all modes, while the reference belongs to the current one. A sixth
    // win with a high score of 700 against a reference of 750 logs nothing, and the next chance
    // comes at the twelfth.
    if (beaten % kEventEvery != 0 || s->HighScore < GetHighscoreRefForEvent()) return;
    Analytics::Get().LogEvent(EVT_NAME::highscore_beaten,
                              {{EVT_PARAM_NAME::total_games_played, std::to_string(Prefs::GetInt(kGamesPlayedKey, 0))},
                               {EVT_PARAM_NAME::game_high_score, std::to_string(s->HighScore)}});
}

Routine ScreenshotHelper::Capture() {
    // The frame has to be fully drawn before its pixels are read.
    co_await EndOfFrame();
    Object* target = captureRect.get();
    const RectTransform* rt = target ? target->GetComponent<RectTransform>() : nullptr;
    const Rect rect = UIExtensions::GetScreenSpaceRect(rt);
    Image frame;
    if (!rt || !PlatformContext::frames || !PlatformContext::frames->ReadFrame(frame)) {
        TLOG_INFO("ScreenshotHelper: no drawn frame to capture; nothing to share");
        co_return;
    }
    const Image picture = CropImage(frame, static_cast<int>(rect.x), static_cast<int>(rect.y),
                                    static_cast<int>(rect.w), static_cast<int>(rect.h));
    // An empty crop means the rectangle and the frame have no pixels in common.
    if (picture.Empty()) {
        TLOG_ERROR("ScreenshotHelper: the result card is not on screen; nothing to share");
        co_return;
    }
    DialogManager* dialogs = DialogManager::Instance();
    // Pushed only after the pixels have been read, so the dialog cannot appear in its own picture.
    Object* pushed = dialogs ? dialogs->PushDialog(DIALOGS::SCREENSHOT_SHARE) : nullptr;
    auto* dialog = pushed ? pushed->GetComponent<ShareScreenshotUIDialog>() : nullptr;
    if (!dialog) {
        TLOG_ERROR("ScreenshotHelper: the share dialog could not open");
        co_return;
    }
    dialog->Set(picture, screenshotName, ConstructShareMessage());
}

}  // namespace tessera
