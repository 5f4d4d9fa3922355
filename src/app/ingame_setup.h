#pragma once
// The in-game screens and the sound manager, put into the game scene.
//
//   AddInGameTemplates   INGAME and GAMEOVER (screens), PAUSE, REVIVE and PRE_OUT_OF_MOVES
//                        (dialogs) for the shell's managers.
//   BuildSound           the SoundManager and the hooks that reach it (sound effects, the launch
//                        music), the out-of-moves and revive dialog hooks, the rewarded-video
//                        stand-in (no video is ever loaded), a click sound on every button.
//
// Scenario command (replaces the game's stand-in):
//   revive accept|decline   with a revive dialog open: taps "ReviveCoinsButton" (pays with coins)
//                           or "ReviveCloseButton"; with none open: every revive dialog that
//                           opens later is answered that way as it opens.
// Dump fields: sound {music, musicOff, muted}, reviveCountdown (the number shown, null without a
// revive dialog).
namespace tessera {
struct ShellTemplates;
void AddInGameTemplates(ShellTemplates& templates);
void BuildSound();
}  // namespace tessera
