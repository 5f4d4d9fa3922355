#pragma once
// ScreenshotHelper: the game-over screen's screenshot component. After a good game (a score at
// least the previous high score, or at least the mode's share threshold; never the first game
// of a mode) it captures the drawn pixels of the result card at the end of the frame and opens
// the share dialog (SCREENSHOT_SHARE) with the picture and the message.
//
// It also keeps the count of beaten high scores (stored "total_num_of_times_high_score_beaten"):
// each game that ends on a new high score adds one, and every sixth logs "highscore_beaten"
// when the high score is at least the mode's highscoreRefForEvent.
#include <cstdint>
#include <string>
#include <vector>

#include "config/game_enums.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "shell/ingame/game_over_screen.h"

namespace tessera {

struct ScoreReferenceToShare {
    GameMode gameMode = GameMode::None;
    int32_t score = 2500;
    int32_t highscoreRefForEvent = 750;
};

class ScreenshotHelper : public Component, public IResultShare {
public:
    static constexpr const char* TOTAL_NUM_OF_TIMES_HIGH_SCORE_BEATEN = "total_num_of_times_high_score_beaten";
    static constexpr int32_t kDefaultShareScore = 2500;
    static constexpr int32_t kDefaultEventReference = 750;
    static constexpr int32_t kEventEvery = 6;

    // The rectangle to capture (its RectTransform's screen rectangle).
    Ref<Object> captureRect;
    std::string screenshotName = "screenshot_gameover";
    std::vector<ScoreReferenceToShare> scoreReferenceToShares;

    void ShareScreenshot() override;
    int32_t GetHighScoreToShare() const;
    int32_t GetHighscoreRefForEvent() const;
    // The text sent with the picture ("shareSendMsg").
    static std::string ConstructShareMessage();

private:
    Routine Capture();
    void CountBeatenHighScore();
};

}  // namespace tessera
