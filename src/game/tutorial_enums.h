#pragma once
// Tutorial steps and markers, used by the game controller's tutorial events.
#include <cstdint>

#include "platform/enum_util.h"

namespace tessera {

// The in-game tutorial step.
enum class TUTState : int32_t { none = 0, Tut1 = 1, tut2 = 2, tut3 = 3, powerup_tut = 4 };

TESSERA_ENUM_NAMES(TUTState, {TUTState::none, "none"}, {TUTState::Tut1, "Tut1"}, {TUTState::tut2, "tut2"},
                   {TUTState::tut3, "tut3"}, {TUTState::powerup_tut, "powerup_tut"})

// Sub-steps that teach rotation in step tut3 of MatchLine.
enum class ROTATE_TUTState : int32_t { none = 0, rotate_btn = 1, rotate_mino = 2, dragMino = 3 };

TESSERA_ENUM_NAMES(ROTATE_TUTState, {ROTATE_TUTState::none, "none"}, {ROTATE_TUTState::rotate_btn, "rotate_btn"},
                   {ROTATE_TUTState::rotate_mino, "rotate_mino"}, {ROTATE_TUTState::dragMino, "dragMino"})

// Completed-tutorial markers; the names are stored.
enum class TUT_STEP : int32_t {
    NONE = 0,
    TUT_MAINMENU_DODU_ZEVUZI = 1,
    TUT_MAINMENU_ZEZAR_URAV = 2,
    TUT_INGAME_DODUZEVUZI = 3,
    TUT_INGAME_ZEZARURAV = 4,
    TUT_POWERUP = 5,
};

TESSERA_ENUM_NAMES(TUT_STEP, {TUT_STEP::NONE, "NONE"},
                   {TUT_STEP::TUT_MAINMENU_DODU_ZEVUZI, "TUT_MAINMENU_DODU_ZEVUZI"},
                   {TUT_STEP::TUT_MAINMENU_ZEZAR_URAV, "TUT_MAINMENU_ZEZAR_URAV"},
                   {TUT_STEP::TUT_INGAME_DODUZEVUZI, "TUT_INGAME_DODUZEVUZI"},
                   {TUT_STEP::TUT_INGAME_ZEZARURAV, "TUT_INGAME_ZEZARURAV"},
                   {TUT_STEP::TUT_POWERUP, "TUT_POWERUP"})

}  // namespace tessera
