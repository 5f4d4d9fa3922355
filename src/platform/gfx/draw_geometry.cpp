/*
 * Turns draw requests into pixel positions by arithmetic alone, with no state kept between calls.
 * PlaceSprite runs first for a sprite: it settles size, flips, pivot and angle, or reports that
 * nothing shows. NineSlicePatches builds on that placement and relies on its positive size and on
 * an angle of exactly 0 for unrotated sprites. The text functions stand apart from these and turn
 * an anchor point and alignment into line positions and outline offsets.
 */
#include "platform/gfx/draw_geometry.h"

#include <algorithm>
#include <cmath>

namespace tessera {
namespace {

// The comparisons are strict, so rectangles that only share an edge do not intersect.
bool Intersects(float l, float t, float r, float b, float W, float H) { return r > 0 && b > 0 && l < W && t < H; }

int RoundPx(float v) { return static_cast<int>(std::lround(v)); }

}  // namespace

bool PlaceSprite(const SpriteDraw& s, Vec2i frameSize, SpritePlacement& p) {
    if (!(s.tint.a > 0.001f)) return false;
    p.w = s.w;
    p.h = s.h;
    p.flipX = s.flipX;
    p.flipY = s.flipY;
    p.pivot = s.pivot;
    // Mirroring the pivot keeps the covered area in place: w = -100 with pivot 0.25 spans x - 75
    // to x + 25, and so does w = 100 with pivot 0.75.
    if (p.w < 0) { p.w = -p.w; p.flipX = !p.flipX; p.pivot.x = 1 - p.pivot.x; }
    if (p.h < 0) { p.h = -p.h; p.flipY = !p.flipY; p.pivot.y = 1 - p.pivot.y; }
    if (!(p.w > 0) || !(p.h > 0)) return false;
    p.left = s.x - p.pivot.x * p.w;
    p.top = s.y - p.pivot.y * p.h;
    p.angle = std::fmod(s.rotation, 360.0f);
    // fmod keeps the sign of its input, so -90 arrives here as -90 and becomes 270.
    if (p.angle < 0) p.angle += 360.0f;
    // Snapping to exactly 0 selects the plain rectangle test below and the whole-pixel edges in
    // NineSlicePatches.
    if (p.angle < 0.01f || p.angle > 359.99f) p.angle = 0;

    const float W = static_cast<float>(frameSize.x), H = static_cast<float>(frameSize.y);
    if (p.angle == 0) {
        // Off-screen sprites (scrolled-away list rows, pooled objects parked outside) cost nothing.
        if (!Intersects(p.left, p.top, p.left + p.w, p.top + p.h, W, H)) return false;
        // The sprite is shifted by the clip's origin so that the same test, which starts at 0,
        // serves for the clip.
        if (s.useClip && !Intersects(p.left - s.clip.x, p.top - s.clip.y, p.left + p.w - s.clip.x,
                                     p.top + p.h - s.clip.y, s.clip.w, s.clip.h))
            return false;
    } else {
        // A rotated sprite stays inside the circle about its pivot through its farthest corner.
        float rx = std::max(p.pivot.x, 1 - p.pivot.x) * p.w, ry = std::max(p.pivot.y, 1 - p.pivot.y) * p.h;
        // A 60 x 80 sprite with a centred pivot has rx = 30 and ry = 40, so r = 50.
        float r = std::sqrt(rx * rx + ry * ry);
        if (!Intersects(s.x - r, s.y - r, s.x + r, s.y + r, W, H)) return false;
    }
    // A clip of zero width lying inside the sprite passes the overlap test above, so empty clips
    // are refused here.
    return !(s.useClip && (s.clip.w <= 0 || s.clip.h <= 0));
}

int NineSlicePatches(const SpriteDraw& s, const RectF& src, const SpritePlacement& p, NineSlicePatch out[9]) {
    const NineSlice& ns = s.nineSlice;
    const float w = p.w, h = p.h;
    // The left border is served first and the right gets what remains: with src.w = 10, borders 8
    // and 6 become 8 and 2. This also keeps the upper bound of the second clamp from going
    // negative.
    float L = std::clamp(ns.left, 0.0f, src.w), R = std::clamp(ns.right, 0.0f, src.w - L);
    float T = std::clamp(ns.top, 0.0f, src.h), B = std::clamp(ns.bottom, 0.0f, src.h - T);
    float scale = ns.scale > 0 ? ns.scale : 1.0f;
    float dl = L * scale, dr = R * scale, dt = T * scale, db = B * scale;
    // Borders wider than the sprite shrink together so that the corners meet.
    if (dl + dr > w) { float f = w / (dl + dr); dl *= f; dr *= f; }
    // With h = 30 and borders 20 and 40 the factor is 0.5, giving 10 and 20 and no middle row.
    if (dt + db > h) { float f = h / (dt + db); dt *= f; db *= f; }
    // Only the drawn borders swap; the source cuts stay, and the loop below reads them in reverse,
    // so each border keeps its own thickness on the mirrored side.
    if (p.flipX) std::swap(dl, dr);
    if (p.flipY) std::swap(dt, db);

    float sx[4] = {src.x, src.x + L, src.x + src.w - R, src.x + src.w};
    float sy[4] = {src.y, src.y + T, src.y + src.h - B, src.y + src.h};
    float dx[4] = {0, dl, w - dr, w};
    float dy[4] = {0, dt, h - db, h};
    // Unrotated, the patch edges land on whole pixels so that no seam shows between them.
    if (p.angle == 0) {
        // Rounding applies to the position in the frame, then turns back into an offset: left =
        // 10.4 and x = 5 give 15 - 10.4 = 4.6.
        for (float& x : dx) x = static_cast<float>(RoundPx(p.left + x)) - p.left;
        for (float& y : dy) y = static_cast<float>(RoundPx(p.top + y)) - p.top;
    }
    int n = 0;
    for (int row = 0; row < 3; ++row) {
        int srow = p.flipY ? 2 - row : row;
        float ph = dy[row + 1] - dy[row];
        float sh = sy[srow + 1] - sy[srow];
        // Empty rows and columns are skipped, so a sprite without borders yields a single patch.
        if (ph <= 0 || sh <= 0) continue;
        for (int col = 0; col < 3; ++col) {
            int scol = p.flipX ? 2 - col : col;
            float pw = dx[col + 1] - dx[col];
            float sw = sx[scol + 1] - sx[scol];
            if (pw <= 0 || sw <= 0) continue;
            out[n++] = NineSlicePatch{RectF{sx[scol], sy[srow], sw, sh}, dx[col], dy[row], pw, ph};
        }
    }
    return n;
}

float TextBlockTop(const TextDraw& t, const TextLayout& layout, float scale) {
    const size_t n = layout.lines.size();
    const float lineH = layout.lineSkip * scale;
    // Spacing multiplies the line height for each line after the first: three lines of 20 at
    // spacing 1.5 make 20 * (1 + 3) = 80. An empty layout still counts as one line high.
    const float blockH = lineH * (1.0f + t.lineSpacing * static_cast<float>(n > 0 ? n - 1 : 0));
    float top = t.y;
    if (t.alignV == TextAlignV::Middle) top -= blockH * 0.5f;
    else if (t.alignV == TextAlignV::Bottom) top -= blockH;
    return top;
}

// t.x is the left end, centre or right end of the line depending on the alignment, so each line is
// placed by its own width.
float TextLineLeft(const TextDraw& t, float lineWidth, float scale) {
    const float lw = lineWidth * scale;
    if (t.alignH == TextAlignH::Center) return t.x - lw * 0.5f;
    if (t.alignH == TextAlignH::Right) return t.x - lw;
    return t.x;
}

void TextOutlineOffsets(float o, float out[8][2]) {
    // 0.7071 is about 1/√2, which puts the diagonal copies at the same distance as the straight
    // ones: o = 2 gives d = 1.414.
    const float d = o * 0.7071f;
    const float offsets[8][2] = {{-o, 0}, {o, 0}, {0, -o}, {0, o}, {-d, -d}, {d, -d}, {-d, d}, {d, d}};
    std::copy(&offsets[0][0], &offsets[0][0] + 16, &out[0][0]);
}

}  // namespace tessera
