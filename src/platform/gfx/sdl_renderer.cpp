/*
 * Draws textured quads, filled rectangles and text through SDL_Renderer, either on a window or
 * into a memory surface. Texture ids are positions in a slot table shifted by one, so 0 can mean
 * "no texture", and a path cache maps files to ids. BeginFrame picks the target, resets clip and
 * counters and clears; draws then set the clip they need, and sprites and text lines both end in
 * Blit. EndFrame flushes or presents the result. clipOn_ and clip_ mirror SDL's clip state, so
 * draws change the clip through ApplyClip.
 */
#include "platform/gfx/sdl_renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "platform/gfx/draw_geometry.h"
#include "platform/gfx/font.h"
#include "platform/gfx/texture_cache.h"
#include "platform/log.h"
#include "platform/window.h"

namespace tessera {

namespace {

// Written as !(v > 0) so that NaN becomes 0 along with negative values. In between it rounds to
// nearest: 0.5 gives 127.5, which becomes 128.
Uint8 ToByte(float v) {
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    return static_cast<Uint8>(std::lround(v * 255.0f));
}

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
int RoundPx(float v) { return static_cast<int>(std::lround(v)); }

SDL_RendererFlip FlipOf(bool x, bool y) {
    return static_cast<SDL_RendererFlip>((x ? SDL_FLIP_HORIZONTAL : 0) | (y ? SDL_FLIP_VERTICAL : 0));
}

// The flag is set before IMG_Init runs, so a failure is logged once per process and not tried
// again by later renderers.
void StartImageLoader() {
    static bool started = false;
    if (started) return;
    started = true;
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) TLOG_ERROR("Renderer: PNG support missing (" << IMG_GetError() << ")");
}

}  // namespace

// Takes ownership of both pointers; the destructor destroys them. Null `fonts` falls back to the
// default library, and the text cache starts with room for 512 entries.
SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface, std::shared_ptr<FontLibrary> fonts)
    : renderer_(renderer),
      surface_(surface),
      fonts_(fonts ? std::move(fonts) : FontLibrary::Default()),
      text_(std::make_unique<TextCache>(512)),
      paths_(std::make_unique<TexturePathCache>()) {}

// Tries an accelerated driver first, then SDL's software one, which is asked for without vsync.
// What was really obtained is read back in Init.
std::unique_ptr<SdlRenderer> SdlRenderer::CreateForWindow(Window& window, bool vsync, bool forceSoftware,
                                                          std::shared_ptr<FontLibrary> fonts) {
    SDL_Window* w = window.sdlWindow();
    SDL_Renderer* r = nullptr;
    if (!forceSoftware) {
        Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        r = SDL_CreateRenderer(w, -1, flags);
        if (!r) TLOG_INFO("Renderer: no accelerated renderer (" << SDL_GetError() << "), using software");
    }
    if (!r) r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
    if (!r) {
        TLOG_ERROR("Renderer: cannot create a renderer for the window (" << SDL_GetError() << ")");
        return nullptr;
    }
    auto result = std::unique_ptr<SdlRenderer>(new SdlRenderer(r, nullptr, std::move(fonts)));
    result->Init();
    // frameSize_ is first filled in here, so this must come before OutputSize is asked for.
    result->EnsureFrameTarget();
    Vec2i size = result->OutputSize();
    TLOG_INFO("Renderer: " << result->Name() << " on a window, " << size.x << "x" << size.y
                           << (result->vsync_ ? ", vsync" : "") << (result->frame_ ? "" : ", direct"));
    return result;
}

// Sizes from 1 to 16384 per side are accepted. The surface is the drawing target itself, so it has
// to outlive the SDL renderer made on it.
std::unique_ptr<SdlRenderer> SdlRenderer::CreateOffscreen(Vec2i size, std::shared_ptr<FontLibrary> fonts) {
    if (size.x <= 0 || size.y <= 0 || size.x > 16384 || size.y > 16384) {
        TLOG_ERROR("Renderer: bad offscreen size " << size.x << "x" << size.y);
        return nullptr;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, size.x, size.y, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        TLOG_ERROR("Renderer: cannot allocate an offscreen surface (" << SDL_GetError() << ")");
        return nullptr;
    }
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    if (!r) {
        TLOG_ERROR("Renderer: cannot create the offscreen renderer (" << SDL_GetError() << ")");
        // No SdlRenderer owns the surface yet, so this path has to free it by hand.
        SDL_FreeSurface(surface);
        return nullptr;
    }
    auto result = std::unique_ptr<SdlRenderer>(new SdlRenderer(r, surface, std::move(fonts)));
    result->Init();
    // EnsureFrameTarget returns early for an offscreen renderer, so the size is set once here and
    // stays fixed.
    result->frameSize_ = size;
    return result;
}

