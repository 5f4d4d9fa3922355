/*
 * Swaps two objects by game mode each time the panel is enabled; without a GameManager it counts
 * as not Match3.
 */
#include "shell/switch_game_panel.h"

#include "game/game_manager.h"
#include "shell/ui_extensions.h"

namespace tessera {

void SwitchGamePanel::OnEnable() {
    GameManager* gm = GameManager::Instance();
    const bool match3 = gm && gm->CurrGameMode() == GameMode::Match3;
    UIExtensions::SafeSetActive(doduZevuzi, match3);
    UIExtensions::SafeSetActive(zezarUrav, !match3);
}

}  // namespace tessera
