#include "platform/gfx/font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/log.h"

namespace tessera {

namespace {

// Byte length of the UTF-8 sequence that starts with `lead` (1 for stray continuation bytes so
// malformed text still advances).
size_t Utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;
}

// The code point of the UTF-8 sequence at text[i] of `length` bytes (U+FFFD when malformed).
uint32_t CodePoint(std::string_view text, size_t i, size_t length) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (length == 1) return lead < 0x80 ? lead : 0xFFFD;
    if (i + length > text.size()) return 0xFFFD;
    uint32_t cp = lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    return cp;
}

// Scripts written without spaces between words (Chinese, Japanese): a line may break between
// any two of their characters.
bool IsIdeographic(uint32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF) ||
           (cp >= 0x20000 && cp <= 0x2FFFF);
}

// Closing punctuation and small kana never start a line; opening brackets never end one.
bool NoBreakBefore(uint32_t cp) {
    static constexpr std::u32string_view kClosing =
        U"。、，．！？：；）」』】〉》〕］｝”’ー…・ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ!%),.:;?]}";
    return kClosing.find(static_cast<char32_t>(cp)) != std::u32string_view::npos;
}
bool NoBreakAfter(uint32_t cp) {
    static constexpr std::u32string_view kOpening = U"（「『【〈《〔［｛“‘([{";
    return kOpening.find(static_cast<char32_t>(cp)) != std::u32string_view::npos;
}

// The end of the word that starts at `i` (spaces before it included): the next space, or the
// next place where ideographic text may break.
size_t WordEnd(std::string_view text, size_t i, size_t end) {
    while (i < end && text[i] == ' ') ++i;
    while (i < end && text[i] != ' ') {
        const size_t length = std::min(Utf8Length(static_cast<unsigned char>(text[i])), end - i);
        const size_t next = i + length;
        if (next < end && text[next] != ' ') {
            const uint32_t a = CodePoint(text, i, length);
            const uint32_t b = CodePoint(text, next, std::min(Utf8Length(static_cast<unsigned char>(text[next])), end - next));
            if ((IsIdeographic(a) || IsIdeographic(b)) && !NoBreakBefore(b) && !NoBreakAfter(a)) return next;
        }
        i = next;
    }
    return i;
}

}  // namespace

FontLibrary::FontLibrary(std::string regularPath, std::string boldPath, std::string fallbackPath) {
    paths_[0] = std::move(regularPath);
    paths_[1] = std::move(boldPath);
    fallbackPath_ = std::move(fallbackPath);
    if (TTF_Init() != 0) {
        TLOG_ERROR("Font: SDL_ttf failed to start: " << TTF_GetError());
        return;
    }
    ttfReady_ = true;
    scratch_.reserve(256);
}

FontLibrary::~FontLibrary() {
    for (auto* map : {&fonts_, &fallbacks_}) {
        for (auto& [key, font] : *map) {
            if (font) TTF_CloseFont(font);
        }
        map->clear();
    }
    if (ttfReady_) TTF_Quit();
}

std::shared_ptr<FontLibrary> FontLibrary::Default() {
    static std::shared_ptr<FontLibrary> library = std::make_shared<FontLibrary>();
    return library;
}

int FontLibrary::RenderSize(float requested) {
    if (!(requested > 0)) return 1;  // also catches NaN
    int r = static_cast<int>(std::lround(requested));
    if (r < 1) r = 1;
    if (r > 96) r = ((r + 2) / 4) * 4;
    else if (r > 40) r = ((r + 1) / 2) * 2;
    if (r > kMaxRenderSize) r = kMaxRenderSize;
    return r;
}

TextScale ResolveTextScale(float size, float maxWidth) {
    TextScale t;
    t.renderSize = FontLibrary::RenderSize(size);
    t.scale = size > 0 ? size / static_cast<float>(t.renderSize) : 0.0f;
    if (maxWidth > 0 && t.scale > 0) {
        t.wrap = static_cast<int>(maxWidth / t.scale + 0.001f);
        if (t.wrap < 1) t.wrap = 1;
    }
    return t;
}

