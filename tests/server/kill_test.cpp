// Killing the server (and Redis) in the middle of a burst of writes loses nothing that was
// answered: after a restart every player's score is at least the last one the server confirmed.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>

#include <nlohmann/json.hpp>

#include "server_process.h"
#include "store_factory.h"

namespace tessera::server::testing {
namespace {

using nlohmann::json;

// Burst and ExpectNothingLost index by the same player number, so one constant sizes the tickets,
// the threads and the results. The accounts are "burst-0" to "burst-7".
constexpr int kPlayers = 8;

struct Running {
    int port = 0;
    std::unique_ptr<ChildProcess> process;
};

// Each start asks for a fresh port, so a restarted server is reached through the Running returned
// for it, not the earlier one. A server that does not come up is reported with its log, but as a
// non-fatal EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a
// value.
Running StartServer(const std::vector<std::string>& storeArgs, const std::string& log) {
    Running r;
    r.port = FreePort();
    // All the writers share one address and post without pausing, so a rate limit would cut the
    // burst short; both limits are set to 0.
    std::vector<std::string> args = {TESSERA_SERVER_BINARY, "--port", std::to_string(r.port), "--quiet",
                                     "--rate-session", "0", "--rate-address", "0"};
    args.insert(args.end(), storeArgs.begin(), storeArgs.end());
    r.process = std::make_unique<ChildProcess>(args, log);
    EXPECT_TRUE(WaitForPort(r.port)) << ReadFile(log);
    return r;
}

// The CustomId depends on the player number alone, so the call that creates the account before the
// kill finds the same account after the restart. A failed login gives an empty ticket.
std::string Ticket(int port, int player) {
    httplib::Client c("127.0.0.1", port);
    auto r = c.Post("/Client/LoginWithCustomID",
                    json{{"TitleId", "7E55A"}, {"CustomId", "burst-" + std::to_string(player)}, {"CreateAccount", true}}.dump(),
                    "application/json");
    if (!r || r->status != 200) return {};
    return json::parse(r->body)["data"]["SessionTicket"];
}

// A failed read gives -1 and a player without the statistic gives 0. Confirmed scores start at 0,
// so a failed read can never pass for a player who simply had nothing stored.
int64_t Stored(int port, int player) {
    httplib::Client c("127.0.0.1", port);
    const std::string ticket = Ticket(port, player);
    auto r = c.Post("/Client/GetPlayerStatistics", {{"X-Authorization", ticket}},
                    json{{"StatisticNames", {"MatchLine_ALL_TIME"}}}.dump(), "application/json");
    if (!r || r->status != 200) return -1;
    const auto stats = json::parse(r->body)["data"]["Statistics"];
    return stats.empty() ? 0 : stats[0]["Value"].get<int64_t>();
}

// Posts rising scores from every player until killed; returns the highest score each player
// had confirmed.
std::vector<int64_t> Burst(int port, const std::function<void()>& kill) {
    std::vector<std::string> tickets;
    for (int i = 0; i < kPlayers; ++i) tickets.push_back(Ticket(port, i));
    std::vector<std::atomic<int64_t>> confirmed(kPlayers);
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < kPlayers; ++i) {
        // The player number is copied because the loop variable moves on while the thread runs.
        // The rest is captured by reference, which holds because all threads are joined before
        // Burst returns.
        threads.emplace_back([&, i] {
            httplib::Client c("127.0.0.1", port);
            c.set_keep_alive(true);
            c.set_tcp_nodelay(true);
            for (int64_t v = 1; !stop; ++v) {
                auto r = c.Post("/Client/UpdatePlayerStatistics", {{"X-Authorization", tickets[static_cast<size_t>(i)]}},
                                json{{"Statistics", json::array({{{"StatisticName", "MatchLine_ALL_TIME"}, {"Value", v}}})}}.dump(),
                                "application/json");
                // Without an answer nobody knows whether the write landed, so it is not counted.
                // If 41 was answered and 42 was in flight, a stored 41 or 42 is equally right.
                if (!r) break;
                if (r->status == 200) confirmed[static_cast<size_t>(i)] = v;
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    // The kill comes before the stop flag, so it hits threads that are still posting.
    kill();
    stop = true;
    for (auto& t : threads) t.join();
    std::vector<int64_t> out;
    for (auto& c : confirmed) out.push_back(c.load());
    return out;
}

void ExpectNothingLost(const std::vector<int64_t>& confirmed, int port) {
    int64_t total = 0;
    for (int i = 0; i < kPlayers; ++i) {
        EXPECT_GE(Stored(port, i), confirmed[static_cast<size_t>(i)]) << "player " << i;
        total += confirmed[static_cast<size_t>(i)];
    }
    // If every write had failed, all confirmed scores would be 0 and the comparisons above would
    // pass without proving anything.
    EXPECT_GT(total, kPlayers) << "the burst confirmed almost nothing";
}

TEST(KillTest, SqliteKeepsEveryAnsweredWriteWhenTheServerIsKilled) {
    const std::string db = TempDir() + "/kill.db";
    const std::string log = TempDir() + "/kill-sqlite.log";
    auto server = StartServer({"--db", db}, log);
    auto confirmed = Burst(server.port, [&] { server.process->Signal(SIGKILL); });
    // 128 + 9 = 137 shows that the process died of the signal and did not exit by itself. Waiting
    // also makes sure it is gone before a second server opens the same database.
    EXPECT_EQ(server.process->Wait(), 128 + SIGKILL);
    auto again = StartServer({"--db", db}, log);
    ExpectNothingLost(confirmed, again.port);
}

TEST(KillTest, RedisKeepsEveryAnsweredWriteWhenRedisAndTheServerAreKilled) {
    const std::string dir = TempDir() + "/kill-redis";
    std::filesystem::create_directories(dir);
    RedisServer redis(dir, /*appendOnly=*/true);
    const std::string log = TempDir() + "/kill-redis.log";
    auto server = StartServer({"--redis", redis.Address()}, log);
    auto confirmed = Burst(server.port, [&] {
        // Redis dies first, leaving the server running for a moment without its store. A write
        // wrongly confirmed in that gap would count as confirmed and be missed after the restart.
        redis.Kill();
        server.process->Signal(SIGKILL);
    });
    server.process->Wait();
    redis.Restart();
    auto again = StartServer({"--redis", redis.Address()}, log);
    ExpectNothingLost(confirmed, again.port);
}

}  // namespace
}  // namespace tessera::server::testing
