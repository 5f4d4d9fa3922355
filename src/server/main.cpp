// tessera-server: the game's backend. Serves the HTTP API, or runs one admin command on the
// store and exits.
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include <CLI/CLI.hpp>

#include "server/admin.h"
#include "server/google_verifier.h"
#include "server/http_server.h"
#include "server/open_store.h"
#include "server/service.h"

#ifndef TESSERA_SERVER_TITLE
// The fallback when the build defines no path. It is relative, so it depends on the directory the
// server starts in; --title overrides it.
#define TESSERA_SERVER_TITLE "assets/Server/title.json"
#endif

using namespace tessera::server;

namespace {

// A given file wins over the environment variable. With neither, the result is still true, since
// running without a secret is a valid setup that leaves the Server API off; only an unreadable
// file fails.
bool ReadSecret(const std::string& file, std::string& secret, std::string& error) {
    if (!file.empty()) {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            error = "cannot read the secret file " + file;
            return false;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        secret = ss.str();
    } else if (const char* env = std::getenv("TESSERA_SECRET_KEY")) {
        secret = env;
    }
    // A file often ends in a newline that would otherwise become part of the key: "abc\r\n"
    // becomes "abc". Only the end is trimmed, and a value of nothing but spaces and newlines ends
    // up empty, which counts as no secret.
    while (!secret.empty() && (secret.back() == '\n' || secret.back() == '\r' || secret.back() == ' '))
        secret.pop_back();
    return true;
}

}  // namespace

