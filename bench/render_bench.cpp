// Frame cost of the offscreen renderer at phone resolution (1080 x 1920): 400 sprites (board
// squares, a few rotated, panels in nine-slice) and 40 texts, as a busy game screen draws them.
// Counters: fps, and heap allocations per warm frame (C++ operator new, and every malloc of the
// process, which includes SDL's own).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "platform/gfx/renderer.h"
#include "platform/gfx/sdl_renderer.h"
#include "platform/log.h"

namespace {
// Draws a fixed scene through SdlRenderer, or measures labels through NullRenderer, and reports
// time and allocations per frame. The replaced operator new and the wrapped C allocators add to
// two process-wide counters. Each benchmark warms up, reads the counters it needs, runs its loop
// and divides the increase by the frames drawn. MakeScene builds the textures and draw lists once,
// and DrawScene replays them for each frame.
std::atomic<long long> g_news{0};
// Operator new gets its memory from malloc, so one new raises both counters and the two must not
// be added up. In an address sanitizer build the wrappers are left out and this stays 0.
std::atomic<long long> g_mallocs{0};
}  // namespace

// A request for 0 bytes asks for 1, since malloc(0) may return null and that would be taken for a
// failure. Relaxed order is enough: only the total matters, and no other data is published through
// it.
void* operator new(std::size_t n) {
    g_news.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    g_news.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// All four forms end in free, to match the malloc in the replaced operator new; the sized ones
// have no use for the size.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

#if !defined(__SANITIZE_ADDRESS__)
// Counts every allocation in the process (SDL, FreeType and the C++ ones above) by wrapping
// glibc's allocator.
extern "C" {
// The wrappers must call glibc's own entry points, because calling malloc from inside malloc would
// recurse without end.
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* malloc(std::size_t n) {
    g_mallocs.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(n);
}
void* calloc(std::size_t a, std::size_t b) {
    g_mallocs.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(a, b);
}
// Each call counts as one allocation, even if the block grows in place. Since free is not wrapped,
// the counter shows allocations made and not memory in use.
void* realloc(void* p, std::size_t n) {
    g_mallocs.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, n);
}
}
#endif

