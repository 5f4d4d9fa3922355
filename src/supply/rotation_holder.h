#pragma once
// RotationHolder: the rotate button beside the bar and the free-rotation resource behind it.
#include "platform/object.h"

namespace tessera {

// Builds the rotate button under a UI parent (the in-game screen).
Object* RotationHolderTemplate(Object* parent);

}  // namespace tessera
