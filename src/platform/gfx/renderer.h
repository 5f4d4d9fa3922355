#pragma once
// The 2-D drawing interface the scene, the camera and the UI draw through.
//
// Screen space in pixels of the output: origin at the top-left corner, x to the right, y down.
// Every frame is BeginFrame, any number of draws in painter's order (later draws cover earlier
// ones), then EndFrame. Colours are straight (not premultiplied) RGBA floats in 0..1.
//
// Backends: SdlRenderer (platform/gfx/sdl_renderer.h) on a window or on an offscreen surface,
// and NullRenderer below for headless runs. No SDL type appears here.
#include <memory>
#include <string>
#include <string_view>

#include "platform/gfx/gfx_types.h"
#include "platform/gfx/image.h"

namespace tessera {

class FontLibrary;
class TextCache;

// Nine-slice borders in texture pixels. The corners keep their size (times `scale`), the edges
// stretch along one axis and the centre stretches both ways.
struct NineSlice {
    float left = 0, top = 0, right = 0, bottom = 0;
    float scale = 1;  // border size on screen = border in texture pixels * scale
    bool Empty() const { return left <= 0 && top <= 0 && right <= 0 && bottom <= 0; }
};

struct SpriteDraw {
    TextureId texture = 0;  // 0 draws a plain quad in the tint colour; a destroyed id draws nothing
    float x = 0, y = 0;     // where the pivot lands, in pixels
    float w = 0, h = 0;     // size on screen in pixels
    // Degrees, clockwise on screen (y points down), about the pivot.
    float rotation = 0;
    // The point of the sprite placed at (x, y) and rotated about: (0, 0) is its top-left corner,
    // (1, 1) its bottom-right, (0.5, 0.5) its centre.
    Vec2 pivot{0.5f, 0.5f};
    Color tint = Color::White();  // multiplies the texture's colour and alpha
    bool useNineSlice = false;
    NineSlice nineSlice;
    // Part of the texture to draw, in texture pixels; w or h <= 0 means the whole texture.
    RectF source{0, 0, 0, 0};
    bool useClip = false;
    RectF clip;  // screen rectangle outside of which nothing is drawn (scroll views)
    bool flipX = false, flipY = false;
};

enum class TextAlignH { Left, Center, Right };
enum class TextAlignV { Top, Middle, Bottom };

struct TextDraw {
    // UTF-8. Only viewed: the caller keeps the characters alive for the call. '\n' breaks lines.
    std::string_view text;
    float size = 24;  // font size in pixels (the em height)
    bool bold = false;
    Color color = Color::White();
    // The anchor: with Left the lines start at x, Center centres them on x, Right ends them at x;
    // Top puts the block's top at y, Middle centres it on y, Bottom puts its bottom at y.
    float x = 0, y = 0;
    TextAlignH alignH = TextAlignH::Left;
    TextAlignV alignV = TextAlignV::Top;
    float maxWidth = 0;  // > 0: words wrap onto new lines to stay within this width
    float lineSpacing = 1;  // multiplies the distance between lines (MeasureText assumes 1)
    bool shadow = false;
    Color shadowColor{0, 0, 0, 0.5f};
    Vec2 shadowOffset{2, 2};
    bool outline = false;
    Color outlineColor{0, 0, 0, 1};
    float outlineWidth = 2;
    bool useClip = false;
    RectF clip;
};

struct RendererStats {
    int spritesDrawn = 0;   // in the current (or last) frame
    int textsDrawn = 0;
    size_t textures = 0;    // live textures made by LoadTexture / CreateTexture
    size_t textEntries = 0;       // laid-out texts held by the text cache
    size_t textTextures = 0;      // rendered text lines held by the text cache
    size_t textCapacity = 0;      // the cache's entry bound
};

class Renderer {
public:
    virtual ~Renderer() = default;

    // Loads a PNG (or any format SDL_image reads). A missing or unreadable file gives 0 and is
    // logged once per path; later calls with the same path return the same id without reloading.
    virtual TextureId LoadTexture(const std::string& path) = 0;
    // A texture from a CPU image (procedural art). An empty image gives 0.
    virtual TextureId CreateTexture(const Image& image) = 0;
    // Replaces the pixels of a texture made by CreateTexture; a new size recreates it under the
    // same id. Returns false for an unknown id.
    virtual bool UpdateTexture(TextureId id, const Image& image) = 0;
    virtual void DestroyTexture(TextureId id) = 0;
    // Size in texture pixels; (0, 0) for 0 or an unknown id.
    virtual Vec2i TextureSize(TextureId id) const = 0;

    virtual void BeginFrame(Color clear) = 0;
    virtual void DrawSprite(const SpriteDraw& sprite) = 0;
    virtual void DrawRect(const RectF& rect, Color color) = 0;
    virtual void DrawRect(const RectF& rect, Color color, const RectF& clip) = 0;
    virtual void DrawText(const TextDraw& text) = 0;
    // Size in pixels of the block DrawText would draw (width of the widest line, height of all
    // lines at lineSpacing 1). The same in every backend, so headless layout matches the window.
    // Measured texts share the text cache with drawn ones: measuring every frame costs a lookup.
    virtual Vec2 MeasureText(std::string_view text, float size, bool bold, float maxWidth = 0) = 0;
    // Presents the frame (a window) or finishes it (offscreen).
    virtual void EndFrame() = 0;

    // The frame drawn so far, or the last finished frame after EndFrame, as RGBA.
    virtual bool ReadPixels(Image& out) = 0;
    // Writes the same pixels as a PNG file. Returns false (and logs) on failure.
    virtual bool SaveScreenshot(const std::string& pngPath) = 0;

    virtual Vec2i OutputSize() const = 0;
    virtual RendererStats Stats() const = 0;
    virtual const char* Name() const = 0;
};

// Draws nothing. Textures keep their sizes (PNG sizes are read from the file header) and text is
// measured with the real fonts, so layout in headless runs is the same as in a window.
class NullRenderer final : public Renderer {
public:
    explicit NullRenderer(Vec2i outputSize = {1080, 1920}, std::shared_ptr<FontLibrary> fonts = nullptr);
    ~NullRenderer() override;

    TextureId LoadTexture(const std::string& path) override;
    TextureId CreateTexture(const Image& image) override;
    bool UpdateTexture(TextureId id, const Image& image) override;
    void DestroyTexture(TextureId id) override;
    Vec2i TextureSize(TextureId id) const override;

    void BeginFrame(Color clear) override;
    void DrawSprite(const SpriteDraw& sprite) override;
    void DrawRect(const RectF& rect, Color color) override {}
    void DrawRect(const RectF& rect, Color color, const RectF& clip) override {}
    void DrawText(const TextDraw& text) override;
    Vec2 MeasureText(std::string_view text, float size, bool bold, float maxWidth = 0) override;
    void EndFrame() override {}

    bool ReadPixels(Image& out) override;
    bool SaveScreenshot(const std::string& pngPath) override;

    Vec2i OutputSize() const override { return size_; }
    void SetOutputSize(Vec2i size) { size_ = size; }
    RendererStats Stats() const override;
    const char* Name() const override { return "null"; }

private:
    struct State;
    std::unique_ptr<State> state_;
    Vec2i size_;
};

// Reads width and height from a PNG file's header without decoding it. False when the file is
// missing or not a PNG.
bool ReadPngSize(const std::string& path, Vec2i& size);

}  // namespace tessera
