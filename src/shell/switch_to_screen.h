#pragma once
// SwitchToScreen: a control (or the end of an animation) that changes the screen.
#include "platform/object.h"
#include "shell/screen_ids.h"

namespace tessera {

class SwitchToScreen : public Component {
public:
    SwitchToScreen() = default;
    explicit SwitchToScreen(SCREENS to) : toScreen(to) {}

    SCREENS toScreen = SCREENS::MAINMENU;

    // ShowScreen(toScreen).
    void ToScreen();
    // The manager's TryShowIntersitialAndScreen(toScreen): only MAINMENU and GAMEOVER switch.
    void TryShowIntersitialAndScreen();
};

}  // namespace tessera
