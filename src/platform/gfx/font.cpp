#include "platform/gfx/font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>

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

}  // namespace

FontLibrary::FontLibrary(std::string regularPath, std::string boldPath) {
    paths_[0] = std::move(regularPath);
    paths_[1] = std::move(boldPath);
    if (TTF_Init() != 0) {
        TLOG_ERROR("Font: SDL_ttf failed to start: " << TTF_GetError());
        return;
    }
    ttfReady_ = true;
    scratch_.reserve(256);
}

FontLibrary::~FontLibrary() {
    for (auto& [key, font] : fonts_) {
        if (font) TTF_CloseFont(font);
    }
    fonts_.clear();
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

const char* FontLibrary::Terminated(std::string_view text) {
    scratch_.assign(text.data(), text.size());
    return scratch_.c_str();
}

int FontLibrary::Measure(_TTF_Font* font, std::string_view text) {
    if (text.empty()) return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, Terminated(text), &w, &h) != 0) return 0;
    return w;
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
            push(paraStart, contentEnd, Measure(font, text.substr(paraStart, contentEnd - paraStart)));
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
                    size_t k = j;
                    while (k < contentEnd && text[k] == ' ') ++k;
                    while (k < contentEnd && text[k] != ' ') ++k;
                    int w = Measure(font, text.substr(lineStart, k - lineStart));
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
                        int fitWidth = Measure(font, text.substr(lineStart, fit - lineStart));
                        while (fit < k) {
                            size_t next = fit + Utf8Length(static_cast<unsigned char>(text[fit]));
                            if (next > k) next = k;
                            int nw = Measure(font, text.substr(lineStart, next - lineStart));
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
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, Terminated(line), SDL_Color{255, 255, 255, 255});
    if (!surface) TLOG_DEBUG("Font: cannot render a line: " << TTF_GetError());
    return surface;
}

}  // namespace tessera
