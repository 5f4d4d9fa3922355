/*
 * Opens font files through SDL_ttf and uses them to measure text and draw single lines in white.
 * Text is first cut into runs by which font has each character; drawing and the layout code's
 * measuring both use these runs, so they pick the same fonts. Opened fonts stay in two maps until
 * the destructor, and callers only borrow the pointers. The maps and the scratch string change
 * without locking, so one library must not serve two threads at once.
 */
#include "platform/gfx/font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/gfx/utf8.h"
#include "platform/log.h"

namespace tessera {

using utf8::CodePoint;
using utf8::Utf8Length;

FontLibrary::FontLibrary(std::string regularPath, std::string boldPath, std::string fallbackPath) {
    paths_[0] = std::move(regularPath);
    paths_[1] = std::move(boldPath);
    fallbackPath_ = std::move(fallbackPath);
    // On failure ttfReady_ stays false: Font and Fallback then return nullptr, and the destructor
    // leaves out TTF_Quit.
    if (TTF_Init() != 0) {
        TLOG_ERROR("Font: SDL_ttf failed to start: " << TTF_GetError());
        return;
    }
    ttfReady_ = true;
    scratch_.reserve(256);
}

// Fonts have to be closed while SDL_ttf is still running, so both maps are emptied before
// TTF_Quit.
FontLibrary::~FontLibrary() {
    for (auto* map : {&fonts_, &fallbacks_}) {
        for (auto& [key, font] : *map) {
            if (font) TTF_CloseFont(font);
        }
        map->clear();
    }
    if (ttfReady_) TTF_Quit();
}


bool FontLibrary::Available(bool bold) { return Font(24, bold) != nullptr; }

// Size and style share one key: 24 regular is 48, 24 bold is 49. One failed open at any size marks
// the whole style missing, so later calls return nullptr without touching the file or logging
// again.
_TTF_Font* FontLibrary::Font(int renderSize, bool bold) {
    if (!ttfReady_) return nullptr;
    int style = bold ? 1 : 0;
    if (missing_[style]) return nullptr;
    int key = renderSize * 2 + style;
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(paths_[style].c_str(), renderSize);
    if (!font) {
        missing_[style] = true;
        TLOG_ERROR("Font: cannot open \"" << paths_[style] << "\" (" << TTF_GetError()
                                          << "); " << (bold ? "bold" : "regular") << " text will not be drawn");
        return nullptr;
    }
    fonts_.emplace(key, font);
    return font;
}

_TTF_Font* FontLibrary::Fallback(int renderSize, bool bold) {
    // An empty path turns the fallback off without a log line.
    if (!ttfReady_ || fallbackMissing_ || fallbackPath_.empty()) return nullptr;
    const int key = renderSize * 2 + (bold ? 1 : 0);
    auto it = fallbacks_.find(key);
    if (it != fallbacks_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(fallbackPath_.c_str(), renderSize);
    if (!font) {
        fallbackMissing_ = true;
        TLOG_ERROR("Font: cannot open the fallback \"" << fallbackPath_ << "\" (" << TTF_GetError()
                                                       << "); characters the main font lacks show as boxes");
        return nullptr;
    }
    // The style is set on the font object itself, so regular and bold need separate entries
    // although both come from the same file.
    if (bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    fallbacks_.emplace(key, font);
    return font;
}

// Runs cover the text in order without gaps. With "日 本b", where only the fallback has the two
// ideographs (3 bytes each), the result is {0, 7, true} and {7, 1, false}: the space joins the
// fallback run before it. Pure ASCII, or a missing main font, gives one main-font run without
// looking at glyphs.
std::vector<FontLibrary::Run> FontLibrary::Runs(std::string_view text, int renderSize, bool bold) {
    std::vector<Run> runs;
    TTF_Font* main = Font(renderSize, bold);
    bool plain = true;
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            plain = false;
            break;
        }
    }
    if (plain || !main) {
        if (!text.empty()) runs.push_back({0, static_cast<uint32_t>(text.size()), false});
        return runs;
    }
    TTF_Font* fallback = nullptr;
    bool fallbackTried = false;
    size_t i = 0;
    while (i < text.size()) {
        // The clamp keeps a sequence cut off at the end of the text from reaching past it.
        const size_t length = std::min(Utf8Length(static_cast<unsigned char>(text[i])), text.size() - i);
        const uint32_t cp = CodePoint(text, i, length);
        bool useFallback = false;
        if (cp >= 0x80 && !TTF_GlyphIsProvided32(main, cp)) {
            // The fallback is opened only once a character needs it, and asked for once per call
            // even if it is missing.
            if (!fallbackTried) {
                fallback = Fallback(renderSize, bold);
                fallbackTried = true;
            }
            useFallback = fallback && TTF_GlyphIsProvided32(fallback, cp);
        }
        // Characters both fonts lack, and those the main font has, stay in the main font; a
        // space between two fallback characters stays with them.
        if (!runs.empty() && (runs.back().fallback == useFallback || (cp == ' ' && runs.back().fallback))) {
            runs.back().length += static_cast<uint32_t>(length);
        } else {
            runs.push_back({static_cast<uint32_t>(i), static_cast<uint32_t>(length), useFallback});
        }
        i += length;
    }
    return runs;
}

// A character that occurs twice is returned twice. If neither font opens, everything except line
// breaks comes back.
std::string FontLibrary::Uncovered(std::string_view text, bool bold) {
    std::string out;
    TTF_Font* main = Font(24, bold);
    TTF_Font* fallback = Fallback(24, bold);
    for (size_t i = 0; i < text.size();) {
        const size_t length = std::min(Utf8Length(static_cast<unsigned char>(text[i])), text.size() - i);
        const uint32_t cp = CodePoint(text, i, length);
        const bool covered = cp == '\n' || cp == '\r' || (main && TTF_GlyphIsProvided32(main, cp)) ||
                             (fallback && TTF_GlyphIsProvided32(fallback, cp));
        if (!covered) out.append(text.substr(i, length));
        i += length;
    }
    return out;
}

int FontLibrary::LineSkip(_TTF_Font* font) { return TTF_FontLineSkip(font); }

int FontLibrary::FontHeight(_TTF_Font* font) { return TTF_FontHeight(font); }

// SDL_ttf needs a terminating zero, which a string_view does not promise. The pointer holds only
// until the next call, which overwrites the same buffer.
const char* FontLibrary::Terminated(std::string_view text) {
    scratch_.assign(text.data(), text.size());
    return scratch_.c_str();
}

int FontLibrary::MeasureWith(_TTF_Font* font, std::string_view text) {
    if (text.empty() || !font) return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, Terminated(text), &w, &h) != 0) return 0;
    return w;
}


