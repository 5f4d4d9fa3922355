#pragma once
// PowerUpsWidget: the in-game panel with one button per configured power-up.
#include "platform/object.h"

namespace tessera {

// Builds the power-up panel under a UI parent (the in-game screen).
Object* PowerUpsWidgetTemplate(Object* parent);

}  // namespace tessera
