#pragma once
// Object templates of the board: the cell and the two kinds of square, with their looks from
// BoardLook. The GridUnit or PentominoUnit is added last, so that when it wakes (at once: the
// root is built active) its children and overlays are there to be found. The grid and the pool
// deactivate what they build.
#include "platform/object.h"

namespace tessera {

// A board cell: sprite "cell", a BoxCollider2D, the cell tag, and three overlay children
// ("Shadow" with sprite "cell_shadow", "Hint" and "TutHint" with "cell_highlight"), then the
// GridUnit.
Object* GridCellTemplate(Object* parent);

// A square of a piece (pool kind MINO_PREFAB): sprite renderer, collider, health label,
// collectable mark, time-out and alarm marks, PentominoUnit.
Object* MinoTemplate(Object* parent);

// The square of a power-up piece (pool kind MINO_POWERUP_PREFAB): the same, with its pool kind.
Object* MinoPowerUpTemplate(Object* parent);

}  // namespace tessera
