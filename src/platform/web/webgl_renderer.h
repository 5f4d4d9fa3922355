#pragma once
// The browser's renderer: WebGL 1 through the GLES2 headers, on the page's canvas.
//
// Sprites and rectangles are batched into one vertex buffer and drawn in painter's order; a
// change of texture or clip ends a batch. Text is laid out by the shared font layout and each
// line is rendered once (stb_truetype) into a texture, tinted when drawn, as on the desktop.
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gfx/font.h"
#include "platform/gfx/renderer.h"

namespace tessera {

class WebGlRenderer final : public Renderer {
public:
    // nullptr (logged) when the page gives no WebGL context.
    static std::unique_ptr<WebGlRenderer> Create(std::shared_ptr<FontLibrary> fonts = nullptr);
    ~WebGlRenderer() override;

    TextureId LoadTexture(const std::string& path) override;
    TextureId CreateTexture(const Image& image) override;
    bool UpdateTexture(TextureId id, const Image& image) override;
    void DestroyTexture(TextureId id) override;
    Vec2i TextureSize(TextureId id) const override;

    void BeginFrame(Color clear) override;
    void DrawSprite(const SpriteDraw& sprite) override;
    void DrawRect(const RectF& rect, Color color) override;
    void DrawRect(const RectF& rect, Color color, const RectF& clip) override;
    void DrawText(const TextDraw& text) override;
    Vec2 MeasureText(std::string_view text, float size, bool bold, float maxWidth = 0) override;
    void EndFrame() override;

    bool ReadPixels(Image& out) override;
    bool SaveScreenshot(const std::string& pngPath) override;

    Vec2i OutputSize() const override { return size_; }
    RendererStats Stats() const override;
    const char* Name() const override { return "webgl"; }

private:
    struct Slot {
        unsigned gl = 0;
        int w = 0, h = 0;
    };
    struct Line {
        unsigned gl = 0;
        int w = 0, h = 0;
    };
    struct TextEntry {
        std::string key;
        TextLayout layout;
        bool rendered = false;
        std::vector<Line> lines;
    };
    struct Vertex {
        float x, y, u, v;
        uint8_t r, g, b, a;
    };

    explicit WebGlRenderer(std::shared_ptr<FontLibrary> fonts);
    bool Init();
    unsigned Upload(const Image& image, unsigned existing);
    TextureId AddSlot(unsigned gl, int w, int h);
    const Slot* SlotOf(TextureId id) const;
    TextEntry* Text(std::string_view text, int size, bool bold, int wrap);
    void RenderLines(TextEntry& entry, int size, bool bold, std::string_view text);
    void ReleaseText(TextEntry& entry);
    void SetClip(bool use, const RectF& clip);
    void SetTexture(unsigned gl);
    // One textured quad: the source rectangle in texture pixels of a texture of size tw x th,
    // onto the screen rectangle at (left, top), rotated by `angle` degrees about `centre`.
    void Quad(const RectF& src, float tw, float th, float left, float top, float w, float h, float angle,
              Vec2 centre, bool flipX, bool flipY, Color tint);
    void Flush();

    std::shared_ptr<FontLibrary> fonts_;
    Vec2i size_;
    std::vector<Slot> slots_;
    std::vector<TextureId> freeIds_;
    std::unordered_map<std::string, TextureId> byPath_;
    size_t liveTextures_ = 0;
    unsigned white_ = 0;
    unsigned program_ = 0, buffer_ = 0;
    int screenLoc_ = -1;
    unsigned boundTexture_ = 0;
    std::vector<Vertex> batch_;
    bool clipOn_ = false;
    int clip_[4] = {0, 0, 0, 0};
    int sprites_ = 0, texts_ = 0;
    // Laid-out texts, most recently used first, bounded like the desktop's cache.
    std::list<TextEntry> text_;
    std::unordered_map<std::string, std::list<TextEntry>::iterator> textIndex_;
    size_t textTextures_ = 0;
    int fontsGeneration_ = 0;
    static constexpr size_t kTextCapacity = 512;
    Image readback_;
};

}  // namespace tessera
