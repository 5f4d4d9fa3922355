/*
 * Copies the score into a label on enabling; later changes show only after it is enabled again.
 */
#include "shell/ui_current_score.h"

#include <string>

#include "platform/ui/ui_label.h"
#include "play/score_manager.h"

namespace tessera {

void UICurrentScore::OnEnable() {
    ScoreManager* s = ScoreManager::Instance();
    if (currentScore && s) currentScore->text = std::to_string(s->Score);
}

}  // namespace tessera