void SdlRenderer::Init() {
    StartImageLoader();
    SDL_RendererInfo info;
    // The flags asked for at creation may not all be granted, so software_ and vsync_ come from
    // what the driver reports.
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
        software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0 || std::string_view(info.name) == "software";
        vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    }
    // One opaque white pixel: stretched and tinted, it stands in for a plain quad that has to be
    // rotated.
    SDL_Surface* white = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    if (white) {
        *static_cast<Uint32*>(white->pixels) = 0xFFFFFFFFu;
        white_ = SDL_CreateTextureFromSurface(renderer_, white);
        SDL_FreeSurface(white);
    }
    if (white_) SDL_SetTextureBlendMode(white_, SDL_BLENDMODE_BLEND);
    slots_.reserve(256);
}

SdlRenderer::~SdlRenderer() {
    // SDL_DestroyRenderer also frees the renderer's textures, so everything holding one must let
    // go first. Left to its own destructor, the text cache would run after this body and destroy
    // its textures a second time.
    text_->Clear();
    for (Slot& slot : slots_) {
        if (slot.texture) SDL_DestroyTexture(slot.texture);
    }
    slots_.clear();
    if (white_) SDL_DestroyTexture(white_);
    if (frame_) SDL_DestroyTexture(frame_);
    SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

const char* SdlRenderer::Name() const {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.name) return info.name;
    return "sdl";
}

void SdlRenderer::SetTextCacheCapacity(size_t entries) { text_->SetCapacity(entries); }

// ---- textures ----

TextureId SdlRenderer::AddTexture(SDL_Texture* texture, int w, int h) {
    // Takes ownership of the texture. The id is the slot index plus one: with three slots in use
    // and none free, the new one goes to slots_[3] and gets id 4. Freed ids are handed out again
    // first, the last freed one before the others, so the table grows only when no hole is left.
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    ++liveTextures_;
    if (!freeIds_.empty()) {
        TextureId id = freeIds_.back();
        freeIds_.pop_back();
        slots_[id - 1] = {texture, w, h};
        return id;
    }
    slots_.push_back({texture, w, h});
    return static_cast<TextureId>(slots_.size());
}

// Gives nullptr for 0, for an id past the table and for a destroyed one. Callers check this before
// they index slots_ with id - 1.
SDL_Texture* SdlRenderer::TextureOf(TextureId id) const {
    if (id == 0 || id > slots_.size()) return nullptr;
    return slots_[id - 1].texture;
}

