// Load generator for tessera-server. Seeds a store directly (bulk insert, no HTTP), or drives a
// running server over loopback with N simulated players, each looping over the game's calls:
// sign in, post a score to the three boards of a mode, read the top 20, read 9 around itself.
// Prints requests per second and latency percentiles, overall and per call.
//
//   tessera-server-load seed --db FILE --players 1000000
//   tessera-server-load seed --redis HOST:PORT --players 1000000
//   tessera-server-load run --port 8080 --players 64 --seconds 20 --seeded 1000000
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <CLI/CLI.hpp>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "server/clock.h"
#include "server/open_store.h"
#include "server/title.h"

using namespace tessera::server;
using nlohmann::json;
using Steady = std::chrono::steady_clock;

namespace {

// Fills a leaderboard store with players, times its reads directly, or drives a server over HTTP
// and measures the answers. The commands share one numbering: player i has the store id SeedId(i)
// and the custom id "seed-" plus i, so Probe and Run can pick random seeded players from their
// count alone. Run gives each simulated player a thread with its own connection and samples, and
// merges the samples once the threads have ended. The order of kOps is also the index of the
// samples for each call.
const char* kOps[] = {"login", "post3", "top20", "around9"};
int errorsSeen = 0;

// Sixteen hex digits and the terminator fill the 17 bytes: player 255 becomes 5EED0000000000FF.
// The 5EED prefix holds while i stays below 2 to the power 48.
std::string SeedId(int64_t i) {
    char id[17];
    std::snprintf(id, sizeof id, "%016llX", static_cast<unsigned long long>(0x5EED000000000000ULL + static_cast<uint64_t>(i)));
    return id;
}

// The title is read before the store is opened, so a bad configuration returns 2 with nothing
// written.
int Seed(const StoreOptions& where, const std::string& titlePath, int64_t players) {
    std::string error;
    auto title = Title::FromFile(titlePath, error);
    if (!title) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    auto store = OpenStore(where);
    // Taken once, so that all chunks go to the same board versions even if a day or week ends
    // while seeding.
    const int64_t now = SystemClock().NowMs();
    std::vector<StatKey> boards;
    for (const char* name : {"Match3_DAILY", "Match3_WEEKLY", "Match3_ALL_TIME"})
        boards.push_back({name, title->VersionAt(*title->Find(name), now).version});
    // The fixed seed gives the same scores on every run with the same number of players.
    std::mt19937_64 rng(42);
    std::uniform_int_distribution<int64_t> score(0, 1'000'000);
    const auto start = Steady::now();
    constexpr int64_t kChunk = 20'000;
    // Working in chunks limits the players held in memory at once: 50,000 go in as 20,000, 20,000
    // and 10,000. A count of 0 inserts none.
    for (int64_t first = 0; first < players; first += kChunk) {
        std::vector<SeedPlayer> chunk;
        for (int64_t i = first; i < std::min(players, first + kChunk); ++i) {
            SeedPlayer p{SeedId(i), "Seed " + std::to_string(i), "seed-" + std::to_string(i), {}};
            // Each board draws its own score, so a player's daily score can be above the all-time
            // one.
            for (const auto& b : boards) p.stats.push_back({b, score(rng)});
            chunk.push_back(std::move(p));
        }
        store->Seed(chunk, now);
    }
    const double secs = std::chrono::duration<double>(Steady::now() - start).count();
    std::printf("seeded %lld players with 3 scores each in %.1f s\n", static_cast<long long>(players), secs);
    return 0;
}

// Store calls alone, without HTTP: reading 9 around random seeded players and the top 20.
int Probe(const StoreOptions& where, int64_t seeded, int reads) {
    auto store = OpenStore(where);
    // The version is fixed at 0 and no title is consulted, so the windows come out full only if
    // the seeded scores are in that version.
    const StatKey board{"Match3_ALL_TIME", 0};
    std::mt19937_64 rng(7);
    // The lower limit of 0 keeps the range valid when seeded is 0; every read then asks for player
    // 0.
    std::uniform_int_distribution<int64_t> who(0, std::max<int64_t>(0, seeded - 1));
    std::vector<uint32_t> around, top;
    for (int i = 0; i < reads; ++i) {
        // The middle time stamp ends the first read and starts the second. Picking the player and
        // formatting its id fall within the first.
        auto a = Steady::now();
        auto entries = store->AroundPlayer(board, SeedId(who(rng)), 9);
        auto b = Steady::now();
        store->Top(board, 0, 20);
        auto c = Steady::now();
        // A window is short when, for example, fewer than 9 players are on the board. This only
        // adds a note to the printed line; the exit code stays 0.
        if (entries.size() != 9) ++errorsSeen;
        around.push_back(static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::microseconds>(b - a).count()));
        top.push_back(static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::microseconds>(c - b).count()));
    }
    // Sorts its own copy and takes the element at p times the count, capped at the last: for 2,000
    // reads p99 is index 1980. Dividing by 1000 turns microseconds into milliseconds.
    auto pct = [](std::vector<uint32_t> v, double p) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))] / 1000.0;
    };
    std::printf("store only, %lld seeded: around9 p50 %.3f ms p99 %.3f ms; top20 p50 %.3f ms p99 %.3f ms (%d reads%s)\n",
                static_cast<long long>(seeded), pct(around, 0.5), pct(around, 0.99), pct(top, 0.5), pct(top, 0.99), reads,
                errorsSeen ? ", some windows short" : "");
    return 0;
}

