#pragma once
// The in-game screens' shared look (colours, sizes) and the two conversions between the UI and
// the world that the HUD needs: where a UI element sits in the world (coins and score points fly
// to it) and how to put a UI element over a world marker (the power-up panel over the bar's
// power-up slot).
#include <optional>
#include <string>

#include "platform/math.h"
#include "platform/object.h"

namespace tessera {

class UIButton;
class UILabel;

struct InGameLook {
    static constexpr float kHudTop = 26;          // reference units below the screen's top edge
    static constexpr float kScoreSize = 88;
    static constexpr float kHighScoreSize = 48;
    static constexpr float kHintSize = 48;
    static constexpr float kCoinTextSize = 48;
    // Wide enough for six digits at kCoinTextSize beside the coin; longer counts shrink to fit.
    static constexpr Vec2 kCoinPillSize{330, 104};
    static constexpr float kHudIntroSeconds = 0.35f;  // the HUD's slide-in ("inGameUI")
    static Color ScoreColor() { return Color::White(); }
    static Color GoldColor() { return Color::FromHex(0xFFD166); }
    static Color HintColor() { return Color::FromHex(0xB8C2DA); }
    static Color PillColor() { return Color::FromHex(0x0E1428, 0.55f); }
    static Color BadgeColor() { return Color::FromHex(0xF2B531); }
};

// The world point under a UI element's centre (after a fresh layout pass); nothing when the
// element is not laid out or there is no camera.
std::optional<Vec3> UIElementWorldPosition(Object* uiElement);
// Pins a UI element's centre over a world point, in its parent's layout (anchors at the parent's
// lower-left corner). False when the parent is not laid out or there is no camera.
bool PlaceUIOverWorldPoint(Object* uiElement, Vec3 world);

// A pill-shaped dark plate behind a HUD value.
Object* CreateHudPill(Object* parent, const std::string& name, Vec2 anchor, Vec2 position, Vec2 size);
// A label with the HUD's soft shadow.
UILabel* CreateHudLabel(Object* parent, const std::string& name, const std::string& text, float size, Color color);

}  // namespace tessera