TextureId SdlRenderer::LoadTexture(const std::string& path) {
    TextureId id = 0;
    // A failed load is remembered as id 0, so it is found here too: the file is not opened again
    // and the error is not repeated.
    if (paths_->Find(path, id)) return id;
    SDL_Surface* surface = IMG_Load(path.c_str());
    if (!surface) {
        TLOG_ERROR("Renderer: cannot load texture \"" << path << "\" (" << IMG_GetError() << ")");
        paths_->Remember(path, 0);
        return 0;
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    // The size is taken from the surface now, because the surface is freed before the slot is
    // filled.
    int w = surface->w, h = surface->h;
    SDL_FreeSurface(surface);
    if (!texture) {
        TLOG_ERROR("Renderer: cannot make a texture from \"" << path << "\" (" << SDL_GetError() << ")");
        paths_->Remember(path, 0);
        return 0;
    }
    id = AddTexture(texture, w, h);
    paths_->Remember(path, id);
    return id;
}

namespace {
SDL_Texture* TextureFromImage(SDL_Renderer* renderer, const Image& image) {
    // SDL will read width * height * 4 bytes, 20000 for a 100 x 50 image, so a shorter buffer is
    // refused. The product is formed in size_t to keep large sizes from overflowing int.
    if (image.Empty() || image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4) return nullptr;
    // The surface borrows the image's pixels without copying them, so freeing it leaves the image
    // intact. The const_cast is only for SDL's signature; the pixels are just read here.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width,
                                                              image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    // Converted to the renderer's own format, which blits fastest.
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    return texture;
}
}  // namespace

TextureId SdlRenderer::CreateTexture(const Image& image) {
    SDL_Texture* texture = TextureFromImage(renderer_, image);
    if (!texture) {
        // An empty image is an accepted input that quietly gives 0; other failures are logged.
        if (!image.Empty()) TLOG_ERROR("Renderer: cannot create a texture (" << SDL_GetError() << ")");
        return 0;
    }
    return AddTexture(texture, image.width, image.height);
}

bool SdlRenderer::UpdateTexture(TextureId id, const Image& image) {
    if (!TextureOf(id)) return false;
    // The replacement is made before the old texture is destroyed, so on failure the id keeps its
    // old picture.
    SDL_Texture* texture = TextureFromImage(renderer_, image);
    if (!texture) return false;
    SDL_DestroyTexture(slots_[id - 1].texture);
    // Blend and scale modes belong to the SDL texture, not to the slot, so the replacement needs
    // them set again.
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    slots_[id - 1] = {texture, image.width, image.height};
    return true;
}

void SdlRenderer::DestroyTexture(TextureId id) {
    SDL_Texture* texture = TextureOf(id);
    if (!texture) return;
    SDL_DestroyTexture(texture);
    // Emptying the slot makes a second destroy of the same id return early above; otherwise the id
    // would enter freeIds_ twice and be given to two textures.
    slots_[id - 1] = {};
    freeIds_.push_back(id);
    // Without this, LoadTexture would go on returning the freed id for that path, even after the
    // id had passed to another texture.
    paths_->Forget(id);
    --liveTextures_;
}

Vec2i SdlRenderer::TextureSize(TextureId id) const {
    if (!TextureOf(id)) return {0, 0};
    return {slots_[id - 1].w, slots_[id - 1].h};
}

// ---- frame ----

void SdlRenderer::EnsureFrameTarget() {
    // Runs at every BeginFrame, so a resized window gets a new frame texture of the new size
    // before anything is drawn.
    if (surface_) return;
    // With a target texture set, SDL reports that texture's size as the output size. The target is
    // dropped first to get the window's.
    SDL_SetRenderTarget(renderer_, nullptr);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    if (frame_ && (w != frameSize_.x || h != frameSize_.y)) {
        SDL_DestroyTexture(frame_);
        frame_ = nullptr;
    }
    frameSize_ = {w, h};
    // A window of zero size or a driver without render targets leaves frame_ null, and drawing
    // goes straight to the back buffer.
    if (!frame_ && w > 0 && h > 0 && SDL_RenderTargetSupported(renderer_)) {
        frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        // The frame replaces what is on the window; blending would let the clear colour's alpha
        // mix it with the old back buffer.
        if (frame_) SDL_SetTextureBlendMode(frame_, SDL_BLENDMODE_NONE);
    }
    if (frame_) SDL_SetRenderTarget(renderer_, frame_);
}

Vec2i SdlRenderer::OutputSize() const { return frameSize_; }

void SdlRenderer::BeginFrame(Color clear) {
    EnsureFrameTarget();
    // The counters restart here and not in EndFrame, so Stats still describes the last frame after
    // it has ended.
    sprites_ = texts_ = 0;
    clipOn_ = false;
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, ToByte(clear.r), ToByte(clear.g), ToByte(clear.b), ToByte(clear.a));
    SDL_RenderClear(renderer_);
}

void SdlRenderer::EndFrame() {
    if (surface_) {
        // SDL may queue draw commands; the flush carries them out so that the surface holds the
        // finished picture.
        SDL_RenderFlush(renderer_);
        return;
    }
    if (frame_) {
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
        // Back on the frame texture so that the finished frame can still be read.
        SDL_SetRenderTarget(renderer_, frame_);
    } else {
        SDL_RenderPresent(renderer_);
    }
    clipOn_ = false;
}

