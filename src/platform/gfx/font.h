#pragma once
// Fonts and text layout (SDL_ttf on the desktop, stb_truetype in the browser; DejaVu Sans by
// default).
//
// Characters the font lacks (Japanese and Chinese, which DejaVu does not cover) are drawn from a
// fallback font, character by character: a line is cut into runs of one font each, measured and
// drawn run by run on the main font's baseline. The fallback has no bold face; bold runs in it
// are emboldened by SDL_ttf. Without the fallback file such characters draw as the main font's
// missing-glyph box.
//
// A font is opened on first use per (pixel size, bold). Requested sizes are quantised by
// RenderSize so that text animated through many sizes opens a handful of fonts and renders a
// handful of textures; the drawn text is scaled by requested / rendered size. A missing font
// file is logged once and text then measures (0, 0) and draws nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/gfx/image.h"

struct SDL_Surface;
struct _TTF_Font;  // SDL_ttf's TTF_Font

namespace tessera {

struct TextLine {
    uint32_t start = 0;   // byte offset into the laid-out text
    uint32_t length = 0;  // bytes
    int width = 0;        // pixels at the render size
};

// Text broken into lines, all sizes in pixels at the render size.
struct TextLayout {
    std::vector<TextLine> lines;
    int width = 0;       // widest line
    int height = 0;      // lines * lineSkip
    int lineSkip = 0;    // distance between the tops of two lines
    int fontHeight = 0;  // height of one rendered line
};

// How a text of `size` pixels wrapped at `maxWidth` pixels (0: no wrap) is laid out: at
// `renderSize`, drawn scaled by `scale`, wrapped at `wrap` pixels of the render size.
struct TextScale {
    int renderSize = 1;
    float scale = 0;
    int wrap = 0;
};
TextScale ResolveTextScale(float size, float maxWidth);

class FontLibrary {
public:
    static constexpr const char* kDefaultRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kDefaultBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    // Debian's fonts-droid-fallback: the CJK ideographs, kana and hangul.
    static constexpr const char* kDefaultFallback = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";
    static constexpr int kMaxRenderSize = 256;

    explicit FontLibrary(std::string regularPath = kDefaultRegular, std::string boldPath = kDefaultBold,
                         std::string fallbackPath = kDefaultFallback);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // One library with the default fonts, shared by every renderer that is not given its own.
    static std::shared_ptr<FontLibrary> Default();

    // The pixel size text of `requested` pixels is rendered at: whole pixels up to 40, even
    // sizes up to 96, multiples of 4 above, at most kMaxRenderSize; at least 1.
    static int RenderSize(float requested);

    // Whether the font file opens (tries once per style).
    bool Available(bool bold);

    // Breaks `text` into lines at the render size: at '\n', and when wrapWidth > 0 at spaces (and
    // between Chinese and Japanese characters, never before closing punctuation) so that lines
    // stay within wrapWidth pixels (a word longer than that is broken between characters). False
    // when the font is missing.
    bool Layout(std::string_view text, int renderSize, bool bold, int wrapWidth, TextLayout& out);

    // One line in white with alpha (ARGB8888); nullptr for an empty line or a missing font. The
    // caller frees it with SDL_FreeSurface.
    SDL_Surface* RenderLine(std::string_view line, int renderSize, bool bold);
    // The same line as white RGBA pixels with alpha (the browser build, which has no SDL). False
    // for an empty line or a missing font.
    bool RenderLineImage(std::string_view line, int renderSize, bool bold, Image& out);

    size_t OpenFontCount() const { return fonts_.size(); }

    // A stretch of a line drawn in one font: bytes [start, start + length), from the fallback
    // font or the main one.
    struct Run {
        uint32_t start = 0;
        uint32_t length = 0;
        bool fallback = false;
    };
    // How `text` is cut into runs at this size and style (one run when the main font has every
    // character, or when there is no fallback).
    std::vector<Run> Runs(std::string_view text, int renderSize, bool bold);
    // The characters of `text` that neither font has (line breaks aside), as UTF-8.
    std::string Uncovered(std::string_view text, bool bold);

private:
    _TTF_Font* Font(int renderSize, bool bold);
    _TTF_Font* Fallback(int renderSize, bool bold);
    int Measure(int renderSize, bool bold, std::string_view text);
    int MeasureWith(_TTF_Font* font, std::string_view text);
    int LineSkip(_TTF_Font* font);
    int FontHeight(_TTF_Font* font);
    const char* Terminated(std::string_view text);  // copies into scratch_, reused

    std::string paths_[2];
    bool missing_[2] = {false, false};
    std::string fallbackPath_;
    bool fallbackMissing_ = false;
    bool ttfReady_ = false;
    std::unordered_map<int, _TTF_Font*> fonts_;      // key: size * 2 + bold
    std::unordered_map<int, _TTF_Font*> fallbacks_;  // key: size * 2 + bold
    std::string scratch_;
};

}  // namespace tessera
