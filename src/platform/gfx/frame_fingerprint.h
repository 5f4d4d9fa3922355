#pragma once
// A renderer that draws nothing and remembers a fingerprint of what it was asked to draw.
//
// The windowed host runs the world and UI drawers against it every frame: when the fingerprint
// equals the last one shown, the picture on screen is already right and the frame is not drawn
// (the expensive part of a frame on a software renderer). Textures, sizes and text measures are
// the real renderer's, so the drawers behave exactly as they do when drawing.
#include <cstdint>

#include "platform/gfx/renderer.h"

namespace tessera {

class FrameFingerprint final : public Renderer {
public:
    explicit FrameFingerprint(Renderer& real) : real_(real) {}

    uint64_t Value() const { return hash_; }

    TextureId LoadTexture(const std::string& path) override { return real_.LoadTexture(path); }
    TextureId CreateTexture(const Image& image) override { return real_.CreateTexture(image); }
    bool UpdateTexture(TextureId id, const Image& image) override;
    void DestroyTexture(TextureId id) override { real_.DestroyTexture(id); }
    Vec2i TextureSize(TextureId id) const override { return real_.TextureSize(id); }
    void BeginFrame(Color clear) override;
    void DrawSprite(const SpriteDraw& sprite) override;
    void DrawRect(const RectF& rect, Color color) override;
    void DrawRect(const RectF& rect, Color color, const RectF& clip) override;
    void DrawText(const TextDraw& text) override;
    Vec2 MeasureText(std::string_view text, float size, bool bold, float maxWidth = 0) override {
        return real_.MeasureText(text, size, bold, maxWidth);
    }
    void EndFrame() override {}
    bool ReadPixels(Image&) override { return false; }
    bool SaveScreenshot(const std::string&) override { return false; }
    Vec2i OutputSize() const override { return real_.OutputSize(); }
    RendererStats Stats() const override { return {}; }
    const char* Name() const override { return "fingerprint"; }

private:
    void Mix(uint64_t v) { hash_ = (hash_ ^ v) * 0x100000001B3ull; }
    void Mix(float f);
    void Mix(bool b) { Mix(static_cast<uint64_t>(b ? 1 : 2)); }
    void Mix(Color c);
    void Mix(const RectF& r);
    void Mix(std::string_view text);

    Renderer& real_;
    uint64_t hash_ = 0xCBF29CE484222325ull;
    uint64_t textureChanges_ = 0;
};

}  // namespace tessera