SDL_Surface* FontLibrary::RenderLine(std::string_view line, int renderSize, bool bold) {
    if (line.empty()) return nullptr;
    TTF_Font* font = Font(renderSize, bold);
    if (!font) return nullptr;
    const SDL_Color white{255, 255, 255, 255};
    const std::vector<Run> runs = Runs(line, renderSize, bold);
    // A line wholly in the fallback takes the longer path below, since it still has to sit on the
    // main font's baseline.
    if (runs.size() == 1 && !runs[0].fallback) {
        SDL_Surface* surface = TTF_RenderUTF8_Blended(font, Terminated(line), white);
        if (!surface) TLOG_DEBUG("Font: cannot render a line: " << TTF_GetError());
        return surface;
    }
    // Each run drawn in its font, side by side on the main font's baseline.
    TTF_Font* fallback = Fallback(renderSize, bold);
    std::vector<SDL_Surface*> parts;
    std::vector<int> tops;
    int width = 0;
    const int ascent = TTF_FontAscent(font);
    int height = TTF_FontHeight(font);
    for (const Run& run : runs) {
        TTF_Font* f = run.fallback ? fallback : font;
        SDL_Surface* part = TTF_RenderUTF8_Blended(f, Terminated(line.substr(run.start, run.length)), white);
        if (!part) continue;
        // Lines up the baselines: with a main ascent of 22 and a fallback ascent of 20, the
        // fallback part starts 2 pixels down. If that part is 27 high, the surface needs 29 rows
        // even when the main font's height is 28.
        const int top = ascent - TTF_FontAscent(f);
        parts.push_back(part);
        tops.push_back(top);
        width += part->w;
        height = std::max(height, top + part->h);
    }
    SDL_Surface* surface = width > 0 ? SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888) : nullptr;
    int x = 0;
    // Runs even when there is no surface, because each part must be freed here.
    for (size_t i = 0; i < parts.size(); ++i) {
        if (surface) {
            SDL_SetSurfaceBlendMode(parts[i], SDL_BLENDMODE_NONE);  // copied as they are: the runs do not overlap
            SDL_Rect to{x, std::max(0, tops[i]), parts[i]->w, parts[i]->h};
            SDL_BlitSurface(parts[i], nullptr, surface, &to);
        }
        x += parts[i]->w;
        SDL_FreeSurface(parts[i]);
    }
    if (!surface) TLOG_DEBUG("Font: cannot render a line: " << SDL_GetError());
    return surface;
}

}  // namespace tessera
