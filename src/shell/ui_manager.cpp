/*
 * Listens for game-state changes while enabled and asks the screen or dialog manager for the
 * matching view. A change is passed over when the manager it needs is absent.
 */
#include "shell/ui_manager.h"

#include "game/game_manager.h"
#include "platform/ref.h"
#include "shell/dialog_manager.h"
#include "shell/screen_manager.h"

namespace tessera {
namespace {
Ref<UIManager> instance;
}  // namespace

UIManager* UIManager::Instance() { return instance.get(); }

void UIManager::Awake() { instance = this; }

void UIManager::OnDestroy() {
    // Only the registered object clears the pointer, so an older manager destroyed after a newer
    // one has woken leaves the newer one reachable.
    if (instance.get() == this) instance.reset();
}

void UIManager::OnEnable() {
    stateSub_ = GameManager::GameStateChanged.Subscribe([this](GameState now, GameState old) { OnGameStateChanged(now, old); });
}

void UIManager::OnDisable() { stateSub_.Unsubscribe(); }

void UIManager::OnGameStateChanged(GameState newState, GameState oldState) {
    if (newState == GameState::Playing && oldState == GameState::Prepare) {
        if (ScreenManager* sm = ScreenManager::Instance()) sm->ShowScreen(SCREENS::INGAME);
    } else if (newState == GameState::PreGameOverWaitForRevive) {
        if (DialogManager* dm = DialogManager::Instance()) dm->PushDialog(DIALOGS::REVIVE);
    } else if (newState == GameState::GameOver) {
        if (ScreenManager* sm = ScreenManager::Instance()) sm->TryShowIntersitialAndScreen(SCREENS::GAMEOVER);
    }
}

}  // namespace tessera
