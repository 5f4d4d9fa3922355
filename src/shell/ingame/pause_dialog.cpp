/*
 * Pauses the game when the dialog is enabled and offers three ways out: resume, restart or the
 * main menu. The resume and close buttons both end in OnClose, which closes and unpauses; the
 * other two exits close through the base class and hand over to GameManager or ScreenManager. The
 * template builds the tree and connects the buttons once the component exists.
 */
#include "shell/ingame/pause_dialog.h"

#include "config/ui_localization.h"
#include "game/game_manager.h"
#include "platform/ui/ui.h"
#include "shell/dialog_look.h"
#include "shell/ingame/sound_switches.h"
#include "shell/screen_manager.h"
#include "shell/sound/play_sound_effects.h"

namespace tessera {

void PauseDialog::OnEnable() {
    if (GameManager* gm = GameManager::Instance()) gm->PauseGame();
}

void PauseDialog::OnClose() {
    BaseDialog::OnClose();
    if (GameManager* gm = GameManager::Instance()) gm->UnPauseGame();
}

void PauseDialog::UnPauseGame() { OnClose(); }

void PauseDialog::RestartGame() {
    // The class name in the call matters: a plain OnClose() would run the override above and
    // unpause the game just before it is restarted.
    BaseDialog::OnClose();
    if (GameManager* gm = GameManager::Instance()) gm->RestartGame(kRestartDelay);
}

void PauseDialog::GoHome() {
    // The base version again, so the game is not set running while the screen changes.
    BaseDialog::OnClose();
    if (ScreenManager* sm = ScreenManager::Instance()) sm->TryShowIntersitialAndScreen(SCREENS::MAINMENU);
}

Object* PauseDialogTemplate(Object* parent) {
    DialogFrame f = LocalizeTitle(BuildDialogFrame(parent, "PauseDialog", "", {860, 1180}), "pauseTitle");
    Object* panel = f.panel->GetObject();

    // Music and sound switches side by side under the title.
    Object* switches = CreateUIObject("SoundSwitches", panel);
    switches->GetComponent<RectTransform>()->Place(UIAnchor::Top, {0, -250}, {560, 220});
    BuildSoundSwitches(switches);

    UIButton* resume = LocalizeButton(AddDialogButton(f, "ResumeButton", "", DialogLook::PrimaryButton(), 480), "resume");
    UIButton* restart = LocalizeButton(AddDialogButton(f, "RestartButton", "", DialogLook::WarningButton(), 290), "restart");
    UIButton* home = LocalizeButton(AddDialogButton(f, "HomeButton", "", DialogLook::SecondaryButton(), 100), "mainMenu");
    UIButton* close = AddDialogCloseButton(f, "PauseCloseButton");

    f.root->AddComponent<PlaySoundEffects>(SFX::POPUP_OPEN, true);
    auto* dialog = f.root->AddComponent<PauseDialog>();
    // The listeners capture this Ref and test it, so a press does nothing once the dialog is gone.
    Ref<PauseDialog> ref = dialog;
    resume->AddListener([ref] { if (ref) ref->UnPauseGame(); });
    close->AddListener([ref] { if (ref) ref->OnClose(); });
    restart->AddListener([ref] { if (ref) ref->RestartGame(); });
    home->AddListener([ref] { if (ref) ref->GoHome(); });
    return f.root;
}

}  // namespace tessera
