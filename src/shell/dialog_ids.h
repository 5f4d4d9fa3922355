#pragma once
// The dialog ids and the dialog stack's events, apart from the dialog manager so that the
// composition root, the services and tests can name dialogs without the whole stack.
// DialogManager exposes the same events under its own names:
//
//   class DialogManager : public Component {
//       inline static Event<DIALOGS>& PopDialogEvent = DialogEvents::PopDialogEvent;
//       inline static Event<DIALOGS>& OnDialogPushEvent = DialogEvents::OnDialogPushEvent;
//   };
//
// Earlier subsystems open dialogs through GameDialogs (game/game_dialogs.h).
#include <cstdint>

#include "platform/enum_util.h"
#include "platform/event.h"

namespace tessera {

// The value's name is the text logged to analytics. 4 and 10 are not used.
enum class DIALOGS : int32_t {
    PAUSE = 0,
    REVIVE = 1,
    POWERUP_SELECTION = 2,
    OUT_OF_COINS = 3,
    REWARD = 5,
    PRE_OUT_OF_MOVES = 6,
    SETTINGS = 7,
    SCREENSHOT_SHARE = 8,
    LANGUAGE_SETTINGS = 9,
    MILESTONE_REWARD = 11,
    POWERUP_UNLOCKED = 12,
    DAILY_REWARD = 13,
    LEADERBOARD = 14,
    LEADERBOARD_GAMEOVER = 15,
    ADS_BREAK_REWARDED_INTERSTITIAL = 16,
    LOADING_CIRCLE = 17,
    // The exit question of the back key, when the platform has no alert of its own to ask with.
    EXIT_QUESTION = 18,
};

TESSERA_ENUM_NAMES(DIALOGS, {DIALOGS::PAUSE, "PAUSE"}, {DIALOGS::REVIVE, "REVIVE"},
                   {DIALOGS::POWERUP_SELECTION, "POWERUP_SELECTION"}, {DIALOGS::OUT_OF_COINS, "OUT_OF_COINS"},
                   {DIALOGS::REWARD, "REWARD"}, {DIALOGS::PRE_OUT_OF_MOVES, "PRE_OUT_OF_MOVES"},
                   {DIALOGS::SETTINGS, "SETTINGS"}, {DIALOGS::SCREENSHOT_SHARE, "SCREENSHOT_SHARE"},
                   {DIALOGS::LANGUAGE_SETTINGS, "LANGUAGE_SETTINGS"},
                   {DIALOGS::MILESTONE_REWARD, "MILESTONE_REWARD"},
                   {DIALOGS::POWERUP_UNLOCKED, "POWERUP_UNLOCKED"}, {DIALOGS::DAILY_REWARD, "DAILY_REWARD"},
                   {DIALOGS::LEADERBOARD, "LEADERBOARD"}, {DIALOGS::LEADERBOARD_GAMEOVER, "LEADERBOARD_GAMEOVER"},
                   {DIALOGS::ADS_BREAK_REWARDED_INTERSTITIAL, "ADS_BREAK_REWARDED_INTERSTITIAL"},
                   {DIALOGS::LOADING_CIRCLE, "LOADING_CIRCLE"}, {DIALOGS::EXIT_QUESTION, "EXIT_QUESTION"})

struct DialogEvents {
    // Raised while a dialog is popped (it is already out of the list), with its id.
    inline static Event<DIALOGS> PopDialogEvent;
    // Raised at the end of the frame of a push, with the pushed id.
    inline static Event<DIALOGS> OnDialogPushEvent;
};

}  // namespace tessera
