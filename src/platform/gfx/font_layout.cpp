// Text layout shared by every font backend: sizes, scales and line breaking. Measuring a run in
// one font, the fonts' line metrics and rendering belong to a backend (font.cpp with SDL_ttf,
// platform/web/stb_font.cpp in the browser).
#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/gfx/font.h"
#include "platform/gfx/utf8.h"

namespace tessera {

using utf8::CodePoint;
using utf8::Utf8Length;

namespace {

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
    _TTF_Font* font = Font(renderSize, bold);
    if (!font) return false;
    out.lineSkip = LineSkip(font);
    out.fontHeight = FontHeight(font);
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

}  // namespace tessera