// One thread's results: micros is indexed by call, in the order of kOps, and errors covers all
// calls together.
struct Samples {
    std::vector<std::vector<uint32_t>> micros = std::vector<std::vector<uint32_t>>(4);
    int64_t errors = 0;
};

// nth_element puts only the wanted element in its sorted place, which is cheaper than a full sort.
// It reorders the caller's vector, which does no harm to later calls, since they depend on the
// values and not on their order. The result is in milliseconds, 0 without samples.
double Percentile(std::vector<uint32_t>& v, double p) {
    if (v.empty()) return 0;
    const size_t k = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
    return v[k] / 1000.0;
}

int Run(const std::string& host, int port, int players, double seconds, int64_t seeded, const std::string& titleId,
        bool readsOnly) {
    std::atomic<bool> stop{false};
    std::atomic<bool> measuring{false};
    // Sized before any thread starts and never resized, so each thread can hold a reference to its
    // own entry and write there without a lock.
    std::vector<Samples> perThread(static_cast<size_t>(players));
    std::vector<std::thread> threads;
    for (int t = 0; t < players; ++t) {
        // t is captured by value because the loop goes on changing it. The other captures are
        // references to locals of Run, which stay alive because the threads are joined before it
        // returns.
        threads.emplace_back([&, t] {
            Samples& s = perThread[static_cast<size_t>(t)];
            httplib::Client c(host, port);
            c.set_keep_alive(true);
            c.set_tcp_nodelay(true);
            // Every thread gets a different but repeatable sequence: thread 0 seeds with 1, thread
            // 2 with 15839.
            std::mt19937_64 rng(static_cast<uint64_t>(t) * 7919 + 1);
            std::uniform_int_distribution<int64_t> who(0, std::max<int64_t>(0, seeded - 1));
            std::uniform_int_distribution<int64_t> score(0, 1'000'000);
            // Sends one request and returns its body, or an empty string if there was no answer or
            // the status was not 200. Failures count as errors and add no latency sample. The
            // measuring flag is looked at when the answer arrives, so a request begun during the
            // warm-up and finished after it counts with its full time.
            auto timed = [&](int op, const char* path, const std::string& body, const std::string& ticket) {
                httplib::Headers h;
                if (!ticket.empty()) h.emplace("X-Authorization", ticket);
                const auto a = Steady::now();
                auto r = c.Post(path, h, body, "application/json");
                const auto us = std::chrono::duration_cast<std::chrono::microseconds>(Steady::now() - a).count();
                if (!r || r->status != 200) {
                    if (measuring) ++s.errors;
                    return std::string();
                }
                if (measuring) s.micros[static_cast<size_t>(op)].push_back(static_cast<uint32_t>(us));
                return r->body;
            };
            std::string ticket;
            while (!stop) {
                // The first pass has no ticket and falls through to the login; from then on the
                // thread repeats the two reads as that same player.
                if (readsOnly && !ticket.empty()) {
                    timed(2, "/Client/GetLeaderboard",
                          json{{"StatisticName", "Match3_ALL_TIME"}, {"StartPosition", 0}, {"MaxResultsCount", 20}}.dump(), ticket);
                    timed(3, "/Client/GetLeaderboardAroundPlayer",
                          json{{"StatisticName", "Match3_ALL_TIME"}, {"MaxResultsCount", 9}}.dump(), ticket);
                    continue;
                }
                // With seeded players each round signs in as a random one; otherwise a thread
                // keeps to one account of its own, such as "load-3".
                const std::string customId = seeded > 0 ? "seed-" + std::to_string(who(rng)) : "load-" + std::to_string(t);
                auto login = timed(0, "/Client/LoginWithCustomID",
                                   json{{"TitleId", titleId}, {"CustomId", customId}, {"CreateAccount", true}}.dump(), "");
                // Without a new ticket the rest of the round is skipped, so no call goes out under
                // the ticket of the previous player.
                if (login.empty()) continue;
                ticket = json::parse(login)["data"]["SessionTicket"].get<std::string>();
                if (readsOnly) continue;
                // One score for all three boards, sent in a single request that counts as one
                // post3.
                const int64_t v = score(rng);
                timed(1, "/Client/UpdatePlayerStatistics",
                      json{{"Statistics", json::array({{{"StatisticName", "Match3_DAILY"}, {"Value", v}},
                                                       {{"StatisticName", "Match3_WEEKLY"}, {"Value", v}},
                                                       {{"StatisticName", "Match3_ALL_TIME"}, {"Value", v}}})}}.dump(),
                      ticket);
                timed(2, "/Client/GetLeaderboard",
                      json{{"StatisticName", "Match3_ALL_TIME"}, {"StartPosition", 0}, {"MaxResultsCount", 20}}.dump(), ticket);
                timed(3, "/Client/GetLeaderboardAroundPlayer",
                      json{{"StatisticName", "Match3_ALL_TIME"}, {"MaxResultsCount", 9}}.dump(), ticket);
            }
        });
    }
    // A second of warm-up first: connections open (the server's listen queue is short) and
    // caches fill before anything is counted.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    measuring = true;
    const auto start = Steady::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    // Cleared before stop, so requests that finish while the threads wind down are left out of the
    // samples.
    measuring = false;
    stop = true;
    // After the joins nothing writes to perThread any more, so it can be read without a lock.
    for (auto& th : threads) th.join();
    const double elapsed = std::chrono::duration<double>(Steady::now() - start).count();

    std::vector<std::vector<uint32_t>> byOp(4);
    // Holds every sample again, because overall percentiles cannot be worked out from those of the
    // single calls.
    std::vector<uint32_t> all;
    int64_t errors = 0;
    for (auto& s : perThread) {
        errors += s.errors;
        for (size_t i = 0; i < 4; ++i) {
            byOp[i].insert(byOp[i].end(), s.micros[i].begin(), s.micros[i].end());
            all.insert(all.end(), s.micros[i].begin(), s.micros[i].end());
        }
    }
    std::printf("players %d, seeded %lld, %.1f s: %zu requests, %.0f req/s, p50 %.2f ms, p99 %.2f ms, errors %lld\n",
                players, static_cast<long long>(seeded), elapsed, all.size(), static_cast<double>(all.size()) / elapsed,
                Percentile(all, 0.50), Percentile(all, 0.99), static_cast<long long>(errors));
    for (size_t i = 0; i < 4; ++i)
        std::printf("  %-8s %8zu  p50 %6.2f ms  p99 %6.2f ms\n", kOps[i], byOp[i].size(), Percentile(byOp[i], 0.50),
                    Percentile(byOp[i], 0.99));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"tessera-server load generator"};
    // Exactly one command must be given, so once seed and probe are ruled out at the end, run is
    // the one left.
    app.require_subcommand(1);
    // Shared by seed and probe, as is seedPlayers: the count to insert for the one, the count
    // already there for the other. For run, --players sets the number of threads instead.
    StoreOptions where;
    // The default path is a macro fixed at build time; --title replaces it.
    std::string title = TESSERA_SERVER_TITLE;
    int64_t seedPlayers = 10'000;
    auto* seed = app.add_subcommand("seed", "bulk insert players with scores straight into a store");
    seed->add_option("--db", where.sqlitePath, "SQLite file");
    seed->add_option("--redis", where.redisAddress, "Redis HOST:PORT");
    seed->add_option("--players", seedPlayers, "players to insert");
    seed->add_option("--title", title, "title configuration");

    std::string host = "127.0.0.1";
    int port = 8080;
    int players = 64;
    double seconds = 20;
    // At 0 the simulated players use accounts of their own instead of seeded ones.
    int64_t seeded = 0;
    std::string titleId = "7E55A";
    auto* run = app.add_subcommand("run", "drive a running server");
    run->add_option("--host", host);
    run->add_option("--port", port);
    run->add_option("--players", players, "simulated players playing at once (one connection each)");
    run->add_option("--seconds", seconds);
    run->add_option("--seeded", seeded, "players seeded; the simulated ones sign in as random seeded players");
    run->add_option("--title-id", titleId);
    bool readsOnly = false;
    run->add_flag("--reads-only", readsOnly, "sign in once, then only read the top 20 and the 9 around");
    int reads = 2000;
    auto* probe = app.add_subcommand("probe", "time store reads directly (no HTTP) around random seeded players");
    probe->add_option("--db", where.sqlitePath, "SQLite file");
    probe->add_option("--redis", where.redisAddress, "Redis HOST:PORT");
    probe->add_option("--players", seedPlayers, "players seeded");
    probe->add_option("--reads", reads, "reads to time");
    // Returns from main by itself on a bad command line or a request for help, so the lines below
    // see only valid options.
    CLI11_PARSE(app, argc, argv);
    if (seed->parsed()) return Seed(where, title, seedPlayers);
    if (probe->parsed()) return Probe(where, seedPlayers, reads);
    return Run(host, port, players, seconds, seeded, titleId, readsOnly);
}
