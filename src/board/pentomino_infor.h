#pragma once
// PentominoInfor: the fixed shape tables and the bag of shapes the bar may still deal.
//
// A shape is a list of cell codes 1 to 25 on a 5 by 5 pattern, numbered row by row from the top
// left (code c sits at pattern row (c - 1) / 5, column (c - 1) % 5). The code order is the order
// in which a holder creates the squares. The pattern origin, not the shape's bounding box, is a
// piece's reference point (shape 9 starts at column 1).
//
// The bag is refilled before each refill of the bar from the shape tier in force, which depends
// on how many clears this game has had (config/shape_tiers.h). Every tier from 1 up also limits
// the bar to one time bomb per refill.
#include <cstdint>
#include <vector>

#include "config/config_records.h"
#include "config/game_enums.h"

namespace tessera {

class PentominoInfor {
public:
    using Shape = std::vector<int32_t>;

    // Shapes 0 to 20, used in Match3.
    static const std::vector<Shape> pentominoIndexList;
    // Shapes 0 to 20 and shape 21 (the 3 by 3 block), used in MatchLine.
    static const std::vector<Shape> pentominoIndexListDoduZevuzi;
    // The bag: shape indices the bar may still deal. A holder draws at random and removes the
    // first occurrence of what it drew; an empty bag deals shape 0.
    inline static std::vector<int32_t> pentiminoHolderPolyMinoList;

    // Fills the bag for the current game's mode and progress.
    static void GeneratePentiminoInforList();
    static void GenerateForMatchLine();
    static void GenerateForMatch3();
    // Empties the bag and appends the tier's shapes in order.
    static void PopulatePentoMinoInforList(const PentominoInforShapesList& pentominoInforList);

    // The table of a mode: MatchLine's for MatchLine, Match3's for any other.
    static const std::vector<Shape>& ShapeTable(GameMode mode);
    // Shape `index` of the mode's table; shape 0 for an index outside it.
    static const Shape& GetShape(GameMode mode, int32_t index);
    // Pattern (row, column) of a cell code.
    static int32_t CodeRow(int32_t code) { return (code - 1) / 5; }
    static int32_t CodeColumn(int32_t code) { return (code - 1) % 5; }

private:
    static void Generate(GameMode mode, bool logTier);
};

}  // namespace tessera
