#pragma once
// AndroidBackButtonHandler: what the back key (Escape on desktop) does.
//   a dialog is open      the newest one closes (its BaseDialog::OnClose), nothing else
//   GAMEOVER              back to the main menu
//   INGAME                pauses (pushes PAUSE) while Playing and no tutorial runs
//   any other screen      nothing
// On the main menu the key will ask whether to quit once the native alert exists; until then
// it does nothing there.
#include <string>

#include "platform/object.h"

namespace tessera {

class AndroidBackButtonHandler : public Component {
public:
    std::string title = "Exit Game";
    std::string message = "Are you sure you want to exit?";
    std::string yesButton = "Yes";
    std::string noButton = "No";

    void Update() override;
    // One press of the key.
    void OnBackPressed();
};

}  // namespace tessera
