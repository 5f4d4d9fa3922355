#pragma once
// UIManager: turns game-state changes into screens and dialogs.
//   Prepare -> Playing            INGAME (resuming from Paused keeps the screen)
//   -> PreGameOverWaitForRevive   pushes REVIVE
//   -> GameOver                   GAMEOVER, also while a dialog is open (it stays on the stack)
#include "config/game_enums.h"
#include "platform/event.h"
#include "platform/object.h"

namespace tessera {



class UIManager : public Component {
public:
    static UIManager* Instance();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void OnGameStateChanged(GameState newState, GameState oldState);

private:
    Subscription stateSub_;
};

}  // namespace tessera