// Options are parsed and checked first, then the store is opened; from there an admin command
// returns early, while the serving path goes on to bind, run and close. Setup failures after
// parsing print one line to stderr and return 2, a server stopped by a signal returns 0, and a
// command returns what RunAdmin gives.
int main(int argc, char** argv) {
    CLI::App app{"tessera-server: accounts, statistics and leaderboards for Tessera over the PlayFab HTTP API.\n"
                 "Without a command it serves HTTP; with one it runs that admin command on the store."};
    app.set_help_all_flag("--help-all", "help for every command");
    StoreOptions storeOpts;
    std::string titlePath = TESSERA_SERVER_TITLE;
    std::string host = "127.0.0.1";
    int port = 8080;
    int threads = 32;
    std::string secretFile;
    std::string googleCodes;
    bool quiet = false;
    std::vector<std::string> allowedOrigins;
    ServiceOptions serviceOpts;

    // capture_default_str copies the variable's present value into the help text, so each default
    // has to be set before its option is added.
    app.add_option("--db", storeOpts.sqlitePath, "SQLite file (the default store)")->capture_default_str();
    app.add_option("--redis", storeOpts.redisAddress, "use Redis at HOST:PORT instead of SQLite");
    app.add_option("--title", titlePath, "title configuration JSON (statistics, title id)")->capture_default_str();
    app.add_option("--host", host, "address to listen on")->capture_default_str();
    app.add_option("--port", port, "port to listen on (0: any free port)")->capture_default_str();
    app.add_option("--threads", threads, "request threads (each keeps one connection at a time)")->capture_default_str();
    app.add_option("--secret-file", secretFile,
                   "file holding the title secret for the Server API (else $TESSERA_SECRET_KEY; none: Server API off)");
    app.add_option("--google-test-codes", googleCodes,
                   "JSON file of Google server auth code -> Google account id; without it every code is refused");
    app.add_option("--rate-session", serviceOpts.requestsPerMinutePerSession, "requests per minute per session (0: off)")
        ->capture_default_str();
    app.add_option("--rate-address", serviceOpts.requestsPerMinutePerAddress, "requests per minute per address (0: off)")
        ->capture_default_str();
    app.add_flag("--quiet", quiet, "no per-request log lines");
    app.add_option("--allow-origin", allowedOrigins,
                   "a web page's origin that may call the API from a browser, e.g. http://127.0.0.1:8000 "
                   "(repeat for more; none: no cross-origin calls)");
    // Subcommands take this setting from the app when they are created, so it has to come before
    // the first add_subcommand. It lets the options above follow a command, as in: players --db
    // other.db.
    app.fallthrough();

    // The commands fill one shared struct: --limit and --count both land in admin.limit, and
    // grant, stats and events all set admin.player.
    AdminCommand admin;
    auto* players = app.add_subcommand("players", "list players (id, display name, created, last login)");
    players->add_option("--limit", admin.limit, "at most this many")->capture_default_str();
    auto* grant = app.add_subcommand("grant", "set a player's statistic (prizes: COINS, ROCKET, ...)");
    grant->add_option("PLAYER", admin.player, "PlayFab id")->required();
    grant->add_option("STATISTIC", admin.statistic, "statistic name")->required();
    grant->add_option("VALUE", admin.value, "value, 0 to 2147483647")->required();
    auto* stats = app.add_subcommand("stats", "show a player's statistics");
    stats->add_option("PLAYER", admin.player, "PlayFab id")->required();
    auto* board = app.add_subcommand("leaderboard", "show the top of a leaderboard");
    board->add_option("STATISTIC", admin.statistic, "statistic name")->required();
    board->add_option("--count", admin.limit, "entries")->capture_default_str();
    auto* events = app.add_subcommand("events", "show a player's analytics events, oldest first (time, name, body)");
    events->add_option("PLAYER", admin.player, "PlayFab id")->required();
    events->add_option("--limit", admin.limit, "at most this many")->capture_default_str();
    CLI11_PARSE(app, argc, argv);

    std::string error;
    for (const std::string& origin : allowedOrigins) {
        if (!IsAllowableOrigin(origin, error)) {
            std::fprintf(stderr, "tessera-server: --allow-origin %s\n", error.c_str());
            return 2;
        }
    }
    auto title = Title::FromFile(titlePath, error);
    if (!title) {
        std::fprintf(stderr, "tessera-server: %s\n", error.c_str());
        return 2;
    }

    // Signals go to one thread that stops the server; the others never see them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    // This has to come before any other thread starts, because a new thread inherits the mask. A
    // thread with the signals unblocked could take the default action, which ends the process with
    // answers still in progress.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    std::unique_ptr<Store> store;
    try {
        store = OpenStore(storeOpts);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tessera-server: cannot open the store: %s\n", e.what());
        return 2;
    }

    SystemClock clock;
    if (players->parsed()) admin.kind = AdminCommand::Kind::Players;
    else if (grant->parsed()) admin.kind = AdminCommand::Kind::Grant;
    else if (stats->parsed()) admin.kind = AdminCommand::Kind::Stats;
    else if (board->parsed()) admin.kind = AdminCommand::Kind::Leaderboard;
    else if (events->parsed()) admin.kind = AdminCommand::Kind::Events;
    // Admin commands leave here, so they need neither the secret nor the Google code file, and no
    // port is bound.
    if (admin.kind != AdminCommand::Kind::None) return RunAdmin(admin, *store, *title, clock, stdout, stderr);

    if (!ReadSecret(secretFile, serviceOpts.secretKey, error)) {
        std::fprintf(stderr, "tessera-server: %s\n", error.c_str());
        return 2;
    }
    std::unique_ptr<GoogleVerifier> google = std::make_unique<RefusingGoogleVerifier>();
    if (!googleCodes.empty()) {
        auto mapped = MappedGoogleVerifier::FromFile(googleCodes, error);
        if (!mapped) {
            std::fprintf(stderr, "tessera-server: %s\n", error.c_str());
            return 2;
        }
        google = std::make_unique<MappedGoogleVerifier>(std::move(*mapped));
    }

    // Line buffering sends each log line out at once even when stdout is a pipe or a file. It has
    // to be set before anything is printed there.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    Service service(*store, *title, clock, *google, serviceOpts);
    HttpServer http(service, HttpOptions{host, port, threads, quiet ? nullptr : stdout, allowedOrigins});
    if (!http.Bind()) {
        std::fprintf(stderr, "tessera-server: cannot listen on %s:%d\n", host.c_str(), port);
        return 2;
    }
    // Port() is printed rather than port, because with --port 0 the real number is known only
    // after Bind.
    std::printf("tessera-server listening on http://%s:%d (title %s, store %s, Server API %s)\n", host.c_str(),
                http.Port(), title->TitleId().c_str(), DescribeStore(storeOpts).c_str(),
                serviceOpts.secretKey.empty() ? "off" : "on");
    std::fflush(stdout);

    // A blocked signal stays pending until sigwait takes it, so one that arrives before Run is not
    // lost. The signal set is copied into the thread, but http is used by reference, so it has to
    // live until Run has returned.
    std::thread([&http, signals] {
        int sig = 0;
        sigwait(&signals, &sig);
        http.Stop();
    }).detach();
    http.Run();
    // Every answered write was committed before its answer; closing the store finishes the rest.
    store.reset();
    std::printf("tessera-server stopped\n");
    return 0;
}
