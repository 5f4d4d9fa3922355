// Drawing layer: pictures are read back from the offscreen renderer and checked pixel by pixel.
// Needs no display; the window case runs on SDL's offscreen video driver (or a real display when
// DISPLAY is set, e.g. under xvfb-run).
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/gfx/font.h"
#include "platform/gfx/renderer.h"
#include "platform/gfx/sdl_renderer.h"
#include "platform/input_events.h"
#include "platform/log.h"
#include "platform/window.h"
#include "support/error_log.h"

namespace tessera {
namespace {

namespace fs = std::filesystem;

using Rgba = std::array<int, 4>;

// Each component is cut down to one byte, so the values must lie in 0 to 255; 256 would wrap to 0.
Image Solid(int w, int h, Rgba c) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int i = 0; i < 4; ++i) img.At(x, y)[i] = static_cast<uint8_t>(c[i]);
    return img;
}

// Reads one pixel without any bounds check of its own, so callers must keep x and y inside the
// picture.
Rgba PixelAt(const Image& img, int x, int y) {
    const uint8_t* p = img.At(x, y);
    return {p[0], p[1], p[2], p[3]};
}

// Compares red, green and blue only, because the loop stops before index 3. A test that cares
// about alpha must look at element 3 itself, as the screenshot test does. The default tolerance of
// 3 absorbs blending that rounds either way: half of 255 may come out as 127 or 128.
bool Near(Rgba a, Rgba b, int tolerance = 3) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > tolerance) return false;
    return true;
}

// Leaves alpha out, matching what Near compares, so a failure message shows exactly the values
// that were judged.
std::string Describe(Rgba c) {
    return "(" + std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]) + ")";
}

constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kBlack{0, 0, 0, 255};

using testing::ErrorLog;

// Gives every test its own 200 by 200 renderer with two plain textures, so statistics, caches and
// texture ids never carry over from one test to the next.
class OffscreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        r = SdlRenderer::CreateOffscreen({200, 200});
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on to use a
        // null renderer.
        ASSERT_NE(r, nullptr);
        red = r->CreateTexture(Solid(4, 4, kRed));
        white = r->CreateTexture(Solid(2, 2, {255, 255, 255, 255}));
        ASSERT_NE(red, 0u);
    }
    // Draws `draw` on a black frame and returns the picture.
    template <typename F>
    Image Frame(F draw) {
        // The clear is opaque black, so a pixel that no draw has touched compares equal to kBlack.
        r->BeginFrame(Color{0, 0, 0, 1});
        draw();
        r->EndFrame();
        Image img;
        // ASSERT_TRUE returns without a value and so cannot be used in a function that returns an
        // Image. A failed read is recorded here and the test continues with whatever img holds.
        EXPECT_TRUE(r->ReadPixels(img));
        return img;
    }
    // Checks every listed point with EXPECT, so one run reports all wrong pixels. The coordinates
    // go into the message because each failure is reported from this same line.
    void ExpectPixels(const Image& img, const std::vector<std::pair<std::array<int, 2>, Rgba>>& cases) {
        for (const auto& [at, want] : cases) {
            Rgba got = PixelAt(img, at[0], at[1]);
            EXPECT_TRUE(Near(got, want)) << "at " << at[0] << "," << at[1] << " got " << Describe(got) << " want "
                                         << Describe(want);
        }
    }

    // Owns the renderer, which goes away together with the fixture object after each test.
    std::unique_ptr<SdlRenderer> r;
    // Zero is the id that stands for no texture, which is why SetUp checks red against it.
    TextureId red = 0, white = 0;
};

// The probes sit on the last pixel inside and the first pixel outside the edges, so a picture
// shifted or stretched by a single pixel fails. With the pivot left at its default, x 50 and width
// 20 span 50 - 10 = 40 up to 59, which means the default pivot is the centre.
TEST_F(OffscreenTest, SpriteCoversItsRectangleAroundThePivot) {
    Image img = Frame([&] {
        SpriteDraw s;
        s.texture = red;
        s.x = 50; s.y = 60; s.w = 20; s.h = 10;  // covers x 40..59, y 55..64
        r->DrawSprite(s);
        // Copies the first sprite and changes only pivot and position. With pivot {0, 0} the
        // position names the top-left corner, so the sprite starts exactly at x 120.
        SpriteDraw top = s;
        top.pivot = {0, 0};
        top.x = 120; top.y = 100;  // covers x 120..139, y 100..109
        r->DrawSprite(top);
    });
    ExpectPixels(img, {{{40, 55}, kRed}, {{59, 64}, kRed}, {{39, 60}, kBlack}, {{60, 60}, kBlack},
                       {{50, 54}, kBlack}, {{50, 65}, kBlack},
                       {{120, 100}, kRed}, {{139, 109}, kRed}, {{119, 105}, kBlack}, {{140, 105}, kBlack},
                       {{130, 110}, kBlack}});
    EXPECT_EQ(r->Stats().spritesDrawn, 2);
}

