// The shipped catalogue of "Configs/SpriteDataConfig", compiled in for a missing or damaged
// asset. Keep this text identical to assets/Configs/SpriteDataConfig.json (a test compares them).
#include "config/sprite_config_manager.h"

namespace tessera {

const char* SpriteConfigManager::BuiltInSpriteDataConfigJson() {
    return R"json(
{
  "pentominoSpriteDatas": [
    { "spriteID": 1, "sprite": "mino_1" },
    { "spriteID": 2, "sprite": "mino_2" },
    { "spriteID": 3, "sprite": "mino_3" },
    { "spriteID": 4, "sprite": "mino_4" },
    { "spriteID": 5, "sprite": "mino_5" },
    { "spriteID": 6, "sprite": "mino_6" }
  ],
  "powerUpSpriteDatas": [
    { "spriteID": "ROCKET", "sprite": "icon_rocket" },
    { "spriteID": "BOMB", "sprite": "icon_bomb" },
    { "spriteID": "REFRESH", "sprite": "icon_refresh" }
  ],
  "collectableSpriteDatas": [
    { "spriteID": "ROTATE", "sprite": "icon_rotate" },
    { "spriteID": "COIN", "sprite": "icon_coin" },
    { "spriteID": "STAR", "sprite": "icon_star" }
  ],
  "rewardSpriteDatas": [
    { "spriteID": "COINS", "sprite": "icon_coin" },
    { "spriteID": "COINS_2X", "sprite": "icon_coin" },
    { "spriteID": "ROCKET", "sprite": "icon_rocket" },
    { "spriteID": "BOMB", "sprite": "icon_bomb" },
    { "spriteID": "REFRESH", "sprite": "icon_refresh" }
  ]
}
)json";
}

}  // namespace tessera
