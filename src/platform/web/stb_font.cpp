// Fonts of the browser build: stb_truetype over the same TrueType files the desktop opens
// (packed into the page's data at the same paths). Layout is the shared one (font_layout.cpp);
// this file measures runs, gives line metrics and renders lines.
//
// The fallback font (Chinese and Japanese, four megabytes) is not packed: the first line that
// needs it asks the page to fetch it (platform/web/page/pre.js); until it has arrived such
// characters draw as the main font's missing-glyph box, and once it has, every text is laid out
// again (web::FontsChanged).
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include <emscripten.h>

#include "platform/gfx/font.h"
#include "platform/log.h"
#include "platform/web/web_page.h"

// The opaque font type the header names: here, one face at one pixel size.
struct _TTF_Font {
    // Borrowed from a Face in the static cache, so deleting a _TTF_Font leaves it alone.
    const stbtt_fontinfo* info = nullptr;
    // Font units to pixels; the unscaled advances, kerning and line metrics from stb are
    // multiplied by it.
    float scale = 0;
    int ascent = 0;   // pixels above the baseline, rounded up
    int height = 0;   // ascent + descent
    int lineSkip = 0;
};

namespace tessera {
namespace {

// One font file in memory. stbtt_fontinfo keeps a pointer into `bytes`, so the buffer must not be
// changed or freed while `info` is in use.
struct Face {
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
    bool ok = false;
};

// Loads each path once and returns the same Face from then on, failures included: a file that is
// absent at the first call stays not ok. References to unordered_map elements survive rehashing,
// so the info pointers held by sized fonts remain valid as more faces are added.
Face& FaceFor(const std::string& path) {
    static std::unordered_map<std::string, Face> faces;
    auto [it, fresh] = faces.try_emplace(path);
    Face& face = it->second;
    if (fresh) {
        std::ifstream in(path, std::ios::binary);
        face.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // A file that did not open leaves no bytes, and that test comes first because stb reads
        // the header straight from the pointer. Index 0 takes the first face of a collection.
        face.ok = !face.bytes.empty() &&
                  stbtt_InitFont(&face.info, face.bytes.data(), stbtt_GetFontOffsetForIndex(face.bytes.data(), 0)) != 0;
    }
    return face;
}

// Decodes one UTF-8 sequence at `i`, advancing it; malformed bytes read as U+FFFD.
uint32_t NextCodepoint(std::string_view s, size_t& i) {
    // The caller must make sure that `i` is inside the string.
    const unsigned char lead = static_cast<unsigned char>(s[i++]);
    if (lead < 0x80) return lead;
    int extra = (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
    if (extra < 0) return 0xFFFD;
    // Keeps the payload bits of the lead byte. For E3 81 82 there are two extra bytes, the mask is
    // 0x0F and cp starts at 3; the loop makes it 0xC1 and then 0x3042.
    uint32_t cp = lead & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The offending byte is not consumed, so the next call reads it as a lead: E3 41 gives
        // U+FFFD and then 'A'.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

// One face at one pixel size, with the line metrics the layout asks for.
_TTF_Font* SizedFont(Face& face, int renderSize) {
    // The caller owns the result; FontLibrary keeps it in its maps and deletes it in the
    // destructor.
    auto* font = new _TTF_Font;
    font->info = &face.info;
    // renderSize is the size of the em square, not the distance from ascent to descent.
    font->scale = stbtt_ScaleForMappingEmToPixels(&face.info, static_cast<float>(renderSize));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&face.info, &ascent, &descent, &gap);
    font->ascent = static_cast<int>(std::ceil(ascent * font->scale));
    // stb gives descent as a negative number. With 1000 units to the em, ascent 800, descent -200,
    // gap 90 and size 24, the scale is 0.024: ascent 20, height 20 + 5 = 25, lineSkip 27.
    font->height = font->ascent + static_cast<int>(std::ceil(-descent * font->scale));
    font->lineSkip = static_cast<int>(std::ceil((ascent - descent + gap) * font->scale));
    return font;
}

}  // namespace

FontLibrary::FontLibrary(std::string regularPath, std::string boldPath, std::string fallbackPath) {
    paths_[0] = std::move(regularPath);
    paths_[1] = std::move(boldPath);
    fallbackPath_ = std::move(fallbackPath);
    ttfReady_ = true;
}

FontLibrary::~FontLibrary() {
    // Frees the sized fonts only; the faces they point to live in FaceFor's static map and are
    // shared by all libraries.
    for (auto* map : {&fonts_, &fallbacks_}) {
        for (auto& [key, font] : *map) delete font;
        map->clear();
    }
}

bool FontLibrary::Available(bool bold) { return Font(24, bold) != nullptr; }

_TTF_Font* FontLibrary::Font(int renderSize, bool bold) {
    const int style = bold ? 1 : 0;
    // A style whose file failed is not tried again, which also keeps the error to one line per
    // style.
    if (missing_[style]) return nullptr;
    // Size and style in one number: 24 regular is 48, 24 bold is 49, so no two pairs collide.
    const int key = renderSize * 2 + style;
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    Face& face = FaceFor(paths_[style]);
    if (!face.ok) {
        missing_[style] = true;
        TLOG_ERROR("Font: cannot open \"" << paths_[style] << "\"; " << (bold ? "bold" : "regular")
                                          << " text will not be drawn");
        return nullptr;
    }
    _TTF_Font* font = SizedFont(face, renderSize);
    fonts_[key] = font;
    return font;
}

// Null can be temporary or final. While the file is being fetched nothing is remembered and a
// later call tries again; a file that arrived but cannot be opened sets fallbackMissing_ for good.
// Both styles use the same file, under separate keys.
_TTF_Font* FontLibrary::Fallback(int renderSize, bool bold) {
    if (fallbackMissing_ || fallbackPath_.empty()) return nullptr;
    const int key = renderSize * 2 + (bold ? 1 : 0);
    if (auto it = fallbacks_.find(key); it != fallbacks_.end()) return it->second;
    // Must come before FaceFor, which would remember the absent file as a failure.
    if (!web::FallbackFontArrived(fallbackPath_)) return nullptr;  // asked for; it comes later
    Face& face = FaceFor(fallbackPath_);
    if (!face.ok) {
        fallbackMissing_ = true;
        TLOG_ERROR("Font: cannot open the fallback \"" << fallbackPath_ << "\"; characters the main font lacks show as boxes");
        return nullptr;
    }
    _TTF_Font* font = SizedFont(face, renderSize);
    fallbacks_[key] = font;
    return font;
}

// Splits the text into byte ranges that each draw in one font. Pure ASCII, or text without a main
// font, is a single main-font run; empty text has no runs.
std::vector<FontLibrary::Run> FontLibrary::Runs(std::string_view text, int renderSize, bool bold) {
    std::vector<Run> runs;
    _TTF_Font* main = Font(renderSize, bold);
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (plain || !main) {
        if (!text.empty()) runs.push_back({0, static_cast<uint32_t>(text.size()), false});
        return runs;
    }
    _TTF_Font* fallback = nullptr;
    bool fallbackTried = false;
    for (size_t i = 0; i < text.size();) {
        const size_t start = i;
        const uint32_t cp = NextCodepoint(text, i);
        bool useFallback = false;
        if (cp >= 0x80 && stbtt_FindGlyphIndex(main->info, static_cast<int>(cp)) == 0) {
            // Asked for only at the first character the main font lacks, because the request
            // itself starts the download, and at most once per call.
            if (!fallbackTried) {
                fallback = Fallback(renderSize, bold);
                fallbackTried = true;
            }
            useFallback = fallback && stbtt_FindGlyphIndex(fallback->info, static_cast<int>(cp)) != 0;
        }
        // As on the desktop: what both fonts lack stays in the main font, and a space between
        // two fallback characters stays with them.
        const uint32_t length = static_cast<uint32_t>(i - start);
        // With "A日 本" and a main font lacking both ideographs, the runs are bytes 0 to 0 in the
        // main font and 1 to 7 in the fallback, the space included.
        if (!runs.empty() && (runs.back().fallback == useFallback || (cp == ' ' && runs.back().fallback))) {
            runs.back().length += length;
        } else {
            runs.push_back({static_cast<uint32_t>(start), length, useFallback});
        }
    }
    return runs;
}

// Returns the characters neither font has, in text order and with repeats. Until the fallback has
// arrived, the characters only it covers are listed too. The size 24 merely selects a cached font,
// since coverage does not depend on size.
std::string FontLibrary::Uncovered(std::string_view text, bool bold) {
    std::string out;
    _TTF_Font* main = Font(24, bold);
    _TTF_Font* fallback = Fallback(24, bold);
    for (size_t i = 0; i < text.size();) {
        const size_t start = i;
        const uint32_t cp = NextCodepoint(text, i);
        const bool covered = cp == '\n' || cp == '\r' || (main && stbtt_FindGlyphIndex(main->info, static_cast<int>(cp)) != 0) ||
                             (fallback && stbtt_FindGlyphIndex(fallback->info, static_cast<int>(cp)) != 0);
        if (!covered) out.append(text.substr(start, i - start));
    }
    return out;
}

// Adds advances and kerning in fractions of a pixel and rounds up once at the end: three glyphs of
// 7.4 measure 23, not 24. RenderLineImage moves its pen by the same sums, so a change here must be
// made there as well.
int FontLibrary::MeasureWith(_TTF_Font* font, std::string_view text) {
    if (!font) return 0;
    float x = 0;
    int previous = 0;
    for (size_t i = 0; i < text.size();) {
        const int glyph = stbtt_FindGlyphIndex(font->info, static_cast<int>(NextCodepoint(text, i)));
        // Glyph 0 is the missing-glyph box as well as the mark for "nothing before", so no kerning
        // is applied after a box.
        if (previous) x += stbtt_GetGlyphKernAdvance(font->info, previous, glyph) * font->scale;
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(font->info, glyph, &advance, &bearing);
        x += advance * font->scale;
        previous = glyph;
    }
    return static_cast<int>(std::ceil(x));
}

int FontLibrary::LineSkip(_TTF_Font* font) { return font->lineSkip; }

int FontLibrary::FontHeight(_TTF_Font* font) { return font->height; }

SDL_Surface* FontLibrary::RenderLine(std::string_view, int, bool) { return nullptr; }

// Works in two passes over the same runs: the first finds the image size, the second draws. An
// empty line or a missing main font returns false and leaves `out` untouched.
bool FontLibrary::RenderLineImage(std::string_view line, int renderSize, bool bold, Image& out) {
    if (line.empty()) return false;
    _TTF_Font* font = Font(renderSize, bold);
    if (!font) return false;
    // Each run in its font, side by side on the main font's baseline.
    const std::vector<Run> runs = Runs(line, renderSize, bold);
    _TTF_Font* fallback = nullptr;
    int width = 0, height = font->height;
    for (const Run& run : runs) {
        _TTF_Font* f = run.fallback ? (fallback ? fallback : fallback = Fallback(renderSize, bold)) : font;
        if (!f) f = font;
        width += MeasureWith(f, line.substr(run.start, run.length));
        // The lowest row the run needs when its baseline sits on the main font's. Main ascent 20
        // with a fallback of ascent 22 and height 32 needs 20 - 22 + 32 = 30 rows.
        height = std::max(height, font->ascent - f->ascent + f->height);
    }
    out = Image(std::max(1, width), std::max(1, height));
    // White everywhere; the glyphs are the alpha.
    for (size_t i = 0; i < out.rgba.size(); i += 4) out.rgba[i] = out.rgba[i + 1] = out.rgba[i + 2] = 255;
    std::vector<unsigned char> glyphPixels;
    int runLeft = 0;
    for (const Run& run : runs) {
        _TTF_Font* f = run.fallback && fallback ? fallback : font;
        const std::string_view part = line.substr(run.start, run.length);
        float x = 0;
        int previous = 0;
        for (size_t i = 0; i < part.size();) {
            const int glyph = stbtt_FindGlyphIndex(f->info, static_cast<int>(NextCodepoint(part, i)));
            if (previous) x += stbtt_GetGlyphKernAdvance(f->info, previous, glyph) * f->scale;
            int advance = 0, bearing = 0;
            stbtt_GetGlyphHMetrics(f->info, glyph, &advance, &bearing);
            // The fraction goes to the rasteriser and the whole part to the column: a pen at 12.75
            // draws at column 12 with shift 0.75.
            const float shift = x - std::floor(x);
            int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            stbtt_GetGlyphBitmapBoxSubpixel(f->info, glyph, f->scale, f->scale, shift, 0, &x0, &y0, &x1, &y1);
            const int gw = x1 - x0, gh = y1 - y0;
            // A space has an empty box: it draws nothing and only moves the pen.
            if (gw > 0 && gh > 0) {
                glyphPixels.assign(static_cast<size_t>(gw) * gh, 0);
                stbtt_MakeGlyphBitmapSubpixel(f->info, glyphPixels.data(), gw, gh, gw, f->scale, f->scale, shift, 0, glyph);
                // y0 counts from the baseline and is negative above it: ascent 20 and y0 -14 put
                // the glyph's top in row 6.
                const int ox = runLeft + static_cast<int>(std::floor(x)) + x0, oy = font->ascent + y0;
                for (int gy = 0; gy < gh; ++gy) {
                    const int py = oy + gy;
                    if (py < 0 || py >= out.height) continue;
                    for (int gx = 0; gx < gw; ++gx) {
                        const int px = ox + gx;
                        if (px < 0 || px >= out.width) continue;
                        uint8_t& a = out.At(px, py)[3];
                        // Glyph boxes can overlap; taking the larger value keeps the ink of the
                        // earlier glyph.
                        a = std::max(a, glyphPixels[static_cast<size_t>(gy) * gw + gx]);
                    }
                }
            }
            x += advance * f->scale;
            previous = glyph;
        }
        // Advances by the same rounded width that the first pass summed, so the runs fill the
        // image exactly.
        runLeft += MeasureWith(f, part);
    }
    return true;
}

}  // namespace tessera
