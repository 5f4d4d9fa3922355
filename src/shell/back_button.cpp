/*
 * Turns a back press into one action. Open dialogs come first, and only when there are none does
 * the current screen decide. On the main menu the exit question goes to the platform's alerts, and
 * if they don't take it, to the dialog built at the end. A yes on either path ends in QuitGame.
 */
#include "shell/back_button.h"

#include "config/localization_service.h"
#include "config/ui_localization.h"
#include "economy/user_profile_manager.h"
#include "game/game_manager.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/services/services.h"
#include "platform/storage/save_system.h"
#include "platform/ui/ui.h"
#include "shell/dialog_look.h"
#include "shell/dialog_manager.h"
#include "shell/screen_manager.h"

namespace tessera {

void AndroidBackButtonHandler::Update() {
    if (Input::BackPressed()) OnBackPressed();
}

void AndroidBackButtonHandler::OnBackPressed() {
    DialogManager* dm = DialogManager::Instance();
    if (dm && dm->DialogCount() > 0) {
        // Held as a copy, since OnClose pops this dialog from the manager's stack.
        const DialogData newest = dm->PushedDialogDatas().back();
        if (Object* o = newest.dialogObject.get()) {
            if (auto* dialog = o->GetComponent<BaseDialog>()) dialog->OnClose();
        }
        // Returns even if the dialog's object is gone or has no BaseDialog, so the press never
        // reaches the screen behind.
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
            if (gm && gm->GetGameState() == GameState::Playing && !gm->TutRunning() && dm) dm->PushDialog(DIALOGS::PAUSE);
            break;
        }
        case SCREENS::MAINMENU: ShowExitQuestion(); break;
        default: break;
    }
}

void AndroidBackButtonHandler::ShowExitQuestion() {
    const NativeQuestion question{Translate(title), Translate(message), Translate(yesButton), Translate(noButton)};
    // A true result ends the matter here and leaves the answer to the callback; false falls
    // through to the game's own dialog.
    if (Services::NativeAlerts().Ask(question, [](bool yes) {
            if (yes) QuitGame();
        })) {
        return;
    }
    DialogManager* dm = DialogManager::Instance();
    if (!dm || !dm->PushDialog(DIALOGS::EXIT_QUESTION)) TLOG_ERROR("back: no way to ask whether to quit");
}

void QuitGame() {
    TLOG_INFO("quit: the player chose to leave");
    // The order matters: the flush comes after the save so that it covers the profile's writes
    // too, and the quit is requested last.
    UserProfileManager::SaveUserProfile();
    SaveSystem::Flush();
    Engine::RequestQuit();
}

void ExitQuestionDialog::Yes() {
    // Popped first, which also runs the opener's OnCloseCallBack before the quit begins.
    BaseDialog::OnClose();
    QuitGame();
}

Object* ExitQuestionDialogTemplate(Object* parent) {
    DialogFrame f = BuildDialogFrame(parent, "ExitQuestionDialog", "", {860, 700});
    Localize(f.title, "exitTitle");
    auto* dialog = f.root->AddComponent<ExitQuestionDialog>();
    Ref<ExitQuestionDialog> ref = dialog;
    Localize(AddDialogText(f, "Message", "", -300, 140), "exitMessage");
    UIButton* yes = AddDialogButton(f, "ExitYesButton", "", DialogLook::DangerButton(), 70, {340, 150});
    // AddDialogButton centres its button, so both are placed again: with widths of 340, centres at
    // -190 and 190 leave a gap of 40 units.
    yes->rectTransform()->Place(UIAnchor::Bottom, {-190, 70}, {340, 150});
    UIButton* no = AddDialogButton(f, "ExitNoButton", "", DialogLook::PrimaryButton(), 70, {340, 150});
    no->rectTransform()->Place(UIAnchor::Bottom, {190, 70}, {340, 150});
    if (Object* l = yes->GetObject()->FindChild("Label")) Localize(l->GetComponent<UILabel>(), "yes");
    if (Object* l = no->GetObject()->FindChild("Label")) Localize(l->GetComponent<UILabel>(), "no");
    yes->AddListener([ref] { if (ref) ref->Yes(); });
    no->AddListener([ref] { if (ref) ref->OnClose(); });
    return f.root;
}

}  // namespace tessera
