#include "online/score_reporter.h"

#include "game/game_manager.h"
#include "online/playfab_manager.h"
#include "play/score_manager.h"

namespace tessera {

void ScoreReporter::Awake() {
    stateSub_ = GameManager::GameStateChanged.Subscribe([](GameState now, GameState) {
        if (now != GameState::PreOutOfMovesWaitForRevive) return;
        PlayFabManager* pf = PlayFabManager::Instance();
        GameManager* gm = GameManager::Instance();
        ScoreManager* score = ScoreManager::Instance();
        if (!pf || !gm) return;
        pf->SubmitScore(gm->CurrGameMode(), score ? score->Score : 0);
    });
}

void ScoreReporter::OnDestroy() { stateSub_.Unsubscribe(); }

}  // namespace tessera
