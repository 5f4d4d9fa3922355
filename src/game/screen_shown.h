#pragma once
// What a full screen coming on show means to the floors below the shell, which owns the
// screens. The screen manager raises OnScreenShown when a screen has settled (three frames after
// it was shown), right before its own ShowScreenEvent, so the game core has reacted (a game
// left at home is over) before the shell's listeners do.
#include "platform/event.h"

namespace tessera {

struct ScreenShown {
    // The loading screen: the services are up, so start-up work (remote values, sign-in) begins.
    bool startUp = false;
    // The main menu: the player is home, and whatever game was in play has been left.
    bool home = false;
    // The in-game screen, where the board is on show; false for every other screen.
    bool board = false;
};

struct ScreenShownEvents {
    inline static Event<const ScreenShown&> OnScreenShown;
};

}  // namespace tessera
