#pragma once
// TutorialData: one prepared tutorial step, shipped as a JSON text asset. The step's squares
// already on the board, the one piece the bar deals (cell codes 1..25 on the 5 by 5 pattern, 0
// skipped), the cells it must be dropped on (their colours, in order, colour the piece's squares)
// and the turn the piece must have before it may be dropped.
//
// Read strictly, like the other shipped assets: a member of the wrong type, a cell code outside
// 0..25, a turn outside 0..3, an unknown colour or collectable fails the whole read. A step that
// deals a piece must deal at least one square and name at least as many targets as squares.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "board/grid_unit_data.h"
#include "config/game_enums.h"
#include "game/tutorial_enums.h"

namespace tessera {

struct TutorialData {
    std::vector<PentoUnitData> pentoUnits;
    std::vector<int32_t> holderPentoUnit;
    std::vector<PentoUnitData> targetGirdUnitData;
    int32_t rotatePosition = 0;

    // The piece's cell codes without the skipped zeros.
    std::vector<int32_t> HolderCodes() const;
};

// The asset path of a step: "DoduZevuzi/tut1".. for MatchLine, "ZezarUrav/tut1".. otherwise,
// "powerup_tut" for the power-up step; empty for `none`.
std::string TutorialDataPath(GameMode mode, TUTState step);

// Parses one step's text. `dealsPiece` is false for the power-up step, whose piece is the
// power-up itself. False with a message naming the member on any fault.
bool ParseTutorialData(const std::string& text, bool dealsPiece, TutorialData& out, std::string& error);

// Reads and parses the asset at `path`; a missing or malformed asset is logged and gives none.
std::optional<TutorialData> LoadTutorialData(const std::string& path, bool dealsPiece);

}  // namespace tessera
