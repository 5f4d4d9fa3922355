#include "game/placement_rules.h"

#include <algorithm>
#include <cmath>

namespace tessera {

Vec2 RotatePentominoIndex(Vec2 index, int32_t rotIndex) {
    switch (((rotIndex % 4) + 4) % 4) {
        case 1: return {-index.y, index.x};
        case 2: return {-index.x, -index.y};
        case 3: return {index.y, -index.x};
        default: return index;
    }
}

Vec2 DropIndexFromReference(Vec2 referenceIndex, Vec3 delta, float spacing) {
    if (spacing == 0) return referenceIndex;
    return referenceIndex + Vec2{-delta.y / spacing, delta.x / spacing};
}

CellIndex NearestCell(Vec2 dropIndex) {
    return {static_cast<int32_t>(std::lround(dropIndex.x)), static_cast<int32_t>(std::lround(dropIndex.y))};
}

BoardPicture::BoardPicture(int32_t rows, int32_t cols)
    : rows_(std::clamp(rows, 0, kMaxSide)), cols_(std::clamp(cols, 0, kMaxSide)) {
    colMask_ = cols_ > 0 ? (uint64_t{1} << cols_) - 1 : 0;
}

void BoardPicture::SetOccupied(int32_t row, int32_t col, bool occupied) {
    if (!OnBoard(row, col)) return;
    uint64_t bit = uint64_t{1} << col;
    uint64_t& r = occupied_[static_cast<size_t>(row)];
    r = occupied ? (r | bit) : (r & ~bit);
}

uint64_t BoardPicture::FreeBits(int32_t row) const {
    if (row < 0 || row >= rows_) return 0;
    return ~occupied_[static_cast<size_t>(row)] & colMask_;
}

int32_t CountFreeSquaresAt(const BoardPicture& board, std::span<const Vec2> pattern, Vec2 anchor, int32_t rotIndex) {
    int32_t count = 0;
    for (const Vec2& index : pattern) {
        Vec2 turned = RotatePentominoIndex(index, rotIndex);
        const int32_t x = static_cast<int32_t>(std::trunc(turned.x + anchor.x));
        const int32_t y = static_cast<int32_t>(std::trunc(turned.y + anchor.y));
        if (!board.OnBoard(x, y)) return count;
        if (!board.Occupied(x, y)) ++count;
    }
    return count;
}

CellIndex RotatePentominoCell(CellIndex index, int32_t rotIndex) {
    switch (((rotIndex % 4) + 4) % 4) {
        case 1: return {-index.col, index.row};
        case 2: return {-index.row, -index.col};
        case 3: return {index.col, -index.row};
        default: return index;
    }
}

bool FitsAnywhereTurned(const BoardPicture& board, std::span<const CellIndex> offsets) {
    if (offsets.empty() || board.Rows() == 0 || board.Cols() == 0) return false;
    int32_t minDr = offsets[0].row, maxDr = offsets[0].row;
    for (const CellIndex& o : offsets) {
        minDr = std::min(minDr, o.row);
        maxDr = std::max(maxDr, o.row);
    }
    const uint64_t colMask = (uint64_t{1} << board.Cols()) - 1;  // Cols() <= kMaxSide < 64
    // Anchor rows whose every square row lies on the board.
    const int32_t firstRow = std::max(0, -minDr);
    const int32_t lastRow = std::min(board.Rows() - 1, board.Rows() - 1 - maxDr);
    for (int32_t ar = firstRow; ar <= lastRow; ++ar) {
        // Bit c of `candidates`: the anchor (ar, c) keeps every square so far on a free cell.
        uint64_t candidates = colMask;
        for (size_t i = 0; i < offsets.size() && candidates != 0; ++i) {
            const uint64_t free = board.FreeBits(ar + offsets[i].row);
            const int32_t dc = offsets[i].col;
            if (dc >= 64 || dc <= -64) {
                candidates = 0;
            } else if (dc >= 0) {
                candidates &= free >> dc;
            } else {
                candidates &= free << -dc;
            }
        }
        if (candidates != 0) return true;
    }
    return false;
}

bool FitsAnywhere(const BoardPicture& board, std::span<const Vec2> pattern, int32_t rotIndex) {
    std::array<CellIndex, 64> turned;
    const size_t n = std::min(pattern.size(), turned.size());
    for (size_t i = 0; i < n; ++i) {
        const CellIndex whole{static_cast<int32_t>(std::lround(pattern[i].x)), static_cast<int32_t>(std::lround(pattern[i].y))};
        turned[i] = RotatePentominoCell(whole, rotIndex);
    }
    return FitsAnywhereTurned(board, std::span<const CellIndex>(turned.data(), n));
}

}  // namespace tessera
