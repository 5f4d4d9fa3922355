#pragma once
// The geometry of dragging a piece: turning a square's pattern index and finding the cell a
// square is over from its offset to a reference square. What fits and what clears is the
// board's (board/board.h).
//
// Indices are (row, column): row 0 at the top, column 0 at the left. A piece's squares are given
// by their pattern index (pattern row, pattern column) within the 5 by 5 shape pattern.
#include <cstdint>

#include "board/board.h"
#include "platform/math.h"

namespace tessera {

// Pattern index (x, y) turned by rotIndex quarter turns (counter-clockwise as the player sees it):
// 0 -> (x, y); 1 -> (-y, x); 2 -> (-x, -y); 3 -> (y, -x). Any rotIndex is taken modulo 4.
Vec2 RotatePentominoIndex(Vec2 index, int32_t rotIndex);

// The drag search's offset rule: a square `delta` (world units, y up) away from a reference
// square whose board index is `referenceIndex` is over index referenceIndex + (-delta.y, delta.x)
// / spacing (rows grow downwards). Not rounded; the cell is the nearest integer of each part.
Vec2 DropIndexFromReference(Vec2 referenceIndex, Vec3 delta, float spacing);
// The nearest integer (row, column) of a drop index.
CellIndex NearestCell(Vec2 dropIndex);

}  // namespace tessera
