#pragma once
// SwitchToScreen: a control (or the end of an animation) that changes the screen.
#include "game/screen_events.h"
#include "platform/object.h"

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
