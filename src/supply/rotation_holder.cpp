#include "supply/rotation_holder.h"

#include "platform/ui/ui_factory.h"

namespace tessera {

Object* RotationHolderTemplate(Object* parent) { return CreateUIObject("RotationHolder", parent); }

}  // namespace tessera