bool FontLibrary::Available(bool bold) { return Font(24, bold) != nullptr; }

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
    if (bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    fallbacks_.emplace(key, font);
    return font;
}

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
        const size_t length = std::min(Utf8Length(static_cast<unsigned char>(text[i])), text.size() - i);
        const uint32_t cp = CodePoint(text, i, length);
        bool useFallback = false;
        if (cp >= 0x80 && !TTF_GlyphIsProvided32(main, cp)) {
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

int FontLibrary::Measure(int renderSize, bool bold, std::string_view text) {
    int width = 0;
    for (const Run& run : Runs(text, renderSize, bold)) {
        width += MeasureWith(run.fallback ? Fallback(renderSize, bold) : Font(renderSize, bold),
                             text.substr(run.start, run.length));
    }
    return width;
}

bool FontLibrary::Layout(std::string_view text, int renderSize, bool bold, int wrapWidth, TextLayout& out) {
    out.lines.clear();
    out.width = out.height = 0;
    TTF_Font* font = Font(renderSize, bold);
    if (!font) return false;
    out.lineSkip = TTF_FontLineSkip(font);
    out.fontHeight = TTF_FontHeight(font);
    if (text.empty()) return true;

    auto push = [&](size_t start, size_t end, int width) {
        out.lines.push_back({static_cast<uint32_t>(start), static_cast<uint32_t>(end - start), width});
        if (width > out.width) out.width = width;
    };

    size_t paraStart = 0;
    while (paraStart <= text.size()) {
        size_t paraEnd = text.find('\n', paraStart);
        if (paraEnd == std::string_view::npos) paraEnd = text.size();
        size_t contentEnd = paraEnd;
        if (contentEnd > paraStart && text[contentEnd - 1] == '\r') --contentEnd;

        if (wrapWidth <= 0) {
            push(paraStart, contentEnd, Measure(renderSize, bold, text.substr(paraStart, contentEnd - paraStart)));
        } else {
            size_t i = paraStart;
            bool firstLine = true;
            while (true) {
                if (!firstLine) {
                    while (i < contentEnd && text[i] == ' ') ++i;
                    if (i >= contentEnd) break;
                }
                size_t lineStart = i, lineEnd = i;
                int lineWidth = 0;
                size_t j = i;
                while (j < contentEnd) {
                    const size_t k = WordEnd(text, j, contentEnd);
                    int w = Measure(renderSize, bold, text.substr(lineStart, k - lineStart));
                    if (w <= wrapWidth) {
                        lineEnd = k;
                        lineWidth = w;
                        j = k;
                        continue;
                    }
                    if (lineEnd == lineStart) {
                        // The first word alone is too wide: take as many characters as fit, at
                        // least one so that layout always advances.
                        size_t fit = lineStart + Utf8Length(static_cast<unsigned char>(text[lineStart]));
                        int fitWidth = Measure(renderSize, bold, text.substr(lineStart, fit - lineStart));
                        while (fit < k) {
                            size_t next = fit + Utf8Length(static_cast<unsigned char>(text[fit]));
                            if (next > k) next = k;
                            int nw = Measure(renderSize, bold, text.substr(lineStart, next - lineStart));
                            if (nw > wrapWidth) break;
                            fit = next;
                            fitWidth = nw;
                        }
                        lineEnd = fit;
                        lineWidth = fitWidth;
                    }
                    break;
                }
                push(lineStart, lineEnd, lineWidth);
                i = lineEnd;
                firstLine = false;
                if (i >= contentEnd) break;
            }
            if (firstLine) push(paraStart, paraStart, 0);  // an empty paragraph still takes a line
        }
        if (paraEnd >= text.size()) break;
        paraStart = paraEnd + 1;
    }
    out.height = static_cast<int>(out.lines.size()) * out.lineSkip;
    return true;
}

SDL_Surface* FontLibrary::RenderLine(std::string_view line, int renderSize, bool bold) {
    if (line.empty()) return nullptr;
    TTF_Font* font = Font(renderSize, bold);
    if (!font) return nullptr;
    const SDL_Color white{255, 255, 255, 255};
    const std::vector<Run> runs = Runs(line, renderSize, bold);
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
        const int top = ascent - TTF_FontAscent(f);
        parts.push_back(part);
        tops.push_back(top);
        width += part->w;
        height = std::max(height, top + part->h);
    }
    SDL_Surface* surface = width > 0 ? SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888) : nullptr;
    int x = 0;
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