TEST_F(OffscreenTest, RotationIsClockwiseOnScreenAboutThePivot) {
    // A bar 40 long from its left-middle pivot at (100, 100): where its far end lands.
    struct Case { float degrees; int x, y; };
    // The probe lies 30 pixels along the 40-pixel bar, clear of its end. Since y grows downwards,
    // 90 degrees clockwise takes (130, 100) to (100, 130). The last two cases check that angles
    // outside 0 to 360 wrap: -90 must match 270, and 450 must match 90.
    for (Case c : {Case{0, 130, 100}, Case{90, 100, 130}, Case{180, 70, 100}, Case{270, 100, 70},
                   Case{-90, 100, 70}, Case{450, 100, 130}}) {
        Image img = Frame([&] {
            SpriteDraw s;
            s.texture = red;
            s.x = 100; s.y = 100; s.w = 40; s.h = 10;
            s.pivot = {0, 0.5f};
            s.rotation = c.degrees;
            r->DrawSprite(s);
        });
        // The second probe below is this point mirrored through the pivot: for 0 degrees, (130,
        // 100) becomes (70, 100). It would catch a bar centred on the pivot, which would reach
        // both sides.
        EXPECT_TRUE(Near(PixelAt(img, c.x, c.y), kRed)) << c.degrees << " degrees";
        // The opposite side stays empty.
        EXPECT_TRUE(Near(PixelAt(img, 200 - c.x, 200 - c.y), kBlack)) << c.degrees << " degrees";
    }
}

TEST_F(OffscreenTest, TintMultipliesColourAndAlpha) {
    Image img = Frame([&] {
        SpriteDraw s;
        s.texture = white;
        s.x = 50; s.y = 50; s.w = 40; s.h = 40;
        // Full green at half alpha over black should give 255 * 0.5, about 128, and that is the
        // value expected at (50, 50).
        s.tint = Color{0, 1, 0, 0.5f};
        r->DrawSprite(s);
        SpriteDraw plain;  // no texture: a quad in the tint colour
        plain.x = 150; plain.y = 50; plain.w = 20; plain.h = 20;
        plain.tint = Color{0, 0, 1, 1};
        r->DrawSprite(plain);
        // The channels multiply one by one: red (255, 0, 0) times tint (0, 0, 1) is (0, 0, 0), so
        // an opaque black quad lands on the black background.
        SpriteDraw tinted = s;  // a red texture tinted blue has nothing left
        tinted.texture = red;
        tinted.x = 50; tinted.y = 150;
        tinted.tint = Color{0, 0, 1, 1};
        r->DrawSprite(tinted);
        // DrawRect takes a top-left corner and a size, not a pivot, so this covers x 140 to 159
        // and the probe at x 139 must stay black.
        r->DrawRect(RectF{140, 140, 20, 20}, Color{1, 1, 0, 1});
    });
    ExpectPixels(img, {{{50, 50}, {0, 128, 0, 255}}, {{150, 50}, kBlue}, {{50, 150}, kBlack},
                       {{150, 150}, {255, 255, 0, 255}}, {{139, 150}, kBlack}});
}

TEST_F(OffscreenTest, FlipAndNegativeSizeMirror) {
    // Two texels, red on the left and green on the right, make any horizontal mirroring visible.
    Image halves(2, 1);
    for (int i = 0; i < 4; ++i) { halves.At(0, 0)[i] = kRed[i]; halves.At(1, 0)[i] = kGreen[i]; }
    TextureId t = r->CreateTexture(halves);
    Image img = Frame([&] {
        SpriteDraw s;
        s.texture = t;
        s.x = 50; s.y = 50; s.w = 40; s.h = 20;
        r->DrawSprite(s);
        s.y = 100;
        s.flipX = true;
        r->DrawSprite(s);
        s.y = 150;
        s.flipX = false;
        // flipX is cleared first, so the negative width alone has to do the mirroring. The sprite
        // still covers the same area around x 50.
        s.w = -40;
        r->DrawSprite(s);
    });
    // Stretched over x 30 to 69, the two texels have their centres at about x 40 and 60. Probing
    // at 35 and 65, outside that span, gives pure colours even if the renderer blends neighbouring
    // texels.
    ExpectPixels(img, {{{35, 50}, kRed}, {{65, 50}, kGreen}, {{35, 100}, kGreen}, {{65, 100}, kRed},
                       {{35, 150}, kGreen}, {{65, 150}, kRed}});
}

TEST_F(OffscreenTest, NineSliceKeepsCornersAtBorderScale) {
    // 9x9: 3-pixel red corners, green edges, blue centre.
    Image art(9, 9);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            // Columns and rows 0 to 2 and 6 to 8 count as border, and 3 to 5 as the middle.
            bool edgeX = x < 3 || x > 5, edgeY = y < 3 || y > 5;
            // A texel in the border on both axes is a corner, on just one axis an edge, and on
            // neither the centre. Each kind has its own colour, so a slice drawn in the wrong
            // place shows up.
            Rgba c = edgeX && edgeY ? kRed : (edgeX || edgeY ? kGreen : kBlue);
            for (int i = 0; i < 4; ++i) art.At(x, y)[i] = static_cast<uint8_t>(c[i]);
        }
    TextureId panel = r->CreateTexture(art);
    // Running both scales shows that the corner size follows the border scale and not the size of
    // the sprite, which stays 120 by 60.
    for (float scale : {1.0f, 2.0f}) {
        int b = static_cast<int>(3 * scale);  // corner size on screen
        Image img = Frame([&] {
            SpriteDraw s;
            s.texture = panel;
            s.pivot = {0, 0};
            s.x = 10; s.y = 10; s.w = 120; s.h = 60;  // x 10..129, y 10..69
            s.useNineSlice = true;
            // The four border widths are in texture pixels; the last value scales them on screen.
            s.nineSlice = {3, 3, 3, 3, scale};
            r->DrawSprite(s);
        });
        SCOPED_TRACE("border scale " + std::to_string(scale));
        // At scale 2, b is 6: the top-left corner fills x 10 to 15 and green starts at 16, while
        // the bottom-right corner fills x 124 to 129 and green ends at 123. Probing both sides of
        // each boundary pins the corner size to the pixel.
        ExpectPixels(img, {
            {{10, 10}, kRed}, {{10 + b - 1, 10 + b - 1}, kRed},      // top-left corner, whole
            {{10 + b, 10}, kGreen}, {{10, 10 + b}, kGreen},          // edges start right after
            {{10 + b, 10 + b}, kBlue}, {{70, 40}, kBlue},            // centre
            {{129, 69}, kRed}, {{129 - b + 1, 69 - b + 1}, kRed},    // bottom-right corner
            {{129 - b, 69}, kGreen}, {{129, 69 - b}, kGreen},
            {{70, 10}, kGreen}, {{70, 69}, kGreen}, {{10, 40}, kGreen}, {{129, 40}, kGreen},
            {{130, 40}, kBlack}, {{70, 70}, kBlack},
        });
    }
}

