#include "app/app.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/main_thread.h"
#include "platform/random.h"
#include "platform/storage/save_system.h"
#include "platform/storage/store.h"
#include "platform/stop_signals.h"
#include "platform/wall_clock.h"
#include "app/analytics_report.h"
#include "app/ads_setup.h"
#include "app/autoplay.h"
#include "app/host.h"
#include "app/scenes.h"
#include "app/scenario.h"
#include "app/services_setup.h"
#include "platform/object.h"
#include "platform/enum_util.h"
#include "config/game_enums.h"
#include "platform/services/remote_config.h"
#include "platform/services/services.h"
#include "platform/services/desktop_notifications.h"
#include "economy/player_data_audit.h"
#include "online/backend_config.h"
#include "online/playfab_client.h"

namespace tessera {

namespace {
struct Options {
    bool headless = false;
    bool verbose = false;
    bool dumpState = false;
    std::string seed;
    int frames = -1;
    std::string dataDir;
    std::string script;
    std::string screenshot;
    std::string scene;
    std::string remoteConfig;
    std::string backend;
    std::string titleId;
    std::string mode;
    int autoplay = 0;
    double maxGameTime = 0;
    bool churn = false;
    bool commitLog = false;
    bool dumpStore = false;
    bool noAnalytics = false;
    std::string analyticsReport;
    std::string ads = "fill";
    double adLoadSeconds = 1.0;
    std::string clock;
};

uint64_t ClockSeed() {
    return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

// A seed is a whole number from 0 to 2^64 - 1, written in decimal; anything else is refused
// rather than bent into one.
bool ParseSeed(const std::string& text, uint64_t& out) {
    if (text.empty() || text.front() < '0' || text.front() > '9') return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// Game time a headless run may last unless --max-game-time says otherwise: far longer than any
// script or test needs, short enough that a stuck one ends while CI waits.
constexpr double kDefaultMaxGameTime = 3600.0;

// A script that takes screenshots needs something to draw into, even headless.
bool ScriptTakesScreenshots(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        ScenarioArgs words = SplitScenarioLine(line);
        if (!words.empty() && words[0] == "screenshot") return true;
    }
    return false;
}

// Checks what CLI11 cannot say on its own; prints why and returns false on the first problem.
bool CheckOptions(const CLI::App& cli, const Options& opt) {
    auto refuse = [](const std::string& message) {
        std::cerr << "tessera: " << message << "\n";
        return false;
    };
    uint64_t seed = 0;
    if (cli.count("--seed") && !ParseSeed(opt.seed, seed)) {
        return refuse("--seed must be a whole number from 0 to 18446744073709551615, not '" + opt.seed + "'");
    }
    if (cli.count("--data-dir") && opt.dataDir.empty()) return refuse("--data-dir must name a folder");
    if (cli.count("--script")) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(opt.script, ec)) {
            return refuse("--script must name a scenario file; '" + opt.script + "' is not one");
        }
    }
    if (cli.count("--mode") && !cli.count("--autoplay")) return refuse("--mode goes with --autoplay");
    if (cli.count("--autoplay") && cli.count("--script")) return refuse("--autoplay and --script do not go together");
    if (cli.count("--churn") && !cli.count("--autoplay")) return refuse("--churn goes with --autoplay");
    if (cli.count("--clock") && !WallClock::Parse(opt.clock)) {
        return refuse("--clock must be a UTC time such as 2026-12-24T18:30:00Z or seconds since 1970, not '" + opt.clock + "'");
    }
    return true;
}
}  // namespace

