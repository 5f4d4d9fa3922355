#pragma once
// A sprite in a UI rectangle.
//
// Sprites are named as in assets/Art ("panel", "icon_coin"); an empty name or a sprite that is
// missing draws a plain quad in `color`. With a nine-slice border (texture pixels) the corners
// keep their size and the middle stretches; `nineSlice.scale` is reference units per texture
// pixel. Fill amounts cut the image for progress bars: horizontal from the left, vertical from
// the bottom, radial clockwise from the top (the cuts follow the screen axes, so a filled image
// should not be rotated). A raycast target (the default) catches the pointer, also when it is
// fully transparent: a clear image is an invisible hit area.
#include <string>

#include "platform/ui/ui_behaviour.h"

namespace tessera {

enum class UIFillMethod { None, Horizontal, Vertical, Radial360 };

class UIImage : public UIGraphic {
public:
    UIImage() = default;
    explicit UIImage(std::string spriteName, Color tint = Color::White()) : sprite(std::move(spriteName)) {
        color = tint;
    }

    std::string sprite;
    NineSlice nineSlice;  // Empty() = stretch the whole sprite
    bool preserveAspect = false;
    UIFillMethod fillMethod = UIFillMethod::None;
    float fillAmount = 1;

    UIImage& SetSprite(std::string name) { sprite = std::move(name); return *this; }
    UIImage& SetNineSlice(float border, float scale = 1) {
        nineSlice = {border, border, border, border, scale};
        return *this;
    }

    void OnDrawUI(const UIDrawContext& ctx, const RectTransform& rt) override;
    UIImage* AsImage() override { return this; }

private:
    void DrawRadial(const UIDrawContext& ctx, SpriteDraw& d, const Rect& box) const;
};

}  // namespace tessera
