#pragma once
// How the game's effects look: colours, sizes and drawing orders a designer (or the active
// theme) may tune. Effects read these when they play, so a theme change applies to the next one.
#include <string>

#include "platform/math.h"

namespace tessera {

// Colours of the three board background flashes (set by the active theme; white by default).
struct GridBgFlashColor {
    Color flashMidColor = Color::White();
    Color flashHighColor = Color::White();
    Color flashGameOverColor = Color::White();
    bool operator==(const GridBgFlashColor&) const = default;
};

// Colours of the line effects on the board and over the holders (set by the active theme).
struct GridAndHolderLineEffect {
    Color gridEffectColor = Color::White();
    Color holderEffectColor = Color::White();
    bool operator==(const GridAndHolderLineEffect&) const = default;
};

struct EffectsLook {
    inline static GridAndHolderLineEffect lineEffect;

    // The board: 10 cells 2 units apart, so 20 units across; the background frames it.
    inline static float boardSize = 20.0f;
    inline static float backgroundSize = 21.6f;
    inline static float backgroundNineSlice = 52.0f;
    inline static std::string backgroundSprite = "board_frame";
    inline static Color backgroundTint{1, 1, 1, 1};
    inline static Color ambientParticleTint{0.75f, 0.85f, 1.0f, 0.22f};

    // Drawing orders: background under the cells (0..3), flashes and the border glow between the
    // cells and the squares (10), bursts over the squares, texts over everything.
    inline static int backgroundOrder = -5;
    inline static int ambientOrder = -4;
    inline static int flashOrder = 5;
    inline static int borderGlowOrder = 6;
    inline static int lineEffectOrder = 20;
    inline static int burstOrder = 40;
    inline static int bannerOrder = 48;
    inline static int cheerUpOrder = 50;
    inline static int scoreTextOrder = 55;

    // The lowest quality level that draws each decoration (QualitySettings).
    inline static int flashQuality = 1;
    inline static int borderGlowQuality = 1;
    inline static int fineAmbientQuality = 1;
    inline static int largeAmbientQuality = 2;
    inline static int glowQuality = 2;
    inline static int ringQuality = 2;
    inline static int raysQuality = 1;
    inline static int textShadowQuality = 1;

    // Peak opacity and length (seconds) of each board flash.
    inline static float flashMidAlpha = 0.28f;
    inline static float flashHighAlpha = 0.45f;
    inline static float flashGameOverAlpha = 0.6f;
    inline static float flashMidSeconds = 0.35f;
    inline static float flashHighSeconds = 0.5f;
    inline static float flashGameOverSeconds = 0.9f;

    // The glow along the board's border.
    inline static float borderGlowWidth = 0.45f;
    inline static Color borderGlowLineClear{0.55f, 0.85f, 1.0f, 0.95f};
    inline static Color borderGlowGameOver{1.0f, 0.3f, 0.25f, 1.0f};

    // Score texts.
    inline static Color scoreTextColor{1.0f, 0.86f, 0.3f, 1};
    inline static Color multiplierTextColor{1.0f, 0.45f, 0.25f, 1};
    inline static Color bonusTextColor{1.0f, 0.92f, 0.45f, 1};
    inline static Color cheerUpColor{1.0f, 1.0f, 1.0f, 1};
    inline static Color cheerUpShadowColor{0.95f, 0.45f, 0.2f, 1};

    // Clear burst and bomb colours.
    inline static Color burstColor{1.0f, 0.95f, 0.75f, 1};
    inline static Color bombColor{1.0f, 0.62f, 0.22f, 1};
};

}  // namespace tessera
