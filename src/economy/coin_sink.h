#pragma once
// Reasons for spending coins. Analytics receives the value's name as the sink text.
#include <cstdint>

#include "platform/enum_util.h"

namespace tessera {

enum class COIN_SINK : int32_t {
    unknown = 0,  // developer-console removals
    revive = 1,
    rotate = 2,
    powerup = 3,  // buying a power-up use passes the power-up's own type name instead
};

TESSERA_ENUM_NAMES(COIN_SINK, {COIN_SINK::unknown, "unknown"}, {COIN_SINK::revive, "revive"},
                   {COIN_SINK::rotate, "rotate"}, {COIN_SINK::powerup, "powerup"})

}  // namespace tessera
