#pragma once
// The full-screen views and the event that announces one, apart from the screen manager so that
// the composition root, the services and tests can name screens without the whole manager. The
// screen manager exposes the same event under its own name:
//
//   class ScreenManager : public Component {
//       inline static Event<SCREENS>& ShowScreenEvent = ScreenEvents::ShowScreenEvent;
//   };
//
// The floors below the shell hear what a screen means to them through ScreenShown
// (game/screen_shown.h), raised just before this one.
#include <cstdint>

#include "platform/enum_util.h"
#include "platform/event.h"

namespace tessera {

// The value's name is also the text logged to analytics.
enum class SCREENS : int32_t {
    LOADING = 0,
    MAINMENU = 1,
    INGAME = 2,
    GAMEOVER = 3,
    CONSENT = 4,
    NONE = 5,
};

TESSERA_ENUM_NAMES(SCREENS, {SCREENS::LOADING, "LOADING"}, {SCREENS::MAINMENU, "MAINMENU"},
                   {SCREENS::INGAME, "INGAME"}, {SCREENS::GAMEOVER, "GAMEOVER"},
                   {SCREENS::CONSENT, "CONSENT"}, {SCREENS::NONE, "NONE"})

struct ScreenEvents {
    // Raised three frames after a screen was shown, with that screen.
    inline static Event<SCREENS> ShowScreenEvent;
};

}  // namespace tessera
