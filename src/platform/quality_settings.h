#pragma once
// The engine's rendering quality: a level from 0 (plainest) to 3 (richest) and the switch of the
// post-processing pass. Drawables name the lowest level they need (minQuality) and are skipped
// below it; particle bursts play a share of their particles. The levels:
//
//   level  particles  what else is drawn
//   0      none       the board, the pieces, the interface and the texts
//   1      40 %       + minQuality 1: board flashes, the border glow, text shadows, the fine
//                       drifting dots over the board, the all-clear rays
//   2      70 %       + minQuality 2: soft glows, rings and the large drifting dots
//   3      all
//
// postProcessing draws a vignette over the world (under the interface), whatever the level.
// Main thread only; read while drawing, so a change shows on the next frame.
namespace tessera {

struct QualitySettings {
    static constexpr int kMaxLevel = 3;

    static int GetQualityLevel() { return level; }
    static void SetQualityLevel(int value) { level = value < 0 ? 0 : (value > kMaxLevel ? kMaxLevel : value); }
    // Whether a drawable that needs `minQuality` is drawn at the current level.
    static bool Shows(int minQuality) { return level >= minQuality; }
    // How many of a burst's `full` particles play at the current level (a level above the
    // highest counts as the highest).
    static int ParticleCount(int full) {
        if (full <= 0 || level <= 0) return 0;
        if (level >= kMaxLevel) return full;
        const int percent = level == 1 ? 40 : 70;
        const int n = (full * percent + 50) / 100;
        return n < 1 ? 1 : n;
    }

    inline static int level = kMaxLevel;
    inline static bool postProcessing = false;
};

}  // namespace tessera