namespace tessera {
namespace {

// A rounded square with soft edges, like a board square.
Image RoundedSquare(int size, float radius, uint8_t r, uint8_t g, uint8_t b) {
    Image img(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The nearest point of the inner square on which the corner circles are centred. For
            // size 96 and radius 14 it lies between 14 and 81. For size 32 and radius 16 the
            // limits cross and max, applied last, puts it at 16 for every pixel, which gives a
            // disc.
            float cx = std::max(radius, std::min(size - 1 - radius, static_cast<float>(x)));
            float cy = std::max(radius, std::min(size - 1 - radius, static_cast<float>(y)));
            float d = std::hypot(x - cx, y - cy);
            // The edge fades over one pixel: with radius 14, a distance of 14 gives 0.5 (alpha
            // 127), 13 gives full cover and 15 gives none.
            float a = Clamp01(radius - d + 0.5f);
            uint8_t* p = img.At(x, y);
            p[0] = r; p[1] = g; p[2] = b;
            p[3] = static_cast<uint8_t>(a * 255);
        }
    return img;
}

// The texture ids in sprites come from this renderer, so the draw lists are only good together
// with it.
struct Scene {
    std::unique_ptr<SdlRenderer> renderer;
    std::vector<SpriteDraw> sprites;
    std::vector<std::string> labels;
    std::vector<TextDraw> texts;
};

Scene MakeScene() {
    Log::SetConsole(false);
    Scene s;
    s.renderer = SdlRenderer::CreateOffscreen({1080, 1920});
    Renderer& r = *s.renderer;
    TextureId square = r.CreateTexture(RoundedSquare(96, 14, 255, 255, 255));
    TextureId panel = r.CreateTexture(RoundedSquare(64, 24, 240, 240, 250));
    TextureId dot = r.CreateTexture(RoundedSquare(32, 16, 255, 220, 90));
    const Color palette[] = {Color::FromHex(0xE74C3C), Color::FromHex(0x3498DB), Color::FromHex(0x2ECC71),
                             Color::FromHex(0xF1C40F), Color::FromHex(0x9B59B6), Color::FromHex(0xE67E22)};
    // The board: 10 x 10 cells and their squares.
    for (int row = 0; row < 10; ++row)
        for (int col = 0; col < 10; ++col) {
            SpriteDraw cell;
            cell.texture = square;
            cell.x = 90 + col * 100.0f; cell.y = 500 + row * 100.0f;
            cell.w = cell.h = 96;
            cell.tint = Color{0.2f, 0.22f, 0.3f, 1};
            s.sprites.push_back(cell);
            // Same place and size as the cell, and added right after it so that it is drawn on
            // top. The board gives 200 sprites, the bar 150, the panels 30 and the dots 20: 400 in
            // all.
            SpriteDraw sq = cell;
            // Each row alternates between two colours, for example entries 2 and 5 in row 2.
            sq.tint = palette[(row * 7 + col * 3) % 6];
            s.sprites.push_back(sq);
        }
    // Pieces in the bar, a few dragged and turned.
    for (int i = 0; i < 150; ++i) {
        SpriteDraw sq;
        sq.texture = square;
        sq.x = 100 + (i % 25) * 36.0f; sq.y = 1560 + (i / 25) * 40.0f;
        sq.w = sq.h = 34;
        sq.tint = palette[i % 6];
        // Every tenth square turns by a further 15 degrees: i = 10 gives 15 and i = 140 gives 210,
        // while i = 0 stays straight.
        if (i % 10 == 0) sq.rotation = 15.0f * (i / 10);
        s.sprites.push_back(sq);
    }
    // HUD panels (nine-slice), coins, effects.
    for (int i = 0; i < 30; ++i) {
        SpriteDraw p;
        p.texture = panel;
        p.x = 140 + (i % 6) * 160.0f; p.y = 120 + (i / 6) * 70.0f;
        p.w = 150; p.h = 60;
        p.useNineSlice = true;
        // The borders of 24 equal the corner radius of the panel texture, so the round corners
        // keep their shape. Two of them take 48 of the 60 pixels of height and leave 12 to
        // stretch.
        p.nineSlice = {24, 24, 24, 24, 1};
        p.tint = Color{1, 1, 1, 0.9f};
        s.sprites.push_back(p);
    }
    for (int i = 0; i < 20; ++i) {
        SpriteDraw d;
        d.texture = dot;
        d.x = 60 + i * 50.0f; d.y = 1500;
        d.w = d.h = 32;
        // Every fourth dot is cut by a band 30 pixels high, less than its own 32, so clipping has
        // real work to do.
        if (i % 4 == 0) { d.useClip = true; d.clip = {0, 1480, 1080, 30}; }
        s.sprites.push_back(d);
    }
    // All labels are stored before the next loop builds texts from them, so no later growth of the
    // vector can move a string already used.
    for (int i = 0; i < 40; ++i) {
        s.labels.push_back(i % 5 == 0 ? "Best score " + std::to_string(1000 * i + 7)
                                      : (i % 5 == 1 ? "Coins" : "Label number " + std::to_string(i)));
    }
    for (int i = 0; i < 40; ++i) {
        TextDraw t;
        t.text = s.labels[i];
        t.size = 28.0f + (i % 4) * 12.0f;
        t.bold = i % 3 == 0;
        t.x = 140 + (i % 6) * 160.0f; t.y = 120 + (i / 6) * 70.0f;
        // The first 30 texts share the grid of the 30 panels; the last ten form a column of their
        // own, starting with index 30 at y = 1000.
        if (i >= 30) { t.y = 1000 + (i - 30) * 45.0f; t.x = 540; }
        t.alignH = TextAlignH::Center;
        t.alignV = TextAlignV::Middle;
        t.shadow = i % 4 == 0;
        t.color = Color{0.1f, 0.1f, 0.2f, 1};
        s.texts.push_back(t);
    }
    return s;
}

void DrawScene(Scene& s) {
    Renderer& r = *s.renderer;
    r.BeginFrame(Color::FromHex(0x1B2233));
    // Sprites go first so that the texts end up above the panels.
    for (const SpriteDraw& d : s.sprites) r.DrawSprite(d);
    for (const TextDraw& t : s.texts) r.DrawText(t);
    r.EndFrame();
}

void BM_RenderFrame_400Sprites_40Texts(benchmark::State& state) {
    Scene scene = MakeScene();
    if (!scene.renderer) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    for (int i = 0; i < 3; ++i) DrawScene(scene);  // warm: textures and text cache filled
    // Read after the warm-up, so building the scene and filling the caches do not count.
    long long news0 = g_news.load(), mallocs0 = g_mallocs.load();
    long long frames = 0;
    for (auto _ : state) {
        DrawScene(scene);
        ++frames;
    }
    long long news = g_news.load() - news0, mallocs = g_mallocs.load() - mallocs0;
    // kIsRate makes the library divide the frame count by the measured time.
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    // Guards against dividing by zero when the loop has run no frames.
    state.counters["new_per_frame"] = frames ? static_cast<double>(news) / frames : 0;
    state.counters["malloc_per_frame"] = frames ? static_cast<double>(mallocs) / frames : 0;
    state.counters["sprites"] = static_cast<double>(scene.sprites.size());
    state.counters["texts"] = static_cast<double>(scene.texts.size());
}
BENCHMARK(BM_RenderFrame_400Sprites_40Texts)->Unit(benchmark::kMillisecond);

// The same frame with one text (a score ticking up) new every frame: the cost of a cache miss.
void BM_RenderFrame_OneChangingText(benchmark::State& state) {
    Scene scene = MakeScene();
    if (!scene.renderer) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    for (int i = 0; i < 3; ++i) DrawScene(scene);
    std::string score;
    score.reserve(32);
    long long news0 = g_news.load(), mallocs0 = g_mallocs.load();
    long long frames = 0;
    for (auto _ : state) {
        // The frame number makes the text differ from every earlier one in this run. Any
        // allocation made in building and storing the string is part of the counts below.
        score = "Score " + std::to_string(frames);
        scene.texts[30].text = score;
        DrawScene(scene);
        ++frames;
    }
    long long news = g_news.load() - news0, mallocs = g_mallocs.load() - mallocs0;
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["new_per_frame"] = frames ? static_cast<double>(news) / frames : 0;
    state.counters["malloc_per_frame"] = frames ? static_cast<double>(mallocs) / frames : 0;
}
BENCHMARK(BM_RenderFrame_OneChangingText)->Unit(benchmark::kMillisecond);

// Headless layout: measuring the 40 labels every frame through the null renderer.
void BM_MeasureText_NullRenderer(benchmark::State& state) {
    Log::SetConsole(false);
    NullRenderer r({1080, 1920});
    std::vector<std::string> labels;
    for (int i = 0; i < 40; ++i) labels.push_back("Label number " + std::to_string(i));
    // One uncounted pass, so that first-time work does not show up in the per-frame figure.
    for (const auto& l : labels) r.MeasureText(l, 32, false, 400);
    long long news0 = g_news.load();
    long long frames = 0;
    for (auto _ : state) {
        float total = 0;
        for (const auto& l : labels) total += r.MeasureText(l, 32, false, 400).x;
        // Using the sum keeps the compiler from dropping the measuring calls.
        benchmark::DoNotOptimize(total);
        ++frames;
    }
    state.counters["new_per_frame"] = frames ? static_cast<double>(g_news.load() - news0) / frames : 0;
}
BENCHMARK(BM_MeasureText_NullRenderer)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tessera

BENCHMARK_MAIN();
