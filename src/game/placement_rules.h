#pragma once
// The pure rules of placing a piece: turning a square's pattern index, counting the free cells a
// piece would take at an anchor cell, and asking whether it fits anywhere. They work on a
// BoardPicture (which cells hold a square), so the controller, the holders, the bot and the
// benchmarks share one implementation and tests need no scene.
//
// Indices are (row, column): row 0 at the top, column 0 at the left. A piece's squares are given
// by their pattern index (pattern row, pattern column) within the 5 by 5 shape pattern; the anchor
// is the board cell under the pattern origin, which need not hold a square of the piece.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/math.h"

namespace tessera {

struct CellIndex {
    int32_t row = 0;
    int32_t col = 0;
    constexpr bool operator==(const CellIndex&) const = default;
};

// Pattern index (x, y) turned by rotIndex quarter turns (counter-clockwise as the player sees it):
// 0 -> (x, y); 1 -> (-y, x); 2 -> (-x, -y); 3 -> (y, -x). Any rotIndex is taken modulo 4.
Vec2 RotatePentominoIndex(Vec2 index, int32_t rotIndex);

// Which cells of a board hold a square. Boards up to kMaxSide by kMaxSide; a larger size is
// clamped (with the controller's 10 by 10 board this never happens).
class BoardPicture {
public:
    static constexpr int32_t kMaxSide = 63;

    BoardPicture() = default;
    BoardPicture(int32_t rows, int32_t cols);

    int32_t Rows() const { return rows_; }
    int32_t Cols() const { return cols_; }
    bool OnBoard(int32_t row, int32_t col) const { return row >= 0 && col >= 0 && row < rows_ && col < cols_; }
    // Off the board reads as occupied.
    bool Occupied(int32_t row, int32_t col) const {
        return !OnBoard(row, col) || ((occupied_[static_cast<size_t>(row)] >> col) & 1u) != 0;
    }
    void SetOccupied(int32_t row, int32_t col, bool occupied = true);
    // Bit c set: cell (row, c) is free. Zero for a row off the board.
    uint64_t FreeBits(int32_t row) const;

private:
    int32_t rows_ = 0;
    int32_t cols_ = 0;
    uint64_t colMask_ = 0;
    std::array<uint64_t, kMaxSide> occupied_{};
};

// The squares a piece would put on free cells with its pattern origin on `anchor`, turned by
// rotIndex: each square's turned index plus the anchor, truncated to integers; the count stops
// (and is returned as it stands) at the first square that lands off the board.
int32_t CountFreeSquaresAt(const BoardPicture& board, std::span<const Vec2> pattern, Vec2 anchor, int32_t rotIndex);

// Whether the piece fits with its origin on some cell, that is CountFreeSquaresAt equals the
// number of squares for some anchor on the board. Same answer as trying every cell in row-major
// order, done a row of anchors at a time on bit masks (the end-of-game test runs after every
// refused drop and must stay cheap). Pattern indices are whole numbers (they come from cell
// codes). An empty pattern never fits.
bool FitsAnywhere(const BoardPicture& board, std::span<const Vec2> pattern, int32_t rotIndex);

// The drag search's offset rule: a square `delta` (world units, y up) away from a reference
// square whose board index is `referenceIndex` is over index referenceIndex + (-delta.y, delta.x)
// / spacing (rows grow downwards). Not rounded; the cell is the nearest integer of each part.
Vec2 DropIndexFromReference(Vec2 referenceIndex, Vec3 delta, float spacing);
// The nearest integer (row, column) of a drop index.
CellIndex NearestCell(Vec2 dropIndex);

// The same on whole-number pattern indices: the turn of a cell offset, and the fit of offsets
// that are already turned (the end-of-game test turns each piece once per turn).
CellIndex RotatePentominoCell(CellIndex index, int32_t rotIndex);
bool FitsAnywhereTurned(const BoardPicture& board, std::span<const CellIndex> offsets);

// A piece as the end-of-game test sees it: its squares' pattern indices and its current turn.
struct PiecePattern {
    std::vector<Vec2> squares;
    int32_t rotatePosition = 0;
};

}  // namespace tessera