TEST_F(OffscreenTest, ClipRectClipsAndDoesNotLeakIntoLaterDraws) {
    Image img = Frame([&] {
        SpriteDraw s;
        s.texture = red;
        // Without a clip this sprite would fill the whole 200 by 200 picture, so each black pixel
        // outside the clip is the clip's doing.
        s.x = 100; s.y = 100; s.w = 200; s.h = 200;
        s.useClip = true;
        s.clip = {20, 20, 30, 30};  // x 20..49, y 20..49
        r->DrawSprite(s);
        TextDraw t;
        t.text = "WWWWWWWW";
        t.size = 40;
        t.x = 0; t.y = 150;
        t.useClip = true;
        t.clip = {0, 150, 10, 50};
        r->DrawText(t);
        // Drawn right after two clipped draws and outside both of their clips, so it would vanish
        // if either clip stayed set in the renderer.
        r->DrawRect(RectF{150, 10, 40, 40}, Color{0, 0, 1, 1});  // unclipped
        SpriteDraw none = s;
        // A zero-width clip must hide everything. If it were taken to mean no clip at all, the
        // probe at (60, 70) would turn red.
        none.clip = {60, 60, 0, 30};  // empty: nothing shows
        r->DrawSprite(none);
    });
    ExpectPixels(img, {{{20, 20}, kRed}, {{49, 49}, kRed}, {{19, 30}, kBlack}, {{50, 30}, kBlack},
                       {{30, 50}, kBlack}, {{100, 100}, kBlack}, {{170, 30}, kBlue}, {{60, 70}, kBlack}});
    // The clipped text shows only within its 10 pixels.
    int litOutside = 0, litInside = 0;
    // The sprite and the blue rectangle both end above y 50, so anything lit in these rows comes
    // from the text.
    for (int y = 150; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
            // Faint pixels, such as the soft edges of glyphs, are not counted.
            if (PixelAt(img, x, y)[0] < 100) continue;
            (x < 10 ? litInside : litOutside)++;
        }
    // Guards the check below, which text that never drew at all would also pass.
    EXPECT_GT(litInside, 0);
    EXPECT_EQ(litOutside, 0);
}

// Bounding box of pixels brighter than black in the picture.
struct Box { int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1; bool Empty() const { return x1 < 0; } };
Box LitBox(const Image& img) {
    // The box starts inside out, with huge minimums and maximums of -1, so the first lit pixel
    // sets all four sides. A dark picture leaves x1 at -1, which is what Empty tests. The maximums
    // are inclusive.
    Box b;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            Rgba p = PixelAt(img, x, y);
            // The sum of the channels decides, so (0, 0, 50) counts as dark while a pure blue
            // pixel of 255 counts as lit.
            if (p[0] + p[1] + p[2] < 60) continue;
            b.x0 = std::min(b.x0, x); b.y0 = std::min(b.y0, y);
            b.x1 = std::max(b.x1, x); b.y1 = std::max(b.y1, y);
        }
    return b;
}

