// Characters the main font lacks come from the fallback font: a line is cut into runs of one
// font, measured and drawn run by run, and every character of every shipped translation has a
// glyph in one of the two fonts.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config/language_table.h"
#include "config/localization_service.h"
#include "platform/assets.h"
#include "platform/gfx/font.h"

namespace tessera {
namespace {

struct RunCase {
    std::string text;
    // Each run as its text, with "*" in front when it comes from the fallback.
    std::vector<std::string> runs;
};

std::vector<std::string> Described(FontLibrary& fonts, const std::string& text) {
    std::vector<std::string> out;
    for (const FontLibrary::Run& run : fonts.Runs(text, 24, false)) {
        std::string described = run.fallback ? "*" : "";
        described.append(text, run.start, run.length);
        out.push_back(std::move(described));
    }
    return out;
}

class FontFallbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(FontLibrary::kDefaultFallback)) << "the Makefile installs fonts-droid-fallback";
    }
    FontLibrary fonts;
};

TEST_F(FontFallbackTest, CutsALineIntoRunsOfOneFont) {
    const RunCase cases[] = {
        {"Plain text", {"Plain text"}},
        {"Привет, Türkçe", {"Привет, Türkçe"}},           // the main font covers Cyrillic and Turkish
        {"日本語", {"*日本語"}},
        {"ベスト 120", {"*ベスト ", "120"}},               // a space after fallback text stays with it
        {"Tesseraは楽しい？", {"Tessera", "*は楽しい？"}},
        {"最佳 {0}", {"*最佳 ", "{0}"}},
        {"", {}},
    };
    for (const RunCase& c : cases) EXPECT_EQ(Described(fonts, c.text), c.runs) << c.text;
}

TEST_F(FontFallbackTest, MixedLinesMeasureAsTheirRunsAndDrawAtThatWidth) {
    const std::string line = "Tesseraは楽しい？";
    TextLayout whole, latin, cjk;
    ASSERT_TRUE(fonts.Layout(line, 32, true, 0, whole));
    ASSERT_TRUE(fonts.Layout("Tessera", 32, true, 0, latin));
    ASSERT_TRUE(fonts.Layout("は楽しい？", 32, true, 0, cjk));
    ASSERT_EQ(whole.lines.size(), 1u);
    EXPECT_GT(cjk.width, 0) << "the fallback draws what the main font lacks";
    EXPECT_EQ(whole.width, latin.width + cjk.width);

    SDL_Surface* drawn = fonts.RenderLine(line, 32, true);
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->w, whole.width);
    EXPECT_GE(drawn->h, whole.fontHeight);
    SDL_FreeSurface(drawn);

    // Text without spaces wraps between characters to stay within its width.
    TextLayout wrapped;
    ASSERT_TRUE(fonts.Layout("同じ色のマスを3つ以上つなげよう", 32, false, 200, wrapped));
    EXPECT_GT(wrapped.lines.size(), 1u);
    for (const TextLine& l : wrapped.lines) EXPECT_LE(l.width, 200);
}

TEST_F(FontFallbackTest, IdeographicTextBreaksBetweenCharactersButNotBeforeClosingPunctuation) {
    const std::string text = "Tessera 会在此设备上保存你的进度、金币和最高分。点击“接受”即表示你同意。";
    TextLayout single;
    ASSERT_TRUE(fonts.Layout(text, 30, false, 0, single));
    for (int width = 120; width <= 600; width += 37) {
        TextLayout layout;
        ASSERT_TRUE(fonts.Layout(text, 30, false, width, layout));
        ASSERT_GT(layout.lines.size(), 1u) << width;
        // The Latin word stays whole and shares its line with the text after it.
        EXPECT_EQ(text.substr(layout.lines[0].start, 7), "Tessera") << width;
        if (width >= 300) {
            EXPECT_GT(layout.lines[0].length, 8u) << width;
        }
        for (const TextLine& line : layout.lines) {
            EXPECT_LE(line.width, width);
            const std::string start = text.substr(line.start, 3);
            for (const char* closing : {"。", "、", "”"}) EXPECT_NE(start, closing) << width << ": a line starts with " << closing;
            const std::string end = text.substr(line.start + line.length - 3, 3);
            EXPECT_NE(end, "“") << width << ": a line ends with an opening quote";
        }
    }
}

TEST_F(FontFallbackTest, EveryShippedTranslationHasAGlyphForEachCharacter) {
    Assets::SetRoots({TESSERA_SOURCE_ASSETS});
    for (const auto& language : LocalizationService::OfferedLanguages()) {
        LanguageTable table;
        ASSERT_TRUE(LocalizationService::LoadTable(language.name, table)) << language.name;
        table.emplace("(own name)", language.ownName);
        for (const auto& [key, text] : table) {
            for (bool bold : {false, true}) {
                EXPECT_EQ(fonts.Uncovered(text, bold), "") << language.name << " " << key << (bold ? " (bold)" : "");
            }
        }
    }
    Assets::ResetRoots();
}

}  // namespace
}  // namespace tessera
