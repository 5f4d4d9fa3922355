#pragma once
// AndroidBackButtonHandler: what the back key (Escape on desktop, the back key on Android) does.
//   a dialog is open      the newest one closes (its BaseDialog::OnClose), nothing else
//   GAMEOVER              back to the main menu
//   INGAME                pauses (pushes PAUSE) while Playing and no tutorial runs
//   MAINMENU              asks whether to quit: the system's message box when the game has a
//                         window, else the game's own EXIT_QUESTION dialog; "Yes" quits cleanly
//   any other screen      nothing
#include <string>

#include "platform/object.h"
#include "shell/base_dialog.h"

namespace tessera {

class AndroidBackButtonHandler : public Component {
public:
    // Keys of the question's texts in the localisation table (English: "Exit Game", "Are you
    // sure you want to exit?", "Yes", "No").
    std::string title = "exitTitle";
    std::string message = "exitMessage";
    std::string yesButton = "yes";
    std::string noButton = "no";

    void Update() override;
    // One press of the key.
    void OnBackPressed();
    // The exit question of the main menu.
    void ShowExitQuestion();
};

// Leaves the app in order: the profile is written, every write waiting reaches the store, and
// the frame loop ends after this frame (the app's shutdown then closes the store).
void QuitGame();

// EXIT_QUESTION: "Yes" quits (QuitGame), "No", the close button and the back key close it.
// Object names: root "ExitQuestionDialog", "ExitYesButton", "ExitNoButton".
class ExitQuestionDialog : public BaseDialog {
public:
    void Yes();
};

Object* ExitQuestionDialogTemplate(Object* parent);

}  // namespace tessera
