#pragma once
// The game's scenario commands and state-dump fields (see app/scenario.h for the driver):
//
//   mode MatchLine|Match3        as the player would: accepts the consent screen if it is up,
//                                goes home from a game or game over (closing dialogs), waits for
//                                the main menu and presses its mode button; waits until the game
//                                is Playing. It returns BEFORE the bar deals: the first pieces
//                                come about 1.6 s later (so a fixture can still set the board),
//                                so put `wait 2` before the first drag or tap on a piece
//   tap slot S                   press and release on the piece in slot S without moving
//   drag slot S to cell R C      press on the piece in slot S, move in finger-sized steps until
//                                its first square lies over cell (R, C), wait for the piece to
//                                settle under the finger, release
//   board ROW0 ... ROW9          development fixture (development builds only, as `deal`): the board's squares, one string a row, '.'
//                                free and '1'-'6' a square of that colour (the old squares go)
//   deal P0 P1 ...               development fixture: the bar's pieces, one per slot, each
//                                SHAPE[:ROTATION[:COLOUR]] ("deal 10:1 21 0:0:3"); an empty
//                                ROTATION ("0::3") is drawn as usual
//
//   (`revive accept|decline`, which presses the revive dialog's buttons, lives with the dialog
//   in app/ingame_setup.cpp; `console NAME` with the economy in app/economy_setup.cpp.)
//
// Dump fields: state, mode, screen, dialogs, score, highScore, coins, board, cells, bar,
// clearCount (NumOfpentominoClearTriggerCount), clearChecks (clear checks run), revivesLeft
// (MaxReviveCount) and reviveOffers (offers made).
#include <optional>
#include <string>
#include <vector>

#include "supply/pentomino_holder.h"

namespace tessera {

void RegisterGameCommands();

// Parsing of the fixtures' arguments, exposed for tests. False for a malformed argument.
bool ParseDealtPiece(const std::string& text, DealtPiece& out);
// Ten strings of ten characters each ('.' or '1'-'6'); a missing or bad row gives false.
bool ParseBoardRows(const std::vector<std::string>& rows, int32_t size, std::vector<std::vector<int32_t>>& out);

}  // namespace tessera