// Skips the SDL call when the wanted clip is already set; clip_ means something only while clipOn_
// is true.
void SdlRenderer::ApplyClip(bool use, const RectF& clip) {
    if (!use) {
        if (clipOn_) {
            SDL_RenderSetClipRect(renderer_, nullptr);
            clipOn_ = false;
        }
        return;
    }
    // Both edges are rounded and the size is their difference. With x 0.4 and w 10.3 the edges are
    // 0 and 11, so the width is 11, where rounding w alone would give 10.
    int x0 = RoundPx(clip.x), y0 = RoundPx(clip.y);
    int x1 = RoundPx(clip.x + clip.w), y1 = RoundPx(clip.y + clip.h);
    int r[4] = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    if (clipOn_ && std::equal(r, r + 4, clip_)) return;
    std::copy(r, r + 4, clip_);
    SDL_Rect rect{r[0], r[1], r[2], r[3]};
    SDL_RenderSetClipRect(renderer_, &rect);
    clipOn_ = true;
}

// The modulation stays on the texture until changed, so it is set before each Blit; otherwise a
// sprite would inherit the tint of the previous one sharing its texture.
void SdlRenderer::SetMod(SDL_Texture* texture, Color c) {
    SDL_SetTextureColorMod(texture, ToByte(c.r), ToByte(c.g), ToByte(c.b));
    SDL_SetTextureAlphaMod(texture, ToByte(c.a));
}

// `center` is measured from the destination's top-left corner and matters only when angle is not
// 0.
void SdlRenderer::Blit(SDL_Texture* texture, const RectF& src, float left, float top, float w, float h, float angle,
                       Vec2 center, bool flipX, bool flipY) {
    SDL_Rect s{RoundPx(src.x), RoundPx(src.y), RoundPx(src.w), RoundPx(src.h)};
    // SDL takes the source in whole texels, so a part narrower than half a texel rounds to 0 and
    // draws nothing.
    if (s.w <= 0 || s.h <= 0) return;
    if (angle == 0) {
        // Axis-aligned: whole pixels, so neighbouring quads meet without gaps or overlaps.
        int l = RoundPx(left), t = RoundPx(top);
        // With left 10.4 and w 5.3 this covers pixels 10 up to 16, and a neighbour starting at
        // 15.7 begins at 16.
        SDL_Rect d{l, t, RoundPx(left + w) - l, RoundPx(top + h) - t};
        if (d.w <= 0 || d.h <= 0) return;
        if (!flipX && !flipY) SDL_RenderCopy(renderer_, texture, &s, &d);
        else SDL_RenderCopyEx(renderer_, texture, &s, &d, 0, nullptr, FlipOf(flipX, flipY));
        return;
    }
    // Rotated quads keep their fractional position and size, since rounding would make a slowly
    // turning or moving sprite jitter.
    SDL_FRect d{left, top, w, h};
    SDL_FPoint c{center.x, center.y};
    SDL_RenderCopyExF(renderer_, texture, &s, &d, angle, &c, FlipOf(flipX, flipY));
}

