#include "shell/back_button.h"

#include "game/game_manager.h"
#include "platform/input.h"
#include "shell/base_dialog.h"
#include "shell/dialog_manager.h"
#include "shell/screen_manager.h"

namespace tessera {

void AndroidBackButtonHandler::Update() {
    if (Input::BackPressed()) OnBackPressed();
}

void AndroidBackButtonHandler::OnBackPressed() {
    DialogManager* dm = DialogManager::Instance();
    if (dm && dm->DialogCount() > 0) {
        const DialogData newest = dm->PushedDialogDatas().back();
        if (Object* o = newest.dialogObject.get()) {
            if (auto* dialog = o->GetComponent<BaseDialog>()) dialog->OnClose();
        }
        return;
    }
    ScreenManager* sm = ScreenManager::Instance();
    if (!sm) return;
    const auto current = sm->CurrentScreenDataObject();
    if (!current) return;
    switch (current->sCREEN) {
        case SCREENS::GAMEOVER: sm->TryShowIntersitialAndScreen(SCREENS::MAINMENU); break;
        case SCREENS::INGAME: {
            GameManager* gm = GameManager::Instance();
            if (gm && gm->GetGameState() == GameState::Playing && !gm->TutRunning && dm) dm->PushDialog(DIALOGS::PAUSE);
            break;
        }
        case SCREENS::MAINMENU:
            // The exit question needs the native alert of the device toolkit, which this build
            // does not have yet: nothing happens.
            break;
        default: break;
    }
}

}  // namespace tessera