int RunApp(int argc, char** argv) {
    CLI::App cli{"Tessera: drag pieces onto the board, clear lines or colour groups."};
    Options opt;
    cli.set_version_flag("--version", std::string("tessera ") + TESSERA_VERSION);
    cli.add_flag("--headless", opt.headless, "No window and no sound; a fixed frame step");
    cli.add_option("--seed", opt.seed, "Seed of the random engine, 0 to 2^64-1 (default: from the clock)");
    cli.add_option("--data-dir", opt.dataDir, "Folder of stored settings and saves");
    cli.add_option("--frames", opt.frames, "Run this many frames, then quit")->check(CLI::Range(0, 100000000));
    cli.add_option("--script", opt.script, "Drive the game from a scenario file");
    cli.add_option("--screenshot", opt.screenshot, "Render one frame offscreen to this PNG, then quit");
    cli.add_option("--scene", opt.scene, "Start in this scene (game, gallery)");
    cli.add_option("--autoplay", opt.autoplay, "A bot plays this many games")->check(CLI::Range(1, 1000000));
    cli.add_option("--mode", opt.mode, "Game mode for --autoplay (MatchLine or Match3)");
    cli.add_flag("--dump-state", opt.dumpState, "Print the game state as JSON when the run ends");
    cli.add_option("--remote-config", opt.remoteConfig, "Remote configuration values from this JSON file");
    cli.add_option("--backend", opt.backend,
                   "The game's backend, e.g. http://127.0.0.1:8080 (tessera-server or a PlayFab title's address)");
    cli.add_option("--title-id", opt.titleId, "The backend's title id");
    cli.add_flag("--verbose", opt.verbose, "Show debug lines");
    cli.add_option("--max-game-time", opt.maxGameTime,
                   "Headless runs stop with an error after this many seconds of game time (default 3600; "
                   "with --autoplay, no limit unless given)")
        ->check(CLI::Range(1.0, 1.0e7));
    cli.add_flag("--churn", opt.churn,
                 "With --autoplay: also send the app to the background and earn and spend coins and power-up uses "
                 "between moves");
    cli.add_flag("--commit-log", opt.commitLog,
                 "Print a line each time a change of the player's coins, high scores or profile is written");
    cli.add_flag("--dump-store", opt.dumpStore,
                 "Print what the store holds of the player's coins, high scores, profile and saved games, then exit");
    cli.add_flag("--no-analytics", opt.noAnalytics, "Write no analytics file this run");
    cli.add_option("--analytics-report", opt.analyticsReport,
                   "Print a summary of an analytics file (default: the one in the data folder), then exit")
        ->expected(0, 1);
    cli.add_option("--ads", opt.ads, "How the ad network fills: fill (default), nofill or fail");
    cli.add_option("--ad-load-seconds", opt.adLoadSeconds, "How long an ad takes to load (default 1)");
    cli.add_option("--clock", opt.clock,
                   "The date and time the game starts at, e.g. 2026-12-24T18:30:00Z (default: the system clock)");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e);
    }
    if (!CheckOptions(cli, opt)) return 2;

    DesktopAdNetwork::Options adOptions;
    std::string adError;
    if (!ParseAdOptions(opt.ads, opt.adLoadSeconds, adOptions, adError)) {
        std::cerr << "tessera: " << adError << "\n";
        return 2;
    }

    Log::SetVerbose(opt.verbose);
    uint64_t seed = 0;
    if (!ParseSeed(opt.seed, seed)) seed = ClockSeed();
    Random::Seed(seed);

    if (cli.count("--analytics-report")) return RunAnalyticsReport(opt.analyticsReport, opt.dataDir, std::cout, std::cerr);
    analyticsOff = opt.noAnalytics;

    if (opt.dumpStore) {
        // Read-only: a report must never change, lock or move aside what it reports on. Without a
        // store there is nothing to report; "absent" everywhere would be a lie.
        const bool open = Storage::OpenReadOnly(opt.dataDir);
        if (open) DumpStoredPlayerData(std::cout);
        Storage::Close();
        return open ? 0 : 1;
    }

    // Storage first: a store that cannot open still lets the game run on defaults.
    if (!Storage::Open(opt.dataDir)) {
        if (Storage::Status() == OpenStatus::InUse) {
            std::cerr << "tessera: the game is already running with the data folder "
                      << Storage::ResolveDataDir(opt.dataDir) << "\n";
            return 4;
        }
        TLOG_ERROR("storage could not open in '" << Storage::ResolveDataDir(opt.dataDir)
                                                 << "'; settings and saves will not be kept this run");
    } else {
        Log::SetFile(Storage::DataDir() + "/tessera.log");
    }
    TLOG_INFO("tessera " << TESSERA_VERSION << " seed " << seed << " data " << Storage::DataDir());
    // Lives until after the host is gone, so the writes made while shutting down are reported.
    std::unique_ptr<PlayerDataCommitLog> commitLog;
    if (opt.commitLog) commitLog = std::make_unique<PlayerDataCommitLog>(std::cout);

    // From here on a stop signal ends the run in order, as closing the window does.
    StopSignals::Install();
    // Every way out of here stops the workers in order before anything they reach goes: the
    // network and remote-configuration threads, the analytics writer, then the storage worker
    // (which finishes the saves of the shutdown itself). Declared before the host, so it runs
    // after the host is gone.
    struct OrderlyExit {
        ~OrderlyExit() {
            // Requests still under way end within their time-outs; their answers are dropped.
            PlayFabClient::Instance().Reset();
            Services::StopWorkers();
            ShutdownAnalytics();
            SaveSystem::Flush();
            Storage::Close();
            MainThread::Clear();
        }
    } orderlyExit;

    Services::SetAds(std::make_shared<DesktopAdNetwork>(adOptions));

    // The remote-configuration stand-in reads its values from a local file when one is named.
    Services::SetRemoteConfig(std::make_shared<LocalRemoteConfigClient>(opt.remoteConfig));

    // The backend: the shipped asset, then the command line; none configured plays offline.
    PlayFabClient::Instance().Configure(LoadBackendSettings(opt.backend, opt.titleId));
    if (PlayFabClient::Instance().IsConfigured()) TLOG_INFO("backend " << PlayFabClient::Instance().BaseUrl());

    bool wantsPicture = !opt.screenshot.empty();
    const bool scriptDraws = !opt.script.empty() && ScriptTakesScreenshots(opt.script);
    HostOptions hostOptions;
    hostOptions.headless = opt.headless || wantsPicture || opt.autoplay > 0;
    hostOptions.offscreen = wantsPicture || (hostOptions.headless && scriptDraws);
    if (hostOptions.headless) {
        hostOptions.maxGameTime = cli.count("--max-game-time") ? opt.maxGameTime
                                  : opt.autoplay > 0            ? 0.0
                                                                : kDefaultMaxGameTime;
    }
    // Headless runs keep their own calendar, moved only by frames and scripts; windowed ones read
    // the system clock unless --clock sets a start.
    if (cli.count("--clock")) {
        WallClock::StartManual(*WallClock::Parse(opt.clock));
    } else if (hostOptions.headless) {
        WallClock::StartManual(WallClock::Clock::now());
    }
    auto host = std::make_unique<Host>(hostOptions);
    if (!host->Init()) {
        TLOG_ERROR("no window could be opened (no display?): running headless");
        hostOptions.headless = true;
        if (!WallClock::IsManual()) WallClock::StartManual(WallClock::Clock::now());
        host = std::make_unique<Host>(hostOptions);
        if (!host->Init()) {
            TLOG_ERROR("the headless host failed to start");
            return 1;
        }
    }

    // Reminders show on the desktop only from a window; headless runs log them.
    if (!host->Headless()) Services::SetNotifications(std::make_shared<DesktopNotifications>(CreateDesktopNotificationDisplay()));
    // With a window, questions (quit?) are the system's message box over it.
    if (host->SdlWindow()) Services::SetNativeAlerts(std::make_shared<SdlNativeAlerts>(host->SdlWindow()));

    std::string sceneName = opt.scene.empty() ? std::string(kDefaultScene) : opt.scene;
    if (!BuildScene(sceneName, *host)) {
        TLOG_ERROR("unknown scene '" << sceneName << "'");
        return 2;
    }

    // The host itself, not the pointer on this stack: a browser's loop outlives this frame.
    ScenarioDriver* driver = nullptr;
    if (!opt.script.empty()) {
        driver = Object::Create("ScenarioDriver")->AddComponent<ScenarioDriver>();
        driver->screenshot = [running = host.get()](const std::string& path) { return running->SaveScreenshot(path); };
        if (!driver->LoadFile(opt.script)) {
            return 2;
        }
    }

    int exitCode = 0;
    if (opt.autoplay > 0 && !driver) {
        AutoplayOptions autoplay;
        autoplay.games = opt.autoplay;
        autoplay.seed = seed;
        autoplay.churn = opt.churn;
        GameMode mode{};
        if (opt.mode.empty()) {
            autoplay.mode = GameMode::Match3;
        } else if (TryParseEnum(opt.mode, mode) && (mode == GameMode::Match3 || mode == GameMode::MatchLine)) {
            autoplay.mode = mode;
        } else {
            TLOG_ERROR("--mode must be MatchLine or Match3, not '" << opt.mode << "'");
            host.reset();
            return 2;
        }
        exitCode = RunAutoplay(*host, autoplay, std::cout);
    } else if (driver) {
        // The script decides how long the run lasts; --frames caps it.
        if (opt.frames >= 0) {
            host->RunFrames(opt.frames);
        } else if (host->Headless()) {
            while (!Engine::QuitRequested()) host->Step();
        } else {
            host->RunUntilQuit();
        }
        if (driver->Errors() > 0) exitCode = 3;
        if (wantsPicture && !host->SaveScreenshot(opt.screenshot)) exitCode = 1;
    } else if (wantsPicture) {
        host->RunFrames(opt.frames >= 0 ? opt.frames : 90);
        if (!host->SaveScreenshot(opt.screenshot)) exitCode = 1;
        else TLOG_INFO("screenshot written to " << opt.screenshot);
    } else if (host->Headless()) {
        // Headless with nothing else to do: ten seconds of game time unless told otherwise.
        host->RunFrames(opt.frames >= 0 ? opt.frames : 600);
    } else if (opt.frames >= 0) {
        host->RunFrames(opt.frames);
    } else {
        host->RunUntilQuit();
    }
    // Leaving keeps the game in progress, as sending the app to the background does.
    host->Quit();
    if (host->TimedOut()) exitCode = 5;
    if (opt.dumpState) std::cout << ScenarioDriver::Dump().dump() << std::endl;
    TLOG_INFO("ran " << Time::frameCount() << " frames");
    host.reset();
    return exitCode;
}

}  // namespace tessera
