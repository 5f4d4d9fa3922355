/*
 * Implements a renderer without a screen: it hands out texture ids, remembers sizes, counts
 * sprites and texts, and measures text with real fonts. Texture files are read only as far as the
 * PNG header, since no pixels are kept. Ids index a table of sizes whose slots are reused after a
 * texture is destroyed.
 */
#include "platform/gfx/renderer.h"

#include <cstdio>
#include <vector>

#include "platform/gfx/font.h"
#include "platform/gfx/texture_cache.h"
#include "platform/log.h"

namespace tessera {

// Leaves `size` untouched on failure. A PNG starts with an 8-byte signature, then the IHDR chunk:
// its length at 8, its name at 12, width at 16 and height at 20, so 24 bytes are enough.
bool ReadPngSize(const std::string& path, Vec2i& size) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    unsigned char header[24];
    size_t got = std::fread(header, 1, sizeof(header), f);
    std::fclose(f);
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (got < sizeof(header)) return false;
    for (int i = 0; i < 8; ++i) {
        if (header[i] != kSignature[i]) return false;
    }
    if (header[12] != 'I' || header[13] != 'H' || header[14] != 'D' || header[15] != 'R') return false;
    // PNG numbers have the high byte first: 00 00 01 00 is 256.
    auto be32 = [&](int at) {
        return (static_cast<uint32_t>(header[at]) << 24) | (static_cast<uint32_t>(header[at + 1]) << 16) |
               (static_cast<uint32_t>(header[at + 2]) << 8) | static_cast<uint32_t>(header[at + 3]);
    };
    uint32_t w = be32(16), h = be32(20);
    // Anything above 0x7FFFFFFF would turn negative as an int, and a negative width marks a free
    // slot in the texture table.
    if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) return false;
    size = {static_cast<int>(w), static_cast<int>(h)};
    return true;
}

struct NullRenderer::State {
    std::shared_ptr<FontLibrary> fonts;
    TextCache text{1024};
    TexturePathCache paths;
    std::vector<Vec2i> sizes;  // index id - 1; (-1, -1) marks a free slot
    std::vector<TextureId> freeIds;
    size_t live = 0;
    int sprites = 0, texts = 0;

    // Ids are the index plus one, which keeps 0 for "no texture". After id 2 of three is
    // destroyed, the next Add returns 2 and the table stays at three slots.
    TextureId Add(Vec2i size) {
        ++live;
        if (!freeIds.empty()) {
            TextureId id = freeIds.back();
            freeIds.pop_back();
            sizes[id - 1] = size;
            return id;
        }
        sizes.push_back(size);
        return static_cast<TextureId>(sizes.size());
    }
    // Zero is ruled out before id - 1 is used as an index, where it would wrap around.
    bool Valid(TextureId id) const { return id > 0 && id <= sizes.size() && sizes[id - 1].x >= 0; }
};

NullRenderer::NullRenderer(Vec2i outputSize, std::shared_ptr<FontLibrary> fonts)
    : state_(std::make_unique<State>()), size_(outputSize) {
    state_->fonts = fonts ? std::move(fonts) : FontLibrary::Default();
}

NullRenderer::~NullRenderer() = default;

TextureId NullRenderer::LoadTexture(const std::string& path) {
    TextureId id = 0;
    if (state_->paths.Find(path, id)) return id;
    Vec2i size;
    if (!ReadPngSize(path, size)) {
        TLOG_ERROR("Renderer: cannot load texture \"" << path << "\"");
        // Failures are remembered too, as id 0, so a later call can be answered without reading
        // the file again.
        state_->paths.Remember(path, 0);
        return 0;
    }
    id = state_->Add(size);
    state_->paths.Remember(path, id);
    return id;
}

TextureId NullRenderer::CreateTexture(const Image& image) {
    if (image.Empty()) return 0;
    return state_->Add({image.width, image.height});
}

bool NullRenderer::UpdateTexture(TextureId id, const Image& image) {
    if (!state_->Valid(id) || image.Empty()) return false;
    state_->sizes[id - 1] = {image.width, image.height};
    return true;
}

void NullRenderer::DestroyTexture(TextureId id) {
    // Also stops a second destroy of the same id, which would put it on the free list twice and
    // give two textures one id.
    if (!state_->Valid(id)) return;
    state_->sizes[id - 1] = {-1, -1};
    state_->freeIds.push_back(id);
    // The id may soon belong to another texture, so no path may go on leading to it.
    state_->paths.Forget(id);
    --state_->live;
}

Vec2i NullRenderer::TextureSize(TextureId id) const {
    return state_->Valid(id) ? state_->sizes[id - 1] : Vec2i{0, 0};
}

void NullRenderer::BeginFrame(Color) {
    state_->sprites = 0;
    state_->texts = 0;
}

void NullRenderer::DrawSprite(const SpriteDraw&) { ++state_->sprites; }

void NullRenderer::DrawText(const TextDraw&) { ++state_->texts; }

// Lays out at the render size and scales the result back. Size 51 renders at 52, a scale of 51/52:
// a maxWidth of 204 wraps at 208, and a layout 104 wide measures 102. A size of zero or less gives
// scale 0 and measures (0, 0).
Vec2 NullRenderer::MeasureText(std::string_view text, float size, bool bold, float maxWidth) {
    TextScale ts = ResolveTextScale(size, maxWidth);
    if (ts.scale <= 0) return {0, 0};
    TextEntry* entry = state_->text.Get(*state_->fonts, text, ts.renderSize, bold, ts.wrap);
    if (!entry) return {0, 0};
    return {entry->layout.width * ts.scale, entry->layout.height * ts.scale};
}

bool NullRenderer::ReadPixels(Image&) { return false; }

bool NullRenderer::SaveScreenshot(const std::string& pngPath) {
    TLOG_ERROR("Renderer: no picture to save to \"" << pngPath << "\" (headless renderer)");
    return false;
}

RendererStats NullRenderer::Stats() const {
    RendererStats s;
    s.spritesDrawn = state_->sprites;
    s.textsDrawn = state_->texts;
    // Taken from the live count, because the size table also holds freed slots.
    s.textures = state_->live;
    s.textEntries = state_->text.size();
    s.textTextures = 0;
    s.textCapacity = state_->text.capacity();
    return s;
}

}  // namespace tessera
