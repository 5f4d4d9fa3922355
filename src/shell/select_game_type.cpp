/*
 * Restarts the corner tweens, then asks the GameManager, if there is one, to prepare gameMode.
 */
#include "shell/select_game_type.h"

#include "game/game_manager.h"
#include "platform/tween.h"

namespace tessera {

void SelectGameType::StartGameMode() {
    Tweens::Restart(kCornerBounce);
    if (GameManager* gm = GameManager::Instance()) gm->PrepareGameMode(gameMode);
}

}  // namespace tessera