TEST_F(OffscreenTest, TextLandsInsideItsMeasuredBoxForEachAlignment) {
    if (!FontLibrary::Default()->Available(false)) GTEST_SKIP() << "DejaVu Sans is not installed";
    const std::string label = "Score 123";
    Vec2 size = r->MeasureText(label, 24, false);
    // These lower bounds keep the later comparisons meaningful, since they are all relative to the
    // measured size.
    ASSERT_GT(size.x, 40);
    ASSERT_GT(size.y, 20);
    struct Case { TextAlignH h; TextAlignV v; float left, top; };
    const float ax = 100, ay = 100;
    // The same anchor is used throughout, and left and top say where the measured box should
    // begin. For a label measuring 90 by 28, centring would put it at (55, 86), and right-bottom
    // alignment at (10, 72).
    for (Case c : {Case{TextAlignH::Left, TextAlignV::Top, ax, ay},
                   Case{TextAlignH::Center, TextAlignV::Middle, ax - size.x / 2, ay - size.y / 2},
                   Case{TextAlignH::Right, TextAlignV::Bottom, ax - size.x, ay - size.y}}) {
        Image img = Frame([&] {
            TextDraw t;
            t.text = label;
            t.size = 24;
            t.color = Color{1, 0, 0, 1};
            t.x = ax; t.y = ay;
            t.alignH = c.h; t.alignV = c.v;
            r->DrawText(t);
        });
        Box b = LitBox(img);
        SCOPED_TRACE("align " + std::to_string(static_cast<int>(c.h)) + "/" + std::to_string(static_cast<int>(c.v)));
        ASSERT_FALSE(b.Empty());
        // One pixel of slack on each side allows for box corners that fall on fractions of a
        // pixel, as halving an odd size produces.
        EXPECT_GE(b.x0, c.left - 1);
        EXPECT_LE(b.x1, c.left + size.x + 1);
        EXPECT_GE(b.y0, c.top - 1);
        EXPECT_LE(b.y1, c.top + size.y + 1);
        // The glyphs fill most of the width: the text is really there, not a speck.
        EXPECT_GT(b.x1 - b.x0, size.x * 0.8f);
        // Drawn in the requested colour.
        Rgba p = PixelAt(img, (b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2);
        // Smoothed glyph edges are darker than the text colour, so a single pixel near full
        // strength is enough. The green limit, by contrast, applies to every pixel in the box.
        bool anyRed = false;
        for (int y = b.y0; y <= b.y1; ++y)
            for (int x = b.x0; x <= b.x1; ++x) {
                Rgba q = PixelAt(img, x, y);
                EXPECT_LE(q[1], 5) << "green in red text";
                anyRed = anyRed || q[0] > 200;
            }
        EXPECT_TRUE(anyRed) << Describe(p);
    }
}

TEST_F(OffscreenTest, ShadowAndOutlineDrawAroundTheText) {
    if (!FontLibrary::Default()->Available(true)) GTEST_SKIP() << "DejaVu Sans Bold is not installed";
    Image img = Frame([&] {
        TextDraw t;
        t.text = "I";
        t.size = 60;
        t.bold = true;
        t.color = Color{1, 1, 1, 1};
        t.x = 100; t.y = 100;
        t.alignH = TextAlignH::Center;
        t.alignV = TextAlignV::Middle;
        t.outline = true;
        t.outlineColor = Color{0, 0, 1, 1};
        t.outlineWidth = 3;
        r->DrawText(t);
    });
    Box b = LitBox(img);
    ASSERT_FALSE(b.Empty());
    int mid = (b.y0 + b.y1) / 2;
    // Left of the white stroke lies blue outline, then the white itself.
    int x = b.x0;
    // Looks one pixel in from the left end of the box, because the outermost column may be only
    // partly covered and therefore dim.
    EXPECT_GT(PixelAt(img, x + 1, mid)[2], 150);
    bool sawWhite = false;
    for (; x <= b.x1; ++x) sawWhite = sawWhite || Near(PixelAt(img, x, mid), {255, 255, 255, 255}, 10);
    EXPECT_TRUE(sawWhite);
}

TEST_F(OffscreenTest, RedrawingTheSameTextsReusesTheCache) {
    if (!FontLibrary::Default()->Available(false)) GTEST_SKIP() << "DejaVu Sans is not installed";
    const char* labels[] = {"Best 4200", "Coins 75", "Level\ntwo lines"};
    // Draws and measures each label at the same size. The entry count of 3 checked below also
    // shows that measuring shares the entry made by drawing.
    auto frame = [&](Color c) {
        r->BeginFrame(Color{0, 0, 0, 1});
        for (const char* l : labels) {
            TextDraw t;
            t.text = l;
            t.size = 30;
            t.color = c;
            r->DrawText(t);
            r->MeasureText(l, 30, false);
        }
        r->EndFrame();
    };
    frame(Color{1, 1, 1, 1});
    RendererStats warm = r->Stats();
    EXPECT_EQ(warm.textEntries, 3u);
    // Two labels have one line each and the third has two, so 1 + 1 + 2 = 4 textures belong to 3
    // entries.
    EXPECT_EQ(warm.textTextures, 4u);  // one per line
    // Fifty further colours over three labels would ask for 150 more entries if the tint took part
    // in the lookup.
    for (int i = 0; i < 50; ++i) frame(Color{i / 50.0f, 1, 0, 1});  // colour is not part of the key
    RendererStats after = r->Stats();
    EXPECT_EQ(after.textEntries, warm.textEntries);
    EXPECT_EQ(after.textTextures, warm.textTextures);
}

TEST_F(OffscreenTest, TextCacheStaysWithinItsBound) {
    if (!FontLibrary::Default()->Available(false)) GTEST_SKIP() << "DejaVu Sans is not installed";
    // Forty different texts against room for eight force evictions within a single frame.
    r->SetTextCacheCapacity(8);
    r->BeginFrame(Color{0, 0, 0, 1});
    for (int i = 0; i < 40; ++i) {
        std::string s = "Score " + std::to_string(i);
        TextDraw t;
        t.text = s;
        r->DrawText(t);
    }
    r->EndFrame();
    // Each text here is a single line and needs one texture, so the same bound of 8 holds for
    // entries and textures. Textures exceeding it would mean that evicted entries leave theirs
    // behind.
    EXPECT_LE(r->Stats().textEntries, 8u);
    EXPECT_LE(r->Stats().textTextures, 8u);
    // The most recent text survived eviction and still draws.
    Image img = Frame([&] {
        TextDraw t;
        t.text = "Score 39";
        t.x = 10; t.y = 10;
        r->DrawText(t);
    });
    EXPECT_FALSE(LitBox(img).Empty());
}

TEST(TextLayout, WrapsBreaksAndMeasuresTheSameHeadless) {
    auto fonts = FontLibrary::Default();
    if (!fonts->Available(false)) GTEST_SKIP() << "DejaVu Sans is not installed";
    auto sdl = SdlRenderer::CreateOffscreen({100, 100});
    NullRenderer null({100, 100});
    ASSERT_NE(sdl, nullptr);
    // The height of one line serves as the unit for the line counts below.
    Vec2 one = sdl->MeasureText("Tap", 20, false);
    struct Case { const char* text; float maxWidth; int lines; };
    // A lines value of -1 means the count depends on the font's widths, so only the limits are
    // checked. A maxWidth of 0 turns wrapping off. The empty string has no lines and thus no
    // height, while the blank line in "a\n\nb" takes a full line, giving 3.
    for (Case c : {Case{"", 0, 0}, Case{"Tap", 0, 1}, Case{"Tap\nto\nplay", 0, 3}, Case{"a\n\nb", 0, 3},
                   Case{"Tap to play the next game now", 80, -1},
                   Case{"Supercalifragilisticexpialidocious", 60, -1}}) {
        SCOPED_TRACE(c.text);
        Vec2 got = sdl->MeasureText(c.text, 20, false, c.maxWidth);
        Vec2 headless = null.MeasureText(c.text, 20, false, c.maxWidth);
        // Compared exactly, with no tolerance: layout computed from text sizes must come out the
        // same with and without real drawing.
        EXPECT_EQ(got, headless);
        if (c.lines >= 0) {
            EXPECT_FLOAT_EQ(got.y, one.y * c.lines);
        } else {
            // The long single word has no space to break at, so it meets this limit only if the
            // layout also breaks inside words.
            EXPECT_LE(got.x, c.maxWidth);
            EXPECT_GE(got.y, one.y * 2);  // it did wrap
        }
    }
    // Bold is wider than regular; a bigger size is bigger.
    EXPECT_GT(sdl->MeasureText("Score", 20, true).x, sdl->MeasureText("Score", 20, false).x);
    // Widths do not scale perfectly, as glyph measures can be rounded at each size, hence the
    // tolerance of 3.
    EXPECT_NEAR(sdl->MeasureText("Score", 40, false).x, 2 * sdl->MeasureText("Score", 20, false).x, 3);
}

TEST(TextLayout, RenderSizeIsQuantisedAndBounded) {
    struct Case { float requested; int want; };
    // Zero and negative requests are raised to 1. Rounding gets coarser as sizes grow: 12.4 goes
    // to the whole number 12, 41 to the even 42, and 97 and 99 to 96 and 100, both multiples of
    // four. Past the top, kMaxRenderSize is the limit.
    for (Case c : {Case{0, 1}, Case{-5, 1}, Case{0.3f, 1}, Case{12.4f, 12}, Case{40, 40}, Case{41, 42},
                   Case{95, 96}, Case{97, 96}, Case{99, 100}, Case{1000, FontLibrary::kMaxRenderSize}}) {
        EXPECT_EQ(FontLibrary::RenderSize(c.requested), c.want) << c.requested;
    }
}

TEST(TextLayout, MissingFontDrawsNothingAndLogsOnce) {
    ErrorLog log;
    // A separate library with bad paths is passed in, so the shared default one used by other
    // tests is not affected.
    auto fonts = std::make_shared<FontLibrary>("/nonexistent/Regular.ttf", "/nonexistent/Bold.ttf");
    auto r = SdlRenderer::CreateOffscreen({64, 64}, fonts);
    ASSERT_NE(r, nullptr);
    // Each round both draws and measures, so the missing font is asked for six times while only
    // one message may appear.
    for (int i = 0; i < 3; ++i) {
        r->BeginFrame(Color{0, 0, 0, 1});
        TextDraw t;
        t.text = "Hello";
        r->DrawText(t);
        EXPECT_EQ(r->MeasureText("Hello", 24, false), Vec2(0, 0));
        r->EndFrame();
    }
    Image img;
    ASSERT_TRUE(r->ReadPixels(img));
    EXPECT_TRUE(LitBox(img).Empty());
    EXPECT_EQ(log.Count("Regular.ttf"), 1);
}

TEST(Textures, MissingFileGivesZeroAndLogsOnceInEveryBackend) {
    ErrorLog log;
    auto sdl = SdlRenderer::CreateOffscreen({16, 16});
    NullRenderer null;
    // The casts give the list a single element type. The pointers are only borrowed; sdl and null
    // own the renderers and outlive the loop.
    for (Renderer* r : {static_cast<Renderer*>(sdl.get()), static_cast<Renderer*>(&null)}) {
        SCOPED_TRACE(r->Name());
        // Both backends report into the same log, so the count is taken as a difference; otherwise
        // the second backend would also see the first one's message.
        int before = log.Count("missing_sprite.png");
        EXPECT_EQ(r->LoadTexture("/nonexistent/missing_sprite.png"), 0u);
        // The repeated load must fail again without another message, so a failed path has to be
        // remembered.
        EXPECT_EQ(r->LoadTexture("/nonexistent/missing_sprite.png"), 0u);
        EXPECT_EQ(log.Count("missing_sprite.png") - before, 1);
        EXPECT_EQ(r->TextureSize(0), Vec2i(0, 0));
    }
}

TEST(Textures, CreateUpdateDestroyKeepSizesInEveryBackend) {
    auto sdl = SdlRenderer::CreateOffscreen({16, 16});
    NullRenderer null;
    for (Renderer* r : {static_cast<Renderer*>(sdl.get()), static_cast<Renderer*>(&null)}) {
        SCOPED_TRACE(r->Name());
        // An image without pixels is refused with id 0.
        EXPECT_EQ(r->CreateTexture(Image()), 0u);
        TextureId a = r->CreateTexture(Solid(3, 5, kRed));
        TextureId b = r->CreateTexture(Solid(7, 2, kRed));
        EXPECT_NE(a, b);
        EXPECT_EQ(r->TextureSize(a), Vec2i(3, 5));
        // An update may change the size, here from 3 by 5 to 8 by 8, while the id stays valid.
        EXPECT_TRUE(r->UpdateTexture(a, Solid(8, 8, kBlue)));
        EXPECT_EQ(r->TextureSize(a), Vec2i(8, 8));
        r->DestroyTexture(a);
        EXPECT_EQ(r->TextureSize(a), Vec2i(0, 0));
        // A destroyed id must be refused, not brought back to life, and texture b must not notice.
        EXPECT_FALSE(r->UpdateTexture(a, Solid(1, 1, kBlue)));
        EXPECT_EQ(r->TextureSize(b), Vec2i(7, 2));
        // Only b remains. This test builds its own renderers because the fixture's two textures
        // would add to the count.
        EXPECT_EQ(r->Stats().textures, 1u);
    }
}

// A stale id is not the same as id 0: a sprite without a texture draws a quad in its tint colour,
// whereas this one must leave the background untouched.
TEST_F(OffscreenTest, DestroyedTextureDrawsNothing) {
    TextureId t = r->CreateTexture(Solid(2, 2, kRed));
    r->DestroyTexture(t);
    Image img = Frame([&] {
        SpriteDraw s;
        s.texture = t;
        s.x = 100; s.y = 100; s.w = 50; s.h = 50;
        r->DrawSprite(s);
    });
    EXPECT_TRUE(Near(PixelAt(img, 100, 100), kBlack));
}

TEST_F(OffscreenTest, ScreenshotIsAPngThatLoadsBackToTheSamePicture) {
    // The process id in the name keeps test processes running at the same time out of each other's
    // files.
    fs::path dir = fs::temp_directory_path() / ("tessera_shot_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string path = (dir / "frame.png").string();
    r->BeginFrame(Color{0, 0, 0, 0.5f});  // alpha of the clear colour does not reach the file
    SpriteDraw s;
    s.texture = red;
    s.pivot = {0, 0};
    s.x = 0; s.y = 0; s.w = 100; s.h = 200;
    r->DrawSprite(s);
    r->EndFrame();
    ASSERT_TRUE(r->SaveScreenshot(path));

    Vec2i size;
    ASSERT_TRUE(ReadPngSize(path, size));
    EXPECT_EQ(size, Vec2i(200, 200));
    // A second renderer has to read the picture from the file, as it shares no textures with the
    // first.
    auto other = SdlRenderer::CreateOffscreen({200, 200});
    TextureId shot = other->LoadTexture(path);
    ASSERT_NE(shot, 0u);
    EXPECT_EQ(other->TextureSize(shot), Vec2i(200, 200));
    // Blue is the telltale for lost opacity: had the half alpha of the clear colour been saved,
    // the black half would blend to about (0, 0, 128).
    other->BeginFrame(Color{0, 0, 1, 1});
    SpriteDraw full;
    full.texture = shot;
    full.pivot = {0, 0};
    full.w = 200; full.h = 200;
    other->DrawSprite(full);
    other->EndFrame();
    Image img;
    ASSERT_TRUE(other->ReadPixels(img));
    EXPECT_TRUE(Near(PixelAt(img, 50, 100), kRed));
    EXPECT_TRUE(Near(PixelAt(img, 150, 100), kBlack));  // opaque: the blue behind does not show
    EXPECT_EQ(PixelAt(img, 150, 100)[3], 255);
    fs::remove_all(dir);
}

TEST(Textures, NullRendererWritesNoScreenshotAndReadsPngSizes) {
    ErrorLog log;
    NullRenderer null({1080, 1920});
    EXPECT_EQ(null.OutputSize(), Vec2i(1080, 1920));
    EXPECT_FALSE(null.SaveScreenshot("/tmp/never.png"));
    Image img;
    EXPECT_FALSE(null.ReadPixels(img));

    fs::path file = fs::temp_directory_path() / ("tessera_png_" + std::to_string(::getpid()) + ".png");
    auto sdl = SdlRenderer::CreateOffscreen({30, 20});
    sdl->BeginFrame(Color{1, 1, 1, 1});
    sdl->EndFrame();
    ASSERT_TRUE(sdl->SaveScreenshot(file.string()));
    // This backend draws nothing but still takes the real size from the file, so code that depends
    // on texture sizes works without a display.
    TextureId t = null.LoadTexture(file.string());
    EXPECT_NE(t, 0u);
    EXPECT_EQ(null.TextureSize(t), Vec2i(30, 20));
    // Loading the same path again returns the same id.
    EXPECT_EQ(null.LoadTexture(file.string()), t);
    { std::ofstream junk(file, std::ios::binary | std::ios::trunc); junk << "not a png at all, really"; }
    // The earlier renderer already knows this path and could answer from memory, so a new one is
    // needed to make the overwritten file be read.
    NullRenderer fresh;
    EXPECT_EQ(fresh.LoadTexture(file.string()), 0u);
    fs::remove(file);
}

// The same scene on a window and offscreen, compared pixel for pixel at solid spots.
TEST(WindowRenderer, DrawsTheSamePictureAsOffscreen) {
    WindowOptions opts;
    opts.width = 180;
    opts.height = 320;
    opts.fitScreen = false;
    opts.resizable = false;
    opts.hidden = true;
    const char* display = std::getenv("DISPLAY");
    // With DISPLAY unset or empty there is no X display to open, so SDL's offscreen driver is
    // requested by name.
    if (!display || !*display) opts.videoDriver = "offscreen";
    auto window = Window::Create(opts);
    if (!window) GTEST_SKIP() << "no video driver for a window";
    InputEvents input;
    input.AttachWindow(window.get());

    for (bool software : {false, true}) {
        auto onWindow = SdlRenderer::CreateForWindow(*window, false, software);
        ASSERT_NE(onWindow, nullptr);
        // A renderer may turn out to be software even when it was not asked for, so the
        // expectation accepts that if the name says so. When software is requested, the flag must
        // be set.
        EXPECT_EQ(onWindow->IsSoftware(), software || std::string(onWindow->Name()) == "software");
        // The drawable size can differ from the requested 180 by 320, so the offscreen renderer
        // takes the size the window really has, and the same coordinates mean the same spots in
        // both.
        Vec2i size = onWindow->OutputSize();
        ASSERT_GT(size.x, 0);
        auto offscreen = SdlRenderer::CreateOffscreen(size);
        input.BeginFrame();  // polling a live window must not disturb drawing

        std::vector<Image> pictures;
        // The order matters: the window's picture lands at index 0 and the offscreen one at index
        // 1, as the comparison below expects.
        for (Renderer* r : {static_cast<Renderer*>(onWindow.get()), static_cast<Renderer*>(offscreen.get())}) {
            TextureId red = r->CreateTexture(Solid(4, 4, kRed));
            r->BeginFrame(Color{0, 0, 0, 1});
            SpriteDraw s;
            s.texture = red;
            s.x = 40; s.y = 40; s.w = 40; s.h = 40;
            r->DrawSprite(s);
            s.rotation = 45;
            s.x = 120; s.y = 200;
            r->DrawSprite(s);
            r->DrawRect(RectF{100, 20, 50, 30}, Color{0, 1, 0, 0.5f});
            r->EndFrame();
            Image img;
            // Being fatal, this also guarantees that both pictures exist before they are indexed.
            ASSERT_TRUE(r->ReadPixels(img)) << r->Name();  // after presenting: the finished frame
            pictures.push_back(img);
        }
        // The upright square covers 20 to 59, so (21, 21) and (59, 59) are near its corners and
        // (10, 10) is outside. Turned by 45 degrees, a 40-pixel square reaches about 28.3 from its
        // centre, so (120, 225) is inside near the lower tip.
        for (std::array<int, 2> at : {std::array<int, 2>{40, 40}, {21, 21}, {59, 59}, {10, 10}, {120, 200},
                                      {120, 225}, {148, 200}, {125, 35}, {90, 100}}) {
            Rgba a = PixelAt(pictures[0], at[0], at[1]), b = PixelAt(pictures[1], at[0], at[1]);
            EXPECT_TRUE(Near(a, b, 4)) << "at " << at[0] << "," << at[1] << ": window " << Describe(a)
                                       << " offscreen " << Describe(b) << " (" << window->VideoDriver() << ", "
                                       << onWindow->Name() << ")";
        }
        // Two blank pictures would also match each other, so the window's picture is checked
        // against known colours as well.
        EXPECT_TRUE(Near(PixelAt(pictures[0], 120, 200), kRed));
        EXPECT_TRUE(Near(PixelAt(pictures[0], 125, 35), {0, 128, 0, 255}));
    }
}

// ---- raw input ----

TEST(InputEvents, PointerEdgesLastOneFrame) {
    // No window is attached, so the injected events are the only input. Inject queues an event and
    // BeginFrame turns the queue into the next Frame.
    InputEvents in;
    in.Inject(RawInputEvent::Down({10, 20}));
    in.BeginFrame();
    EXPECT_TRUE(in.Frame().pointerPressed);
    EXPECT_TRUE(in.Frame().pointerHeld);
    EXPECT_EQ(in.Frame().pointerPosition, Vec2(10, 20));
    in.Inject(RawInputEvent::Move({30, 40}));
    in.BeginFrame();
    // Pressed marks only the change and lasts one frame; held describes the state and stays until
    // the release.
    EXPECT_FALSE(in.Frame().pointerPressed);
    EXPECT_TRUE(in.Frame().pointerHeld);
    EXPECT_EQ(in.Frame().pointerPosition, Vec2(30, 40));
    in.Inject(RawInputEvent::Up({35, 45}));
    in.BeginFrame();
    EXPECT_TRUE(in.Frame().pointerReleased);
    EXPECT_FALSE(in.Frame().pointerHeld);
    EXPECT_EQ(in.Frame().pointerPosition, Vec2(35, 45));
    in.BeginFrame();
    EXPECT_FALSE(in.Frame().pointerReleased);
    EXPECT_EQ(in.Frame().pointerPosition, Vec2(35, 45));  // position stays
}

TEST(InputEvents, TapWithinOneFrameShowsBothEdges) {
    InputEvents in;
    in.Inject(RawInputEvent::Down({5, 5}));
    in.Inject(RawInputEvent::Up({5, 5}));
    // Both events fall into one frame, so both edges are set, while held shows the state at the
    // end. Code that looked only at held would miss such a tap.
    in.BeginFrame();
    EXPECT_TRUE(in.Frame().pointerPressed);
    EXPECT_TRUE(in.Frame().pointerReleased);
    EXPECT_FALSE(in.Frame().pointerHeld);
    // A stray release or a second press while held changes nothing.
    in.Inject(RawInputEvent::Up({1, 1}));
    // The pointer is already up, so this second release must not produce an edge.
    in.BeginFrame();
    EXPECT_FALSE(in.Frame().pointerReleased);
    in.Inject(RawInputEvent::Down({2, 2}));
    in.BeginFrame();
    // The pointer is still down from the previous frame, so another press adds no new edge and
    // leaves held as it was.
    in.Inject(RawInputEvent::Down({3, 3}));
    in.BeginFrame();
    EXPECT_FALSE(in.Frame().pointerPressed);
    EXPECT_TRUE(in.Frame().pointerHeld);
}

TEST(InputEvents, LosingFocusOrMinimisingReleasesAHeldPointer) {
    for (auto type : {RawInputEvent::Type::FocusLost, RawInputEvent::Type::Minimized}) {
        // A new object for each type keeps one case's pointer state out of the other.
        InputEvents in;
        in.Inject(RawInputEvent::Down({50, 60}));
        in.BeginFrame();
        // No Up event follows, since the real one may never reach a window that has lost the
        // pointer. The release has to be derived from this event, or the pointer would stay held;
        // its position remains the last known one.
        in.Inject(RawInputEvent::Of(type));
        in.BeginFrame();
        EXPECT_FALSE(in.Frame().pointerHeld);
        EXPECT_TRUE(in.Frame().pointerReleased);
        EXPECT_EQ(in.Frame().pointerPosition, Vec2(50, 60));
        // Each event sets only its own flag, so the two causes can still be told apart.
        EXPECT_EQ(in.Frame().focusLost, type == RawInputEvent::Type::FocusLost);
        EXPECT_EQ(in.Frame().minimized, type == RawInputEvent::Type::Minimized);
    }
}

TEST(InputEvents, KeysTextAndWindowEventsAccumulateThenClear) {
    InputEvents in;
    in.Inject(RawInputEvent::Typed("h"));
    // One character made of two UTF-8 bytes, which must be appended whole after the "h".
    in.Inject(RawInputEvent::Typed("\xC3\xA9"));  // é
    in.Inject(RawInputEvent::KeyPress(InputKey::Backspace));
    // Presses are counted rather than flagged, so two within one frame can delete two characters.
    in.Inject(RawInputEvent::KeyPress(InputKey::Backspace));
    in.Inject(RawInputEvent::KeyPress(InputKey::Back));
    in.Inject(RawInputEvent::KeyPress(InputKey::Left));
    in.Inject(RawInputEvent::Of(RawInputEvent::Type::Quit));
    RawInputEvent resize = RawInputEvent::Of(RawInputEvent::Type::Resized);
    // Of fills in only the type here, so the new size is set by hand before injecting.
    resize.size = {720, 1280};
    in.Inject(resize);
    in.BeginFrame();
    const InputFrame& f = in.Frame();
    EXPECT_EQ(f.textInput, "h\xC3\xA9");
    EXPECT_EQ(f.backspaceCount, 2);
    EXPECT_TRUE(f.backPressed);
    EXPECT_EQ(f.leftCount, 1);
    EXPECT_EQ(f.rightCount, 0);
    EXPECT_TRUE(f.quitRequested);
    EXPECT_TRUE(f.resized);
    EXPECT_EQ(f.drawableSize, Vec2i(720, 1280));
    in.BeginFrame();
    // Frame is called anew from here on, so these checks do not depend on whether f follows later
    // frames.
    EXPECT_TRUE(in.Frame().textInput.empty());
    EXPECT_EQ(in.Frame().backspaceCount, 0);
    EXPECT_FALSE(in.Frame().backPressed);
    EXPECT_FALSE(in.Frame().quitRequested);
    EXPECT_FALSE(in.Frame().resized);
    // The size is lasting state, like the pointer position, and survives the frame in which the
    // resized flag clears.
    EXPECT_EQ(in.Frame().drawableSize, Vec2i(720, 1280));
}

TEST(InputEvents, ApplyActsNowAndInjectWaitsForTheNextFrame) {
    InputEvents in;
    in.BeginFrame();
    // Apply changes the frame already in progress, so the press shows without another BeginFrame.
    in.Apply(RawInputEvent::Down({1, 2}));
    EXPECT_TRUE(in.Frame().pointerPressed);
    in.Inject(RawInputEvent::Up({1, 2}));
    // The injected release is still queued, so the current frame goes on reporting the pointer as
    // held.
    EXPECT_TRUE(in.Frame().pointerHeld);
    in.BeginFrame();
    EXPECT_TRUE(in.Frame().pointerReleased);
}

}  // namespace
}  // namespace tessera
