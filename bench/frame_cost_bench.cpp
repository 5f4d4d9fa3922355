// Headless frame cost of the whole game (not a Google Benchmark: it reports distributions).
//
//   drag      a piece held and moved over the board, one timed frame at a time with the CPU
//             caches flushed before each frame (as in a window, where drawing evicts the game's
//             data between two frames): p50, p99 and worst microseconds per frame
//   autoplay  100 bot games per mode: the worst frame, with its game, frame and game state
//
// Each figure comes twice: wall time, and the main thread's own CPU time. On a busy machine the
// wall time also counts the moments the thread waited for a core; its CPU time does not, so it
// shows what a frame costs when the machine is shared.
//
// Usage: build/bench/frame_cost_bench [drag|autoplay|all] [--games N] [--mode MatchLine|Match3]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/autoplay.h"
#include "app/host.h"
#include "app/scenario.h"
#include "app/scenes.h"
#include "game/game_manager.h"
#include "game/tutorial_progress.h"
#include "platform/engine.h"
#include "platform/enum_util.h"
#include "platform/input.h"
#include "platform/input_events.h"
#include "platform/log.h"
#include "platform/main_thread.h"
#include "platform/object.h"
#include "platform/random.h"
#include "platform/scene/camera.h"
#include "platform/services/remote_config.h"
#include "platform/services/services.h"
#include "platform/storage/save_system.h"
#include "platform/storage/store.h"
#include "platform/time.h"
#include "shell/screen_manager.h"
#include "supply/pentomino_bar.h"
#include "supply/pentomino_holder.h"

using namespace tessera;
using WallClock = std::chrono::steady_clock;

namespace {

// Larger than any last-level cache here; touching every line evicts the game's data.
std::vector<char>& Evictor() {
    static std::vector<char> v(64u << 20, 1);
    return v;
}

void FlushCaches() {
    std::vector<char>& v = Evictor();
    static unsigned sum = 0;
    for (size_t i = 0; i < v.size(); i += 64) {
        v[i] = static_cast<char>(v[i] + 1);
        sum += static_cast<unsigned char>(v[i]);
    }
    if (sum == 42) std::puts("");  // keeps the loop
}

struct App {
    std::string dataDir;
    std::unique_ptr<Host> host;

