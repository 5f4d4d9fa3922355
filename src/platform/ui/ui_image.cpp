/*
 * Turns a UI rectangle into one or more sprite draws. The rectangle is first shrunk to the
 * texture's aspect if asked, then converted to a centre and size in screen pixels, and dropped if
 * it lies outside the clip. A full image goes out as a single draw, while a partial fill redraws
 * the same full-size sprite through smaller clip rectangles, so the art is cut rather than
 * squeezed.
 */
#include "platform/ui/ui_image.h"

#include <algorithm>
#include <cmath>

namespace tessera {

namespace {
// Narrows the part to the context's clip and draws the sprite through it. Only the clip fields of
// d change, so one SpriteDraw serves every cut in turn.
void DrawCut(const UIDrawContext& ctx, SpriteDraw& d, const Rect& part) {
    Rect clip = ctx.Clipped(part);
    if (clip.w <= 0 || clip.h <= 0) return;
    d.useClip = true;
    d.clip = clip;
    ctx.renderer->DrawSprite(d);
}
}  // namespace

void UIImage::OnDrawUI(const UIDrawContext& ctx, const RectTransform& rt) {
    if (!ctx.renderer) return;
    Color tint = DrawColor(ctx.alpha);
    if (tint.a <= 0.001f) return;
    float amount = Clamp01(fillAmount);
    if (fillMethod != UIFillMethod::None && amount <= 0) return;
    Rect r = rt.rect();
    if (r.w <= 0 || r.h <= 0) return;
    TextureId tex = ctx.Texture(sprite);
    if (preserveAspect && tex) {
        Vec2i ts = ctx.renderer->TextureSize(tex);
        if (ts.x > 0 && ts.y > 0) {
            float textureAspect = static_cast<float>(ts.x) / static_cast<float>(ts.y);
            // Fits the texture inside the rectangle and centres it. A square texture in a 200 x
            // 100 box has 2 > 1, so the width becomes 100 and x moves in by 50.
            if (r.w / r.h > textureAspect) {
                float w = r.h * textureAspect;
                r.x += (r.w - w) * 0.5f;
                r.w = w;
            } else {
                float h = r.w / textureAspect;
                r.y += (r.h - h) * 0.5f;
                r.h = h;
            }
        }
    }
    Vec2 ps = rt.PixelScale();
    Vec2 centre = rt.LocalToScreen({r.x + r.w * 0.5f, r.y + r.h * 0.5f});
    SpriteDraw d;
    d.texture = tex;
    d.x = centre.x;
    d.y = centre.y;
    d.w = r.w * ps.x;
    d.h = r.h * ps.y;
    d.rotation = rt.ScreenRotation();
    d.pivot = {0.5f, 0.5f};
    d.tint = tint;
    if (!nineSlice.Empty()) {
        d.useNineSlice = true;
        d.nineSlice = nineSlice;
        // The smaller axis scale keeps the corners undistorted when x and y scale differently.
        d.nineSlice.scale = (nineSlice.scale > 0 ? nineSlice.scale : 1.0f) * std::min(ps.x, ps.y);
    }
    Rect box{centre.x - d.w * 0.5f, centre.y - d.h * 0.5f, d.w, d.h};
    // Only an upright box can be culled by its corners; a turned one is left to the renderer.
    if (d.rotation == 0 && !ctx.Visible(box)) return;
    d.useClip = ctx.useClip;
    d.clip = ctx.clip;
    if (fillMethod == UIFillMethod::None || amount >= 1) {
        ctx.renderer->DrawSprite(d);
        return;
    }
    switch (fillMethod) {
        case UIFillMethod::Horizontal:
            DrawCut(ctx, d, {box.x, box.y, box.w * amount, box.h});
            break;
        case UIFillMethod::Vertical:
            // Screen y grows downwards, so a fill from the bottom starts lower: at 0.25 a box 200
            // high is cut from y + 150.
            DrawCut(ctx, d, {box.x, box.y + box.h * (1 - amount), box.w, box.h * amount});
            break;
        case UIFillMethod::Radial360:
            DrawRadial(ctx, d, box);
            break;
        case UIFillMethod::None:
            break;
    }
}

// The renderer draws quads only, so the wedge is made of clipped copies of the sprite: whole
// quarters as they are, the partial quarter as thin strips whose length follows the edge ray.
void UIImage::DrawRadial(const UIDrawContext& ctx, SpriteDraw& d, const Rect& box) const {
    float angle = Clamp01(fillAmount) * 360.0f;
    float cx = box.x + box.w * 0.5f, cy = box.y + box.h * 0.5f;
    float hw = box.w * 0.5f, hh = box.h * 0.5f;
    // Clockwise from the top: upper right, lower right, lower left, upper left.
    const Rect quarters[4] = {{cx, box.y, hw, hh}, {cx, cy, hw, hh}, {box.x, cy, hw, hh}, {box.x, box.y, hw, hh}};
    for (int q = 0; q < 4; ++q) {
        // Gives this quarter's share of the sweep. A fill of 0.4 is 144 degrees: the first quarter
        // gets 90 and is drawn whole, the second gets 54, and the third gets 0 and ends the loop.
        float qa = Clamp(angle - 90.0f * static_cast<float>(q), 0, 90);
        if (qa <= 0) break;
        if (qa >= 90) {
            DrawCut(ctx, d, quarters[q]);
            continue;
        }
        float t = std::tan(qa * kDegToRad);
        bool rows = q % 2 == 0;  // the upper right and lower left quarters are cut in rows
        float extent = rows ? hh : hw;
        float across = rows ? hw : hh;
        // Strips are about 1.5 pixels thick: an extent of 100 gives 67. The cap of 96 bounds the
        // draw calls, so strips grow thicker once the extent passes 144.
        int n = std::clamp(static_cast<int>(std::ceil(extent / 1.5f)), 1, 96);
        for (int k = 0; k < n; ++k) {
            float s0 = extent * static_cast<float>(k) / static_cast<float>(n);
            float s1 = extent * static_cast<float>(k + 1) / static_cast<float>(n);
            // The edge ray is sampled at the strip's middle and limited to the quarter's far side,
            // because the tangent grows without bound towards 90 degrees.
            float reach = std::min(across, (s0 + s1) * 0.5f * t);
            if (reach <= 0) continue;
            Rect strip;
            switch (q) {
                case 0: strip = {cx, cy - s1, reach, s1 - s0}; break;
                case 1: strip = {cx + s0, cy, s1 - s0, reach}; break;
                case 2: strip = {cx - reach, cy + s0, reach, s1 - s0}; break;
                default: strip = {cx - s1, cy - reach, s1 - s0, reach}; break;
            }
            DrawCut(ctx, d, strip);
        }
    }
}

}  // namespace tessera
