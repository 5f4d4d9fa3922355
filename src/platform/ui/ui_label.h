#pragma once
// Text in a UI rectangle.
//
// Sizes are reference units (the em height), scaled with the canvas. The alignment places the
// text block in the rectangle (left/centre/right, top/middle/bottom). With `wrap` words break
// onto new lines to stay within the rectangle's width; without it a long text runs past the
// rectangle (nothing is cut unless a parent clips). The fit flags size the rectangle to the
// text when measuring (its anchors on that axis should be equal). Labels do not catch the
// pointer unless raycastTarget is set.
#include <string>

#include "platform/ui/ui_behaviour.h"

namespace tessera {

class UILabel : public UIGraphic {
public:
    UILabel() { raycastTarget = false; }
    explicit UILabel(std::string t, float size = 48) : text(std::move(t)), fontSize(size) { raycastTarget = false; }

    std::string text;
    float fontSize = 48;
    bool bold = false;
    TextAlignH alignH = TextAlignH::Center;
    TextAlignV alignV = TextAlignV::Middle;
    bool wrap = false;
    float lineSpacing = 1;
    bool shadow = false;
    Color shadowColor{0, 0, 0, 0.5f};
    Vec2 shadowOffset{3, 3};  // reference units, x right, y down
    bool outline = false;
    Color outlineColor{0, 0, 0, 1};
    float outlineWidth = 3;  // reference units
    bool fitWidth = false;   // width = the text's single-line width
    bool fitHeight = false;  // height = the text's height (wrapped at the current width)
    // A single line wider than the rectangle is drawn smaller so that it fits (numbers in a
    // pill, a long title); off for labels that are meant to run past their rectangle.
    bool shrinkToFit = true;

    UILabel& SetText(std::string t) { text = std::move(t); return *this; }
    UILabel& SetAlignment(TextAlignH h, TextAlignV v = TextAlignV::Middle) {
        alignH = h;
        alignV = v;
        return *this;
    }

    // Size of the text in reference units, through the app's renderer (PlatformContext); an
    // estimate when there is none. maxWidth > 0 wraps.
    Vec2 PreferredSize(float maxWidth = 0) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnMeasure(RectTransform& rt) override;
    void OnArrange(RectTransform& rt) override;
    void OnDrawUI(const UIDrawContext& ctx, const RectTransform& rt) override;

    // The size the text is drawn at in this rectangle (reference units): fontSize, or smaller
    // when shrinkToFit must make a single line fit the rectangle's width.
    float DrawnFontSize(const RectTransform& rt) const;

    // The layout pass calls this first: a label that sizes itself to its text and whose text
    // (or font) changed since it was measured marks itself for layout. Text is a plain field, so
    // the label compares instead of being told.
    static void MarkChangedText();

    // The screen point the renderer aligns the text to, for this rectangle.
    Vec2 AnchorOnScreen(const RectTransform& rt) const;

private:
    bool MeasuredDiffers() const;
    // What the last measure saw.
    std::string measuredText_;
    float measuredFontSize_ = -1;
    float measuredLineSpacing_ = 1;
    float measuredWidth_ = -1;
    bool measuredBold_ = false;
    bool measuredWrap_ = false;
    bool measuredFitWidth_ = false;
    bool measuredFitHeight_ = false;
    int32_t watchSlot_ = -1;
};

// Text size in reference units for code that lays out text itself.
Vec2 MeasureUIText(std::string_view text, float size, bool bold, float maxWidth = 0);

}  // namespace tessera
