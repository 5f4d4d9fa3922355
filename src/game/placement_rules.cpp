/*
 * Turns piece offsets and drag distances into board cells.
 */
#include "game/placement_rules.h"

#include <cmath>

namespace tessera {

Vec2 RotatePentominoIndex(Vec2 index, int32_t rotIndex) {
    // The second modulo brings negative turns into 0..3: -1 becomes 3, so (1, 0) turns to (0, -1).
    switch (((rotIndex % 4) + 4) % 4) {
        case 1: return {-index.y, index.x};
        case 2: return {-index.x, -index.y};
        case 3: return {index.y, -index.x};
        default: return index;
    }
}

Vec2 DropIndexFromReference(Vec2 referenceIndex, Vec3 delta, float spacing) {
    if (spacing == 0) return referenceIndex;
    // Moving up lowers x: delta (2, 1) at spacing 2 adds (-0.5, 1).
    return referenceIndex + Vec2{-delta.y / spacing, delta.x / spacing};
}

CellIndex NearestCell(Vec2 dropIndex) {
    return {static_cast<int32_t>(std::lround(dropIndex.x)), static_cast<int32_t>(std::lround(dropIndex.y))};
}

}  // namespace tessera
