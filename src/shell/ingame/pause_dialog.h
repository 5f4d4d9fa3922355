#pragma once
// PauseDialog: opened by the in-game pause button (and the back key during play). While it is
// up the game is Paused and stored; it resumes, restarts or leaves for the main menu. It also
// carries the music and sound-effect switches.
//
// Object names: root "PauseDialog", "ResumeButton", "RestartButton", "HomeButton",
// "PauseCloseButton" (resumes, as the back key does), and the sound switches of
// shell/ingame/sound_switches.h.
#include "platform/object.h"
#include "shell/base_dialog.h"

namespace tessera {

class PauseDialog : public BaseDialog {
public:
    // GameManager::PauseGame: the game is stored and Paused.
    void OnEnable() override;
    // Closes the dialog and resumes (GameManager::UnPauseGame).
    void OnClose() override;
    // The resume button: exactly OnClose.
    void UnPauseGame();
    // Closes without resuming, then GameManager::RestartGame(0.2).
    void RestartGame();
    // Closes without resuming and shows the main menu; the stored game waits for the next game of
    // this mode.
    void GoHome();

    static constexpr float kRestartDelay = 0.2f;
};

// The dialog's object tree (DIALOGS::PAUSE).
Object* PauseDialogTemplate(Object* parent);

}  // namespace tessera