void SdlRenderer::DrawSprite(const SpriteDraw& s) {
    // Counted before the early returns, so the figure is draws requested, including those that put
    // nothing on screen.
    ++sprites_;
    SpritePlacement p;
    if (!PlaceSprite(s, frameSize_, p)) return;

    SDL_Texture* texture = white_;
    RectF src{0, 0, 1, 1};
    if (s.texture != 0) {
        texture = TextureOf(s.texture);
        if (!texture) return;
        const Slot& slot = slots_[s.texture - 1];
        // A source part counts only if both its width and height are positive; otherwise the whole
        // texture is used.
        src = (s.source.w > 0 && s.source.h > 0) ? s.source
                                                 : RectF{0, 0, static_cast<float>(slot.w), static_cast<float>(slot.h)};
    }
    if (!texture) return;
    ApplyClip(s.useClip, s.clip);

    if (s.useNineSlice && s.texture != 0 && !s.nineSlice.Empty()) {
        SetMod(texture, s.tint);
        NineSlicePatch patches[9];
        const int n = NineSlicePatches(s, src, p, patches);
        // The pivot in pixels from the sprite's corner. Each patch needs it from its own corner:
        // with the pivot at (50, 20), a patch at offset (30, 0) turns about (20, 20). So the
        // patches share one screen point and stay joined when rotated.
        const float pivotX = p.pivot.x * p.w, pivotY = p.pivot.y * p.h;
        for (int i = 0; i < n; ++i) {
            const NineSlicePatch& q = patches[i];
            Blit(texture, q.src, p.left + q.dx, p.top + q.dy, q.w, q.h, p.angle, Vec2{pivotX - q.dx, pivotY - q.dy},
                 p.flipX, p.flipY);
        }
        return;
    }
    // SDL's rectangle fill cannot rotate, so a turned plain quad goes on to Blit with the white
    // texture.
    if (s.texture == 0 && p.angle == 0) {
        // A plain quad: a filled rectangle is far cheaper than a textured copy.
        FillRect(RectF{p.left, p.top, p.w, p.h}, s.tint);
        return;
    }
    SetMod(texture, s.tint);
    Blit(texture, src, p.left, p.top, p.w, p.h, p.angle, Vec2{p.pivot.x * p.w, p.pivot.y * p.h}, p.flipX, p.flipY);
}

void SdlRenderer::DrawRect(const RectF& rect, Color color) {
    // Lifts a clip left by an earlier draw; `rect` only fills the parameter, which is ignored when
    // the first argument is false.
    ApplyClip(false, rect);
    FillRect(rect, color);
}

void SdlRenderer::FillRect(const RectF& rect, Color color) {
    // Below this limit alpha would round to byte 0 anyway (0.001 * 255 is about 0.26). The negated
    // test also skips NaN.
    if (!(color.a > 0.001f)) return;
    int l = RoundPx(rect.x), t = RoundPx(rect.y);
    SDL_Rect d{l, t, RoundPx(rect.x + rect.w) - l, RoundPx(rect.y + rect.h) - t};
    if (d.w <= 0 || d.h <= 0) return;
    // An opaque colour gives the same result without blending. The mode is set on each fill
    // because it is renderer state that BeginFrame and other fills change.
    SDL_SetRenderDrawBlendMode(renderer_, color.a >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a));
    SDL_RenderFillRect(renderer_, &d);
}

void SdlRenderer::DrawRect(const RectF& rect, Color color, const RectF& clip) {
    if (clip.w <= 0 || clip.h <= 0) return;
    ApplyClip(true, clip);
    FillRect(rect, color);
}

// ---- text ----

Vec2 SdlRenderer::MeasureText(std::string_view text, float size, bool bold, float maxWidth) {
    // Uses the same size resolution and cache lookup as DrawText, so both work from one layout.
    // The layout is made at renderSize and scaled afterwards: a width of 200 at scale 0.5 measures
    // 100. No line textures are made here.
    TextScale ts = ResolveTextScale(size, maxWidth);
    if (ts.scale <= 0) return {0, 0};
    TextEntry* entry = text_->Get(*fonts_, text, ts.renderSize, bold, ts.wrap);
    if (!entry) return {0, 0};
    return {entry->layout.width * ts.scale, entry->layout.height * ts.scale};
}

// Draws the lines once in a single colour, shifted by (dx, dy). Shadow, outline and the text
// itself are passes over the same white line textures.
void SdlRenderer::DrawTextPass(const TextEntry& entry, float scale, float top, const TextDraw& t, float dx, float dy,
                               Color color) {
    if (!(color.a > 0.001f)) return;
    // With lineSkip 30, scale 0.5 and lineSpacing 1.2 the step is 18, so the third line starts 36
    // pixels below `top`.
    float step = entry.layout.lineSkip * scale * t.lineSpacing;
    for (size_t i = 0; i < entry.lineTextures.size(); ++i) {
        const TextLineTexture& line = entry.lineTextures[i];
        // A line without a texture is skipped but still takes up its step, so the lines below keep
        // their place.
        if (!line.texture) continue;
        float lx = TextLineLeft(t, static_cast<float>(entry.layout.lines[i].width), scale);
        float ly = top + step * static_cast<float>(i);
        SetMod(line.texture, color);
        RectF src{0, 0, static_cast<float>(line.w), static_cast<float>(line.h)};
        // Whole-pixel positions keep glyphs crisp.
        float x = std::round(lx + dx), y = std::round(ly + dy);
        Blit(line.texture, src, x, y, line.w * scale, line.h * scale, 0, Vec2{}, false, false);
    }
}

