#pragma once
// Timings and counts shared by the board, the bar and the effects.
#include <cstdint>

namespace tessera {

struct GamePlayConstants {
    static constexpr float PENTOMINO_SNAP_DELAY = 0.1f;      // a dropped square glides onto its cell
    static constexpr int32_t MAX_ROTATIONS = 4;
    static constexpr int32_t MAX_TICKERS = 10;
    static constexpr float TICKER_DELAY = 0.06f;
    static constexpr float ROTATE_FILL_AMOUNT_DELAY = 1.0f;
    static constexpr float COINS_FLY_ANIM_DELAY = 0.81f;
    static constexpr int32_t MAX_COINS_FOR_ANIM = 10;
    static constexpr int32_t POWERUP_DIAMETER = 3;
    static constexpr float RANKUP_DELAY = 0.3f;
    static constexpr float RANKUP_SCALE_DELAY = 0.15f;
    static constexpr float RANKUP_SHAKE_DELAY = 0.3f;
};

}  // namespace tessera
