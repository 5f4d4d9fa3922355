/*
 * Passes the current score and the event's mode to PlayFabManager from Awake until OnDestroy;
 * without a PlayFabManager nothing is posted, without a ScoreManager the score is 0.
 */
#include "online/score_reporter.h"

#include "game/game_manager.h"
#include "online/playfab_manager.h"
#include "play/score_manager.h"

namespace tessera {

void ScoreReporter::Awake() {
    outOfMovesSub_ = GameManager::OnOutOfMoves.Subscribe([](const OutOfMoves& e) {
        PlayFabManager* pf = PlayFabManager::Instance();
        ScoreManager* score = ScoreManager::Instance();
        if (!pf) return;
        pf->SubmitScore(e.mode, score ? score->Score : 0);
    });
}

void ScoreReporter::OnDestroy() { outOfMovesSub_.Unsubscribe(); }

}  // namespace tessera
