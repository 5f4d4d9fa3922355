#include "supply/tap_to_turn_text.h"

#include "game/game_manager.h"

namespace tessera {

bool TapToTurnText::ShouldShow() {
    GameManager* gm = GameManager::Instance();
    return gm && gm->GetGameState() == GameState::Playing && gm->CurrGameMode == GameMode::Match3 && !gm->TutRunning;
}

void TapToTurnText::Refresh() { GetObject()->SetActive(ShouldShow()); }

}  // namespace tessera
