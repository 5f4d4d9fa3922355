#pragma once
// The three power-ups. A value's name is its key in the stored settings, in the inventory, as
// the coin sink text and as an analytics parameter value.
#include <cstdint>

#include "platform/enum_util.h"

namespace tessera {

enum class PowerUpType : int32_t {
    ROCKET = 0,
    BOMB = 1,
    REFRESH = 2,
};

TESSERA_ENUM_NAMES(PowerUpType, {PowerUpType::ROCKET, "ROCKET"}, {PowerUpType::BOMB, "BOMB"},
                   {PowerUpType::REFRESH, "REFRESH"})

}  // namespace tessera
