/*
 * Measures label text, feeds its size to the layout and draws it. Enabled labels sit in one shared
 * list, which MarkChangedText walks to mark for layout the self-sizing ones whose fields differ
 * from what OnMeasure last recorded. OnMeasure writes the text's size into sizeDelta, OnArrange
 * asks for another pass when wrapping used an outdated width, and OnDrawUI converts reference
 * units to pixels for the renderer.
 */
#include "platform/ui/ui_label.h"

#include <cmath>
#include <vector>

#include "platform/platform_context.h"
#include "platform/quality_settings.h"

namespace tessera {

Vec2 MeasureUIText(std::string_view text, float size, bool bold, float maxWidth) {
    if (text.empty() || size <= 0) return {0, 0};
    if (Renderer* r = PlatformContext::renderer) return r->MeasureText(text, size, bold, maxWidth);
    // No renderer (a bare test): a rough average glyph width keeps layouts sensible.
    size_t glyphs = 0;
    // UTF-8 continuation bytes have 10 as their top two bits, so a character counts once, at its
    // first byte.
    for (unsigned char ch : text) glyphs += (ch & 0xC0) != 0x80;
    float w = static_cast<float>(glyphs) * size * 0.55f;
    float lines = 1;
    // Ten glyphs at size 20 are 110 wide; with maxWidth 50 that is ceil(2.2) = 3 lines, giving
    // {50, 72}.
    if (maxWidth > 0 && w > maxWidth) {
        lines = std::ceil(w / maxWidth);
        w = maxWidth;
    }
    return {w, lines * size * 1.2f};
}

Vec2 UILabel::PreferredSize(float maxWidth) const { return MeasureUIText(text, fontSize, bold, maxWidth); }

namespace {
std::vector<UILabel*>& Watched() {
    static std::vector<UILabel*> v;
    return v;
}
}  // namespace

void UILabel::OnEnable() {
    watchSlot_ = static_cast<int32_t>(Watched().size());
    Watched().push_back(this);
}

void UILabel::OnDisable() {
    auto& v = Watched();
    if (watchSlot_ < 0 || static_cast<size_t>(watchSlot_) >= v.size() || v[static_cast<size_t>(watchSlot_)] != this) return;
    // The last label fills the gap, so nothing shifts but the order changes: with four labels,
    // removing slot 1 moves slot 3 there. When this label is itself the last, its own slot is
    // rewritten, so the reset to -1 must come afterwards.
    v[static_cast<size_t>(watchSlot_)] = v.back();
    v[static_cast<size_t>(watchSlot_)]->watchSlot_ = watchSlot_;
    v.pop_back();
    watchSlot_ = -1;
}

bool UILabel::MeasuredDiffers() const {
    // measuredFontSize_ starts at -1, so a label with a positive size counts as changed until it
    // is measured. The text is compared last, when everything else matches.
    return measuredFitWidth_ != fitWidth || measuredFitHeight_ != fitHeight || measuredFontSize_ != fontSize ||
           measuredBold_ != bold || measuredWrap_ != wrap || measuredLineSpacing_ != lineSpacing ||
           measuredText_ != text;
}

void UILabel::MarkChangedText() {
    for (UILabel* label : Watched()) {
        // The recorded flags count too, so switching a fit off still triggers one more layout
        // pass.
        if ((label->fitWidth || label->fitHeight || label->measuredFitWidth_ || label->measuredFitHeight_) &&
            label->MeasuredDiffers()) {
            label->GetObject()->MarkLayoutDirty();
        }
    }
}

void UILabel::OnMeasure(RectTransform& rt) {
    measuredText_ = text;
    measuredFontSize_ = fontSize;
    measuredLineSpacing_ = lineSpacing;
    measuredBold_ = bold;
    measuredWrap_ = wrap;
    measuredFitWidth_ = fitWidth;
    measuredFitHeight_ = fitHeight;
    if (fitWidth) rt.sizeDelta.x = PreferredSize(0).x;
    if (fitHeight) {
        // Width 0 means a single line; fitWidth overrides wrap.
        float width = wrap && !fitWidth ? rt.rect().w : 0;
        measuredWidth_ = width;
        rt.sizeDelta.y = PreferredSize(width > 0 ? width : 0).y * lineSpacing;
    }
}

float UILabel::DrawnFontSize(const RectTransform& rt) const {
    if (!shrinkToFit || wrap || fitWidth || text.empty()) return fontSize;
    const float room = rt.rect().w;
    if (room <= 0) return fontSize;
    const float width = PreferredSize(0).x;
    if (width <= room) return fontSize;
    // Text width grows with the size; a little margin absorbs rounding of glyph advances.
    return fontSize * room / width * 0.98f;
}

void UILabel::OnArrange(RectTransform& rt) {
    // Wrapped text measured at the previous width: measure again at this one next pass.
    if (fitHeight && wrap && !fitWidth && rt.rect().w != measuredWidth_) GetObject()->MarkLayoutDirty();
}

Vec2 UILabel::AnchorOnScreen(const RectTransform& rt) const {
    const Rect& r = rt.rect();
    float x = alignH == TextAlignH::Left ? r.x : alignH == TextAlignH::Center ? r.x + r.w * 0.5f : r.x + r.w;
    // Local y points up, so the top edge is r.y + r.h.
    float y = alignV == TextAlignV::Top ? r.y + r.h : alignV == TextAlignV::Middle ? r.y + r.h * 0.5f : r.y;
    return rt.LocalToScreen({x, y});
}

void UILabel::OnDrawUI(const UIDrawContext& ctx, const RectTransform& rt) {
    if (!ctx.renderer || text.empty()) return;
    Color c = DrawColor(ctx.alpha);
    if (c.a <= 0.001f) return;
    Vec2 ps = rt.PixelScale();
    float px = DrawnFontSize(rt) * ps.y;
    if (px < 1) return;
    Vec2 at = AnchorOnScreen(rt);
    TextDraw d;
    d.text = text;
    d.size = px;
    d.bold = bold;
    d.color = c;
    d.x = at.x;
    d.y = at.y;
    d.alignH = alignH;
    d.alignV = alignV;
    d.maxWidth = wrap ? rt.rect().w * ps.x : 0;
    d.lineSpacing = lineSpacing;
    d.shadow = shadow && QualitySettings::Shows(1);
    d.shadowColor = shadowColor;
    d.shadowColor.a *= ctx.alpha;
    d.shadowOffset = {shadowOffset.x * ps.x, shadowOffset.y * ps.y};
    d.outline = outline;
    d.outlineColor = outlineColor;
    d.outlineColor.a *= ctx.alpha;
    // An outline of 3 units at scale 0.2 would be 0.6 pixels; it is raised to 1.
    d.outlineWidth = std::max(1.0f, outlineWidth * ps.y);
    d.useClip = ctx.useClip;
    d.clip = ctx.clip;
    if (ctx.useClip) {
        if (ctx.clip.w <= 0 || ctx.clip.h <= 0) return;
        // Rows scrolled out of a list are skipped whole (a label with no area is never culled).
        Rect box = rt.ScreenRect();
        if (box.w > 0 && box.h > 0 && !ctx.Visible(box)) return;
    }
    ctx.renderer->DrawText(d);
}

}  // namespace tessera
