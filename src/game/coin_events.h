#pragma once
// The coin balance's change event, declared here because the power-up buttons (play/) and the
// HUD listen to it while the coin manager (economy/) comes later in the include order.
// CoinManager exposes it under its own name:
//
//   class CoinManager : public Component {
//       inline static Event<int32_t>& CoinsUpdated = CoinEvents::CoinsUpdated;
//   };
#include <cstdint>

#include "platform/event.h"

namespace tessera {

struct CoinEvents {
    // After every AddCoins and RemoveCoins, with the new balance.
    inline static Event<int32_t> CoinsUpdated;
};

}  // namespace tessera
