#pragma once
// The power-up selection event, declared here because the bar and the controller listen to it
// and the power-up manager, which raises it, comes later in the include order. The manager
// exposes it under its own name:
//
//   class PowerUpManager : public Component {
//       inline static Event<PowerUpType>& PowerUpSelected = PowerUpEvents::PowerUpSelected;
//   };
#include "platform/event.h"
#include "config/power_up_type.h"

namespace tessera {

struct PowerUpEvents {
    // The player selected a power-up (the bar shows the power-up holder or refreshes itself).
    inline static Event<PowerUpType> PowerUpSelected;
};

}  // namespace tessera
