#include "play/power_ups_widget.h"

#include "platform/ui/ui_factory.h"

namespace tessera {

Object* PowerUpsWidgetTemplate(Object* parent) { return CreateUIObject("PowerUpsWidget", parent); }

}  // namespace tessera
