#pragma once
// The geometry every renderer backend shares: where a sprite lands (negative sizes flip it,
// what lies off screen or outside its clip is dropped), how a nine-slice sprite splits into
// patches, and where the lines of a text block go. Backends only turn the results into draws.
#include "platform/gfx/font.h"
#include "platform/gfx/renderer.h"

namespace tessera {

struct SpritePlacement {
    float left = 0, top = 0;  // top-left corner before rotation
    float w = 0, h = 0;       // positive
    float angle = 0;          // degrees clockwise in [0, 360); tiny angles count as 0
    Vec2 pivot;               // after flips
    bool flipX = false, flipY = false;
};

// False when nothing of the sprite can show: transparent, empty, outside the frame of
// `frameSize` pixels, or outside its clip.
bool PlaceSprite(const SpriteDraw& s, Vec2i frameSize, SpritePlacement& out);

// One patch of a nine-slice sprite: a part of the source, drawn at (dx, dy) from the sprite's
// top-left corner, w x h pixels; rotation is about the sprite's pivot as a whole.
struct NineSlicePatch {
    RectF src;
    float dx = 0, dy = 0, w = 0, h = 0;
};

// Splits the sprite (its source rectangle `src` in texture pixels) into at most nine patches,
// corners keeping their size, edges and centre stretching. Returns how many were written.
int NineSlicePatches(const SpriteDraw& s, const RectF& src, const SpritePlacement& p, NineSlicePatch out[9]);

// A text block laid out at `scale`: the top of its first line, and the left end of a line of
// `lineWidth` layout pixels.
float TextBlockTop(const TextDraw& t, const TextLayout& layout, float scale);
float TextLineLeft(const TextDraw& t, float lineWidth, float scale);

// The offsets the outline of a text is drawn at (eight directions, `width` pixels out).
void TextOutlineOffsets(float width, float out[8][2]);

}  // namespace tessera
