#pragma once
// What a drop would clear, worked out on pictures of the board with the dragged piece already
// added. The holder marks these cells while a piece is dragged; the clear check after a drop
// follows the same rules on the live board.
//
//   MatchLine: every row and every column that is full and passes through a cell of the piece.
//   Match3:    every group of at least `minGroup` squares of one colour, connected through the
//              four side neighbours, that contains a square of the piece.
//   Power-ups: a bomb takes the 3 by 3 block around its cell (pushed inwards at the edges), a
//              rocket its cell's row and column.
#include <cstdint>
#include <span>
#include <vector>

#include "game/placement_rules.h"

namespace tessera {

// Square colours on a board: 0 for a free cell, otherwise the square's colour (1..6).
class ColorPicture {
public:
    ColorPicture() = default;
    ColorPicture(int32_t rows, int32_t cols)
        : rows_(rows > 0 ? rows : 0), cols_(cols > 0 ? cols : 0), colors_(static_cast<size_t>(rows_ * cols_), 0) {}

    int32_t Rows() const { return rows_; }
    int32_t Cols() const { return cols_; }
    bool OnBoard(int32_t row, int32_t col) const { return row >= 0 && col >= 0 && row < rows_ && col < cols_; }
    // 0 off the board.
    int32_t At(int32_t row, int32_t col) const {
        return OnBoard(row, col) ? colors_[static_cast<size_t>(row * cols_ + col)] : 0;
    }
    void Set(int32_t row, int32_t col, int32_t color) {
        if (OnBoard(row, col)) colors_[static_cast<size_t>(row * cols_ + col)] = color;
    }

private:
    int32_t rows_ = 0;
    int32_t cols_ = 0;
    std::vector<int32_t> colors_;
};

// MatchLine. For each piece cell in order: its row if full (cells left to right), then its column
// if full (top to bottom). Each cell appears once.
std::vector<CellIndex> PreviewFullLines(const BoardPicture& boardWithPiece, std::span<const CellIndex> pieceCells);

// Match3. For each piece cell in order: the same-coloured group through it, if it has at least
// `minGroup` squares. Each cell appears once. A piece cell without a colour starts no group.
std::vector<CellIndex> PreviewColorGroups(const ColorPicture& boardWithPiece, std::span<const CellIndex> pieceCells,
                                          int32_t minGroup);

// The bomb's top-left corner for one coordinate v: v - 1 when v > 0, else v, clamped to
// [0, maxCols - 3]. Both coordinates use the column count (the board is square).
int32_t BombStartIndex(int32_t maxCols, int32_t v);
// The 3 by 3 block of a bomb dropped on `target` (rows outer, columns inner); empty when the
// corner is off the board.
std::vector<CellIndex> BombArea(int32_t rows, int32_t cols, CellIndex target);
// A rocket's row and column through `target` (the row, then the column without the target).
std::vector<CellIndex> RocketArea(int32_t rows, int32_t cols, CellIndex target);

}  // namespace tessera