void SdlRenderer::DrawText(const TextDraw& t) {
    ++texts_;
    // The text's own alpha decides for the whole draw: at 0 its shadow and outline are left out
    // too.
    if (t.text.empty() || !(t.color.a > 0.001f)) return;
    TextScale ts = ResolveTextScale(t.size, t.maxWidth);
    if (ts.scale <= 0) return;
    TextEntry* entry = text_->Get(*fonts_, t.text, ts.renderSize, t.bold, ts.wrap);
    if (!entry || entry->layout.lines.empty()) return;
    // Fills entry->lineTextures, which the passes below read. It does work only the first time an
    // entry is drawn.
    text_->EnsureTextures(*entry, *fonts_, renderer_);

    const float top = TextBlockTop(t, entry->layout, ts.scale);

    if (t.useClip && (t.clip.w <= 0 || t.clip.h <= 0)) return;
    ApplyClip(t.useClip, t.clip);
    if (t.shadow) {
        Color c = t.shadowColor;
        // Shadow and outline fade with the text: a shadow alpha of 0.5 under text at 0.5 is drawn
        // at 0.25.
        c.a *= t.color.a;
        DrawTextPass(*entry, ts.scale, top, t, t.shadowOffset.x, t.shadowOffset.y, c);
    }
    if (t.outline && t.outlineWidth > 0) {
        Color c = t.outlineColor;
        c.a *= t.color.a;
        float offsets[8][2];
        TextOutlineOffsets(t.outlineWidth, offsets);
        // Eight shifted copies form the outline, so outlined text costs nine passes, or ten with a
        // shadow. The text goes last to cover their middle.
        for (const auto& off : offsets) DrawTextPass(*entry, ts.scale, top, t, off[0], off[1], c);
    }
    DrawTextPass(*entry, ts.scale, top, t, 0, 0, t.color);
}

// ---- read back ----

bool SdlRenderer::ReadPixels(Image& out) {
    Vec2i size = frameSize_;
    if (size.x <= 0 || size.y <= 0) return false;
    out.width = size.x;
    out.height = size.y;
    // `out` is resized before the read, so a failed read leaves it with the new size. A reused
    // image of the same size needs no new allocation.
    out.rgba.resize(static_cast<size_t>(size.x) * size.y * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), size.x * 4) != 0) {
        TLOG_ERROR("Renderer: cannot read pixels (" << SDL_GetError() << ")");
        return false;
    }
    // The picture as the screen shows it: opaque, whatever alpha the clear colour had.
    for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    return true;
}

bool SdlRenderer::SaveScreenshot(const std::string& pngPath) {
    if (!ReadPixels(readback_)) {
        TLOG_ERROR("Renderer: no screenshot for \"" << pngPath << "\"");
        return false;
    }
    // The surface borrows readback_'s pixels, so it is freed before anything can resize that
    // buffer.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(readback_.rgba.data(), readback_.width, readback_.height,
                                                              32, readback_.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        TLOG_ERROR("Renderer: cannot wrap the screenshot (" << SDL_GetError() << ")");
        return false;
    }
    int rc = IMG_SavePNG(surface, pngPath.c_str());
    SDL_FreeSurface(surface);
    if (rc != 0) {
        TLOG_ERROR("Renderer: cannot write \"" << pngPath << "\" (" << IMG_GetError() << ")");
        return false;
    }
    TLOG_INFO("Renderer: screenshot saved to \"" << pngPath << "\"");
    return true;
}

RendererStats SdlRenderer::Stats() const {
    RendererStats s;
    s.spritesDrawn = sprites_;
    s.textsDrawn = texts_;
    s.textures = liveTextures_;
    s.textEntries = text_->size();
    s.textTextures = text_->textureCount();
    s.textCapacity = text_->capacity();
    return s;
}

}  // namespace tessera