    bool Boot() {
        char pattern[] = "/tmp/tessera-bench-XXXXXX";
        char* made = mkdtemp(pattern);
        if (!made) return false;
        dataDir = made;
        Log::SetConsole(std::getenv("BENCH_LOG") != nullptr);
        Engine::ResetWorld();
        Engine::ClearQuit();
        MainThread::Clear();
        Time::ResetForTests();
        Input::Reset();
        Random::Seed(3);
        Services::SetRemoteConfig(std::make_shared<LocalRemoteConfigClient>(std::string()));
        if (!Storage::Open(dataDir)) return false;
        HostOptions options;
        options.headless = true;
        host = std::make_unique<Host>(options);
        return host->Init() && BuildScene(kDefaultScene, *host);
    }
    ~App() {
        host.reset();
        SaveSystem::Flush();
        MainThread::RunPending();
        Storage::Close();
        MainThread::Clear();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    bool Run(const std::string& script) {
        auto* driver = Object::Create("BenchDriver")->AddComponent<ScenarioDriver>();
        driver->quitAtEnd = false;
        driver->LoadText(script);
        Ref<ScenarioDriver> ref = driver;
        for (int i = 0; i < 60 * 60 && ref && !ref->Finished(); ++i) host->Step();
        bool ok = ref && ref->Finished() && ref->Errors() == 0;
        if (!ok) std::fprintf(stderr, "script: finished %d, errors %d\n", ref && ref->Finished(), ref ? ref->Errors() : -1);
        if (ref) Object::Destroy(ref->GetObject());
        host->Step();
        return ok;
    }
};

// Each thread of this process: its name, CPU seconds, and how often it gave up its core
// (waiting, so each one is a later wake-up) or had it taken away. A worker that wakes often
// competes with the frame for a core on a shared machine.
struct ThreadFigures {
    std::string name;
    double cpuSeconds = 0;
    long waits = 0, preempted = 0;
};

std::vector<ThreadFigures> Threads() {
    std::vector<ThreadFigures> out;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        ThreadFigures t;
        const std::string dir = entry.path().string();
        if (FILE* f = std::fopen((dir + "/comm").c_str(), "r")) {
            char name[64] = {};
            if (std::fgets(name, sizeof name, f)) t.name = name;
            std::fclose(f);
            if (!t.name.empty() && t.name.back() == '\n') t.name.pop_back();
        }
        if (FILE* f = std::fopen((dir + "/stat").c_str(), "r")) {
            char buf[1024] = {};
            const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
            std::fclose(f);
            // Fields after the name's closing parenthesis: utime and stime are the 12th and 13th.
            if (const char* rest = std::strrchr(buf, ')'); rest && n > 0) {
                unsigned long long utime = 0, stime = 0;
                if (std::sscanf(rest + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime, &stime) == 2) {
                    t.cpuSeconds = static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
                }
            }
        }
        if (FILE* f = std::fopen((dir + "/status").c_str(), "r")) {
            char line[256];
            while (std::fgets(line, sizeof line, f)) {
                std::sscanf(line, "voluntary_ctxt_switches: %ld", &t.waits);
                std::sscanf(line, "nonvoluntary_ctxt_switches: %ld", &t.preempted);
            }
            std::fclose(f);
        }
        out.push_back(std::move(t));
    }
    return out;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

int Drag() {
    App app;
    // A plain game, not the first game's lesson.
    if (app.Boot()) TutorialProgress::Get().SkipAll();
    if (!app.host || !app.Run("mode MatchLine\nwait 1")) {
        std::fprintf(stderr, "drag: could not start a game\n");
        return 1;
    }
    std::vector<double> micros, cpu;
    Host& host = *app.host;
    constexpr int kDrags = 20, kFramesPerDrag = 120;
    int held = 0;
    for (int d = 0; d < kDrags; ++d) {
        pentominoBar* bar = pentominoBar::Instance();
        for (int i = 0; i < 600 && bar && (bar->IsFilling() || bar->Holders().empty()); ++i) host.Step();
        Camera* cam = Camera::Main();
        if (!bar || !cam || bar->Holders().empty()) {
            std::fprintf(stderr, "drag: no bar (%d), camera (%d) or pieces\n", bar != nullptr, cam != nullptr);
            return 1;
        }
        PentominoHolder* holder = bar->Holders()[static_cast<size_t>(d) % bar->Holders().size()];
        const Vec2 home = cam->WorldToScreen(holder->GetObject()->Position());
        host.Input().Inject(RawInputEvent::Down(home));
        host.Step();
        for (int f = 0; f < kFramesPerDrag; ++f) {
            // A slow loop over the board and back, as a finger looking for a place.
            float t = static_cast<float>(f) / kFramesPerDrag;
            Vec2 at{home.x + 300.0f * std::sin(t * 6.2831853f), home.y - 700.0f * std::sin(t * 3.1415926f)};
            host.Input().Inject(RawInputEvent::Move(at));
            FlushCaches();
            auto t0 = WallClock::now();
            const double c0 = ThreadCpuMicros();
            host.Step();
            cpu.push_back(ThreadCpuMicros() - c0);
            micros.push_back(std::chrono::duration<double, std::micro>(WallClock::now() - t0).count());
            held += holder->beingDrag ? 1 : 0;
        }
        host.Input().Inject(RawInputEvent::Move(home));
        host.Step();
        host.Input().Inject(RawInputEvent::Up(home));
        for (int f = 0; f < 30; ++f) host.Step();
    }
    std::printf("drag (cold caches, %zu frames, %d with the piece held): p50 %.1f us, p99 %.1f us, worst %.1f us; "
                "CPU p50 %.1f us, p99 %.1f us, worst %.1f us\n",
                micros.size(), held, Percentile(micros, 0.5), Percentile(micros, 0.99), Percentile(micros, 1.0),
                Percentile(cpu, 0.5), Percentile(cpu, 0.99), Percentile(cpu, 1.0));
    return 0;
}

int Autoplay(GameMode mode, int games) {
    App app;
    if (!app.Boot()) return 1;
    struct Worst {
        double micros = 0;
        int64_t frame = 0;
        int game = 0;
        std::string state;
    } worst, worstCpu;
    int game = 0;
    std::vector<double> all, allCpu;
    all.reserve(500000);
    allCpu.reserve(500000);
    auto note = [&game](Worst& w, double us) {
        if (us <= w.micros) return;
        w.micros = us;
        w.frame = Time::frameCount();
        w.game = game;
        GameManager* gm = GameManager::Instance();
        ScreenManager* sm = ScreenManager::Instance();
        std::optional<ScreenData> screen = sm ? sm->CurrentScreenDataObject() : std::nullopt;
        w.state = std::string(gm ? EnumName(gm->GetGameState()) : "no game") + ", screen " +
                  (screen ? EnumName(screen->sCREEN) : std::string("none"));
    };
    // BENCH_SLOW_FRAMES=1 prints each frame over 1 ms of CPU with its monotonic-clock span, to match
    // against a profile taken with `perf record -k CLOCK_MONOTONIC` (perf script --time START,END).
    const bool listSlow = std::getenv("BENCH_SLOW_FRAMES") != nullptr;
    app.host->frameTimed = [&](double us, double cpu) {
        if (listSlow && cpu > 1000) {
            const double end = std::chrono::duration<double>(WallClock::now().time_since_epoch()).count();
            std::printf("slow frame %lld (game %d): %.1f us CPU, monotonic %.6f,%.6f\n",
                        static_cast<long long>(Time::frameCount()), game + 1, cpu, end - us / 1e6, end);
        }
        all.push_back(us);
        allCpu.push_back(cpu);
        note(worst, us);
        note(worstCpu, cpu);
    };
    AutoplayOptions options;
    options.games = games;
    options.mode = mode;
    options.seed = 3;
    std::stringstream out;
    // Count games from the bot's own per-game lines as they are written.
    struct CountingBuf : std::stringbuf {
        int* game;
        explicit CountingBuf(int* g) : game(g) {}
        int sync() override {
            ++*game;
            return std::stringbuf::sync();
        }
    } buf(&game);
    std::ostream counted(&buf);
    auto t0 = WallClock::now();
    RunAutoplay(*app.host, options, counted);
    double wall = std::chrono::duration<double>(WallClock::now() - t0).count();
    app.host->frameTimed = nullptr;
    // BENCH_GAMES=1 prints the bot's line for each game (score, moves, frames), to compare runs.
    if (std::getenv("BENCH_GAMES")) std::fputs(buf.str().c_str(), stdout);
    auto over = [](const std::vector<double>& v) {
        return static_cast<size_t>(std::count_if(v.begin(), v.end(), [](double us) { return us > 1000; }));
    };
    std::printf("autoplay %s, %d games, %zu frames, %.0f frames/s (timed): p50 %.1f us, p99.9 %.1f us, "
                "frames over 1 ms %zu, worst %.1f us at frame %lld (game %d, %s)\n",
                EnumName(mode).c_str(), games, all.size(), static_cast<double>(all.size()) / wall,
                Percentile(all, 0.5), Percentile(all, 0.999), over(all), worst.micros,
                static_cast<long long>(worst.frame), worst.game + 1, worst.state.c_str());
    std::printf("autoplay %s CPU: p50 %.1f us, p99.9 %.1f us, frames over 1 ms %zu, worst %.1f us at frame %lld (game %d, %s)\n",
                EnumName(mode).c_str(), Percentile(allCpu, 0.5), Percentile(allCpu, 0.999), over(allCpu),
                worstCpu.micros, static_cast<long long>(worstCpu.frame), worstCpu.game + 1, worstCpu.state.c_str());
    size_t waited = 0;
    for (size_t i = 0; i < all.size(); ++i) waited += all[i] > 1000 && allCpu[i] <= 1000 ? 1 : 0;
    std::printf("autoplay %s: %zu frames over 1 ms of wall time but not of CPU time (waits for a core)\n",
                EnumName(mode).c_str(), waited);
    // Threads so far in this process (a thread that ended is not listed).
    for (const ThreadFigures& t : Threads()) {
        std::printf("  thread %-16s CPU %.2f s, waits %ld, preempted %ld\n", t.name.c_str(), t.cpuSeconds, t.waits,
                    t.preempted);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string what = argc > 1 ? argv[1] : "all";
    int games = 100;
    std::string only;  // one mode's games alone, e.g. under a profiler
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--games") == 0) games = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--mode") == 0) only = argv[i + 1];
    }
    int rc = 0;
    if (what == "drag" || what == "all") rc |= Drag();
    if (what == "autoplay" || what == "all") {
        if (only.empty() || only == "MatchLine") rc |= Autoplay(GameMode::MatchLine, games);
        if (only.empty() || only == "Match3") rc |= Autoplay(GameMode::Match3, games);
    }
    return rc;
}
