/*
 * Writes the stored high score to the label on enable, since the event reports only later updates,
 * then follows that event until disabled.
 */
#include "shell/ui_high_score.h"

#include <string>

#include "platform/ui/ui_label.h"
#include "play/score_manager.h"

namespace tessera {

void UIHighScore::OnEnable() {
    if (ScoreManager* s = ScoreManager::Instance()) Show(s->HighScore);
    sub_ = ScoreManager::HighscoreUpdated.Subscribe([this](int32_t value) { Show(value); });
}

void UIHighScore::OnDisable() { sub_.Unsubscribe(); }

void UIHighScore::Show(int32_t value) {
    if (highScore) highScore->text = std::to_string(value);
}

}  // namespace tessera
