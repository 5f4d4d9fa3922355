/*
 * Folds each draw call and its parameters into one 64-bit hash instead of drawing. BeginFrame
 * restarts the hash, so the value describes the calls made since then, in their order. Texture
 * work and measuring go on to the real renderer, which must outlive this object.
 */
#include "platform/gfx/frame_fingerprint.h"

#include <cstring>

namespace tessera {

// Hashes the exact bits, so the slightest change counts, and 0.0 and -0.0 differ.
void FrameFingerprint::Mix(float f) {
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    Mix(static_cast<uint64_t>(bits));
}

void FrameFingerprint::Mix(Color c) {
    Mix(c.r);
    Mix(c.g);
    Mix(c.b);
    Mix(c.a);
}

void FrameFingerprint::Mix(const RectF& r) {
    Mix(r.x);
    Mix(r.y);
    Mix(r.w);
    Mix(r.h);
}

void FrameFingerprint::Mix(std::string_view text) {
    // The length goes first to mark where the text ends and the following fields begin.
    Mix(static_cast<uint64_t>(text.size()));
    for (unsigned char ch : text) hash_ = (hash_ ^ ch) * 0x100000001B3ull;
}

bool FrameFingerprint::UpdateTexture(TextureId id, const Image& image) {
    // New pixels under an old id leave the draw calls identical; only this counter, mixed in by
    // BeginFrame, makes the fingerprint change.
    ++textureChanges_;
    return real_.UpdateTexture(id, image);
}

void FrameFingerprint::BeginFrame(Color clear) {
    hash_ = 0xCBF29CE484222325ull;
    Mix(textureChanges_);
    Mix(clear);
    Vec2i out = real_.OutputSize();
    // Width fills the upper 32 bits and height the lower; the uint32_t casts stop a negative value
    // from spreading its sign into the other half.
    Mix(static_cast<uint64_t>(static_cast<uint32_t>(out.x)) << 32 | static_cast<uint32_t>(out.y));
}

void FrameFingerprint::DrawSprite(const SpriteDraw& s) {
    // Each kind of call starts with its own number. The explicit type is needed, as a plain int
    // would be ambiguous between the Mix overloads.
    Mix(uint64_t{1});
    Mix(static_cast<uint64_t>(s.texture));
    Mix(s.x);
    Mix(s.y);
    Mix(s.w);
    Mix(s.h);
    Mix(s.rotation);
    Mix(s.pivot.x);
    Mix(s.pivot.y);
    Mix(s.tint);
    Mix(s.useNineSlice);
    // Optional fields count only when switched on, so leftover values in unused ones do not force
    // a redraw.
    if (s.useNineSlice) {
        Mix(s.nineSlice.left);
        Mix(s.nineSlice.top);
        Mix(s.nineSlice.right);
        Mix(s.nineSlice.bottom);
        Mix(s.nineSlice.scale);
    }
    Mix(s.source);
    Mix(s.useClip);
    if (s.useClip) Mix(s.clip);
    Mix(s.flipX);
    Mix(s.flipY);
}

void FrameFingerprint::DrawRect(const RectF& rect, Color color) {
    Mix(uint64_t{2});
    Mix(rect);
    Mix(color);
}

void FrameFingerprint::DrawRect(const RectF& rect, Color color, const RectF& clip) {
    Mix(uint64_t{3});
    Mix(rect);
    Mix(color);
    Mix(clip);
}

void FrameFingerprint::DrawText(const TextDraw& t) {
    Mix(uint64_t{4});
    Mix(t.text);
    Mix(t.size);
    Mix(t.bold);
    Mix(t.color);
    Mix(t.x);
    Mix(t.y);
    // Gives each pair its own number as long as alignV stays below 3: (1, 2) becomes 5.
    Mix(static_cast<uint64_t>(t.alignH) * 3 + static_cast<uint64_t>(t.alignV));
    Mix(t.maxWidth);
    Mix(t.lineSpacing);
    Mix(t.shadow);
    if (t.shadow) {
        Mix(t.shadowColor);
        Mix(t.shadowOffset.x);
        Mix(t.shadowOffset.y);
    }
    Mix(t.outline);
    if (t.outline) {
        Mix(t.outlineColor);
        Mix(t.outlineWidth);
    }
    Mix(t.useClip);
    if (t.useClip) Mix(t.clip);
}

}  // namespace tessera
