/*
 * Lists the sound effects as one enum, with two companions that make it usable from data: a name
 * table that turns values into text and back, and kAllSfx, which lets code visit the values in a
 * loop. The three lists are kept by hand and hold the same 34 values, so a new effect has to be
 * entered in each. It also needs a case in SoundManager::GetSound, because LoadClips writes
 * through the pointer that GetSound returns for each value in kAllSfx.
 */
#pragma once
// The game's sound effects. Each value's name is also its clip's file name
// ("Sounds/<NAME>.wav") and the text the earlier subsystems pass to GameSounds::PlaySfx.
#include <cstdint>

#include "platform/enum_util.h"

namespace tessera {

// Values run from 0 to 33 without gaps. The spelling matters as much as the number: renaming
// CLEAR_1 changes the text EnumName yields, and with it the clip path and the key expected in the
// volume table.
enum class SFX : int32_t {
    BUTTON = 0,
    COIN = 1,
    GAME_OVER = 2,
    GAMEOVER_UI = 3,
    TICK = 4,
    REWARDED = 5,
    UNLOCK = 6,
    GET_POINT = 7,
    TILE_BLAST = 8,
    TAP_TO_TURN = 9,
    BLOCK_SNAP_BACK = 10,
    BLOCK_SELECTED = 11,
    POPUP_OPEN = 12,
    POPUP_CLOSE = 13,
    SCREENSHOT = 14,
    BLOCK_PLACED = 15,
    PRE_REVIVE = 16,
    REVIVE = 17,
    TIMER_BEEP = 18,
    ROTATE_BUTTON = 19,
    ROTATE_FILLED = 20,
    NEW_HIGHSCORE = 21,
    CHEERUP_TEXT = 22,
    BONUS = 23,
    ROTATE_PROGRESS = 24,
    CLEAR_1 = 25,
    CLEAR_2 = 26,
    CLEAR_3 = 27,
    CLEAR_4 = 28,
    CLEAR_5 = 29,
    POWERUP_DRAGED = 30,
    POWERUP_BUTTON_PRESSED = 31,
    COINS_DEDUCTION = 32,
    OUT_OF_MOVES = 33,
};

// LoadClips builds file paths from these texts and ApplyVolumes matches its keys against them, so
// each text has to stay identical to its enumerator.
TESSERA_ENUM_NAMES(SFX, {SFX::BUTTON, "BUTTON"}, {SFX::COIN, "COIN"}, {SFX::GAME_OVER, "GAME_OVER"},
                   {SFX::GAMEOVER_UI, "GAMEOVER_UI"}, {SFX::TICK, "TICK"}, {SFX::REWARDED, "REWARDED"},
                   {SFX::UNLOCK, "UNLOCK"}, {SFX::GET_POINT, "GET_POINT"}, {SFX::TILE_BLAST, "TILE_BLAST"},
                   {SFX::TAP_TO_TURN, "TAP_TO_TURN"}, {SFX::BLOCK_SNAP_BACK, "BLOCK_SNAP_BACK"},
                   {SFX::BLOCK_SELECTED, "BLOCK_SELECTED"}, {SFX::POPUP_OPEN, "POPUP_OPEN"},
                   {SFX::POPUP_CLOSE, "POPUP_CLOSE"}, {SFX::SCREENSHOT, "SCREENSHOT"},
                   {SFX::BLOCK_PLACED, "BLOCK_PLACED"}, {SFX::PRE_REVIVE, "PRE_REVIVE"}, {SFX::REVIVE, "REVIVE"},
                   {SFX::TIMER_BEEP, "TIMER_BEEP"}, {SFX::ROTATE_BUTTON, "ROTATE_BUTTON"},
                   {SFX::ROTATE_FILLED, "ROTATE_FILLED"}, {SFX::NEW_HIGHSCORE, "NEW_HIGHSCORE"},
                   {SFX::CHEERUP_TEXT, "CHEERUP_TEXT"}, {SFX::BONUS, "BONUS"},
                   {SFX::ROTATE_PROGRESS, "ROTATE_PROGRESS"}, {SFX::CLEAR_1, "CLEAR_1"}, {SFX::CLEAR_2, "CLEAR_2"},
                   {SFX::CLEAR_3, "CLEAR_3"}, {SFX::CLEAR_4, "CLEAR_4"}, {SFX::CLEAR_5, "CLEAR_5"},
                   {SFX::POWERUP_DRAGED, "POWERUP_DRAGED"}, {SFX::POWERUP_BUTTON_PRESSED, "POWERUP_BUTTON_PRESSED"},
                   {SFX::COINS_DEDUCTION, "COINS_DEDUCTION"}, {SFX::OUT_OF_MOVES, "OUT_OF_MOVES"})

// Every value, in order (clip loading, data tables).
inline constexpr SFX kAllSfx[] = {
    SFX::BUTTON,          SFX::COIN,           SFX::GAME_OVER,     SFX::GAMEOVER_UI,   SFX::TICK,
    SFX::REWARDED,        SFX::UNLOCK,         SFX::GET_POINT,     SFX::TILE_BLAST,    SFX::TAP_TO_TURN,
    SFX::BLOCK_SNAP_BACK, SFX::BLOCK_SELECTED, SFX::POPUP_OPEN,    SFX::POPUP_CLOSE,   SFX::SCREENSHOT,
    SFX::BLOCK_PLACED,    SFX::PRE_REVIVE,     SFX::REVIVE,        SFX::TIMER_BEEP,    SFX::ROTATE_BUTTON,
    SFX::ROTATE_FILLED,   SFX::NEW_HIGHSCORE,  SFX::CHEERUP_TEXT,  SFX::BONUS,         SFX::ROTATE_PROGRESS,
    SFX::CLEAR_1,         SFX::CLEAR_2,        SFX::CLEAR_3,       SFX::CLEAR_4,       SFX::CLEAR_5,
    SFX::POWERUP_DRAGED,  SFX::POWERUP_BUTTON_PRESSED, SFX::COINS_DEDUCTION, SFX::OUT_OF_MOVES,
};

}  // namespace tessera
