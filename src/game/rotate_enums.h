#pragma once
// Where rotations come from and what pays for rotate mode; the game controller's
// OnRotateCollected event carries the source, so the types live with the controller.
#include <cstdint>

#include "platform/enum_util.h"

namespace tessera {

enum class ROTATE_SOURCE_TYPE : int32_t { UNKOUWN = 0, FREE = 1, WATCH_ADS = 2, ALLCLEAR_BONUS = 3, NEW_HIGHSCORE = 4 };

TESSERA_ENUM_NAMES(ROTATE_SOURCE_TYPE, {ROTATE_SOURCE_TYPE::UNKOUWN, "UNKOUWN"}, {ROTATE_SOURCE_TYPE::FREE, "FREE"},
                   {ROTATE_SOURCE_TYPE::WATCH_ADS, "WATCH_ADS"}, {ROTATE_SOURCE_TYPE::ALLCLEAR_BONUS, "ALLCLEAR_BONUS"},
                   {ROTATE_SOURCE_TYPE::NEW_HIGHSCORE, "NEW_HIGHSCORE"})

enum class ROTATE_SINK_TYPE : int32_t { FREE = 0, COINS = 1, WATCH_ADS = 2 };

TESSERA_ENUM_NAMES(ROTATE_SINK_TYPE, {ROTATE_SINK_TYPE::FREE, "FREE"}, {ROTATE_SINK_TYPE::COINS, "COINS"},
                   {ROTATE_SINK_TYPE::WATCH_ADS, "WATCH_ADS"})

}  // namespace tessera
