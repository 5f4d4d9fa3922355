#pragma once
// Renderer on SDL_Renderer: on a window (accelerated, vsync optional, software when no GPU
// driver works) or offscreen on a software surface that needs no display at all. Both draw the
// same picture for the same output size; the offscreen one is what screenshots and headless
// picture tests use.
//
// In a window the frame is drawn into a target texture and copied to the screen at EndFrame, so
// ReadPixels and SaveScreenshot read the finished frame at any time (the back buffer is undefined
// after presenting). Text lines are rendered once in white and tinted; the text cache is bounded
// (SetTextCacheCapacity) and evicts the least recently drawn texts. Drawing allocates nothing once
// textures and texts are warm.
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/renderer.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace tessera {

class Window;

class SdlRenderer final : public Renderer {
public:
    // nullptr (logged) when no renderer can be made for the window.
    static std::unique_ptr<SdlRenderer> CreateForWindow(Window& window, bool vsync = true, bool forceSoftware = false,
                                                        std::shared_ptr<FontLibrary> fonts = nullptr);
    // Draws into memory: no display, no video subsystem. nullptr (logged) for a bad size.
    static std::unique_ptr<SdlRenderer> CreateOffscreen(Vec2i size, std::shared_ptr<FontLibrary> fonts = nullptr);
    ~SdlRenderer() override;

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

    Vec2i OutputSize() const override;
    RendererStats Stats() const override;
    const char* Name() const override;

    bool IsOffscreen() const { return surface_ != nullptr; }
    bool IsSoftware() const { return software_; }
    bool VsyncActive() const { return vsync_; }
    void SetTextCacheCapacity(size_t entries);

private:
    SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface, std::shared_ptr<FontLibrary> fonts);
    void Init();
    void EnsureFrameTarget();
    void ApplyClip(bool use, const RectF& clip);
    // Draws `texture` (nullptr: the white texture) from `src` to a screen rectangle rotated
    // about `center` (relative to the rectangle's top-left corner).
    void Blit(SDL_Texture* texture, const RectF& src, float left, float top, float w, float h, float angle,
              Vec2 center, bool flipX, bool flipY);
    void DrawTextPass(const struct TextEntry& entry, float scale, float top, const TextDraw& t, float dx, float dy,
                      Color color);
    void FillRect(const RectF& rect, Color color);  // under the current clip
    void SetMod(SDL_Texture* texture, Color c);
    SDL_Texture* TextureOf(TextureId id) const;
    TextureId AddTexture(SDL_Texture* texture, int w, int h);

    struct Slot {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
    };

    SDL_Renderer* renderer_;
    SDL_Surface* surface_;  // offscreen target; nullptr on a window
    SDL_Texture* frame_ = nullptr;  // window: the frame being drawn
    Vec2i frameSize_;
    SDL_Texture* white_ = nullptr;
    bool software_ = false;
    bool vsync_ = false;
    bool clipOn_ = false;
    int clip_[4] = {0, 0, 0, 0};
    std::shared_ptr<FontLibrary> fonts_;
    std::unique_ptr<TextCache> text_;
    std::unique_ptr<class TexturePathCache> paths_;
    std::vector<Slot> slots_;  // id - 1
    std::vector<TextureId> freeIds_;
    size_t liveTextures_ = 0;
    int sprites_ = 0, texts_ = 0;
    Image readback_;  // reused by SaveScreenshot
};

}  // namespace tessera
