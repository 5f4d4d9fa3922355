// The binary's command line: its help, the admin commands on a store, the secret's sources,
// and a clean stop on SIGTERM.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "server_process.h"
#include "store_factory.h"

namespace tessera::server::testing {
namespace {

using nlohmann::json;

// Runs the real server binary as a child process and judges it by its exit code, its log and its
// HTTP answers. Serve starts a server on a free port and returns once the port answers, Post sends
// it JSON, and RunToEnd is for commands that finish by themselves. What one process writes reaches
// the next through a store that both open, either a database file or the shared Redis. A server is
// ended with SIGTERM and then Wait, in that order, before its exit code or its finished log is
// checked.
struct Served {
    int port;
    std::unique_ptr<ChildProcess> process;
    // The path of the log, not its text; the file is read when a check needs it.
    std::string log;
};

// The extra arguments come after the port, and name becomes the log's file name, so two servers of
// one test need different names to keep their logs apart.
Served Serve(const std::string& name, std::vector<std::string> extra, const std::vector<std::string>& env = {}) {
    Served s;
    s.port = FreePort();
    s.log = TempDir() + "/" + name + ".log";
    std::vector<std::string> args = {TESSERA_SERVER_BINARY, "--port", std::to_string(s.port)};
    args.insert(args.end(), extra.begin(), extra.end());
    s.process = std::make_unique<ChildProcess>(args, s.log, env);
    // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a value.
    // The log is read only if the check fails.
    EXPECT_TRUE(WaitForPort(s.port)) << ReadFile(s.log);
    return s;
}

json Post(int port, const std::string& path, const json& body, const httplib::Headers& headers = {}) {
    httplib::Client c("127.0.0.1", port);
    auto r = c.Post(path.c_str(), headers, body.dump(), "application/json");
    // No answer gives a null value, and a body that is not JSON gives a discarded one instead of
    // an exception from the parser. A lost call therefore shows up in the caller's comparison.
    return r ? json::parse(r->body, nullptr, false) : json();
}

TEST(CommandLine, HelpListsEveryOptionAndCommand) {
    auto [code, out] = RunToEnd({TESSERA_SERVER_BINARY, "--help"}, TempDir() + "/help.log");
    EXPECT_EQ(code, 0);
    for (const char* option : {"--db", "--redis", "--title", "--host", "--port", "--threads", "--secret-file",
                               "--google-test-codes", "--rate-session", "--rate-address", "--quiet", "--allow-origin",
                               "players", "grant", "stats", "leaderboard", "events"})
        EXPECT_NE(out.find(option), std::string::npos) << option;
    // Exit code 2 means the server could not start with what it was given; an admin command that
    // is refused ends with 1.
    auto [bad, why] = RunToEnd({TESSERA_SERVER_BINARY, "--title", "/nonexistent/title.json"}, TempDir() + "/bad.log");
    EXPECT_EQ(bad, 2);
    EXPECT_NE(why.find("cannot read"), std::string::npos) << why;
}

// A browser's page reaches the API only from an origin the server was given: the preflight and
// the answer carry that origin back, and nothing opens the API to any other page.
TEST(CommandLine, CrossOriginCallsOnlyFromAllowedOrigins) {
    const std::string allowed = "http://127.0.0.1:8000";
    auto s = Serve("cors", {"--allow-origin", allowed, "--allow-origin", "https://play.example"});
    // One body for all cases: the first call creates the account, and the later ones sign in to
    // the same one.
    const std::string body = json{{"TitleId", "7E55A"}, {"CustomId", "cors-me"}, {"CreateAccount", true}}.dump();
    // The refused origins are near misses. One differs from an allowed origin only in its port,
    // and another begins with an allowed origin in full, so comparing only the start would let it
    // through. Browsers send "null" for pages without an origin of their own.
    struct Case {
        const char* origin;
        bool allowed;
    } cases[] = {{"http://127.0.0.1:8000", true},  {"https://play.example", true}, {"http://127.0.0.1:8001", false},
                 {"http://127.0.0.1:8000.evil", false}, {"null", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.origin);
        httplib::Client client("127.0.0.1", s.port);
        httplib::Headers headers;
        if (*c.origin) headers.emplace("Origin", c.origin);
        headers.emplace("Access-Control-Request-Method", "POST");
        auto pre = client.Options("/Client/LoginWithCustomID", headers);
        ASSERT_TRUE(pre);
        EXPECT_EQ(pre->status, c.allowed ? 204 : 403);
        // get_header_value gives an empty string for a header that is absent, so for a refused
        // origin this checks that the header is not there.
        EXPECT_EQ(pre->get_header_value("Access-Control-Allow-Origin"), c.allowed ? c.origin : "");
        if (c.allowed) {
            // A browser won't send a custom header that the preflight didn't list, so no page can
            // pass the title's secret across origins.
            EXPECT_EQ(pre->get_header_value("Access-Control-Allow-Headers").find("X-SecretKey"), std::string::npos);
        }
        auto post = client.Post("/Client/LoginWithCustomID", headers, body, "application/json");
        ASSERT_TRUE(post);
        EXPECT_EQ(post->status, 200);  // the call itself is served either way; the browser decides who reads it
        EXPECT_EQ(post->get_header_value("Access-Control-Allow-Origin"), c.allowed ? c.origin : "");
    }
    s.process->Signal(SIGTERM);
    EXPECT_EQ(s.process->Wait(), 0);
    // A wildcard, a trailing slash, a missing scheme and a space in the host. Each stops the
    // server at start, before it listens.
    for (const char* refused : {"*", "http://127.0.0.1:8000/", "127.0.0.1:8000", "http://a b"}) {
        auto [code, why] = RunToEnd({TESSERA_SERVER_BINARY, "--allow-origin", refused}, TempDir() + "/cors-bad.log");
        EXPECT_EQ(code, 2) << refused;
        EXPECT_NE(why.find("is not an origin"), std::string::npos) << why;
    }
}

TEST(CommandLine, AdminCommandsSeeAndSetWhatPlayersHave) {
    const std::string db = TempDir() + "/admin.db";
    std::string player;
    {
        auto s = Serve("admin-serve", {"--db", db});
        auto login = Post(s.port, "/Client/LoginWithCustomID", {{"TitleId", "7E55A"}, {"CustomId", "admin-me"}, {"CreateAccount", true}});
        player = login["data"]["PlayFabId"];
        Post(s.port, "/Client/WritePlayerEvents",
             {{"Events", {{{"EventName", "game_over"}, {"Timestamp", "2026-03-04T12:00:00Z"}, {"Body", {{"game_score", "7"}}}}}}},
             {{"X-Authorization", login["data"]["SessionTicket"].get<std::string>()}});
        // Stopped before the commands below, which then have only the file to go by: what they
        // list must have been written to it, not just held in the server's memory.
        s.process->Signal(SIGTERM);
        EXPECT_EQ(s.process->Wait(), 0);
    }
    const std::string log = TempDir() + "/admin.log";
    auto [listed, players] = RunToEnd({TESSERA_SERVER_BINARY, "--db", db, "players"}, log);
    EXPECT_EQ(listed, 0);
    EXPECT_NE(players.find(player), std::string::npos) << players;

    // Here --db follows the command, while the call above puts it in front; both orders must work.
    auto [granted, out] = RunToEnd({TESSERA_SERVER_BINARY, "grant", player, "COINS", "250", "--db", db}, log);
    EXPECT_EQ(granted, 0) << out;
    auto [shown, stats] = RunToEnd({TESSERA_SERVER_BINARY, "stats", player, "--db", db}, log);
    EXPECT_NE(stats.find("COINS\t250"), std::string::npos) << stats;
    auto [eventsCode, events] = RunToEnd({TESSERA_SERVER_BINARY, "events", player, "--db", db}, log);
    EXPECT_EQ(eventsCode, 0);
    // The whole output is compared: time, name and body with tabs between them, one line for one
    // event. The score stays the string "7", as it was sent.
    EXPECT_EQ(events, "2026-03-04T12:00:00Z\tgame_over\t{\"game_score\":\"7\"}\n");

    struct Refused {
        std::vector<std::string> args;
    };
    // An unknown statistic, a negative amount, and a player who doesn't exist, the last for both
    // grant and events. Each has to end with exit code 1.
    for (const auto& r : {Refused{{"grant", player, "NOPE", "1"}}, Refused{{"grant", player, "COINS", "-5"}},
                          Refused{{"grant", "0000000000000000", "COINS", "1"}}, Refused{{"events", "0000000000000000"}}}) {
        std::vector<std::string> args = {TESSERA_SERVER_BINARY, "--db", db};
        args.insert(args.end(), r.args.begin(), r.args.end());
        EXPECT_EQ(RunToEnd(args, log).first, 1) << r.args[1];
    }

    // The prize is what the player sees at the next sign-in.
    auto s = Serve("admin-again", {"--db", db});
    // Signs in without CreateAccount, so this works only if the account made by the first server
    // is in the file.
    auto again = Post(s.port, "/Client/LoginWithCustomID",
                      {{"TitleId", "7E55A"}, {"CustomId", "admin-me"},
                       {"InfoRequestParameters", {{"GetPlayerStatistics", true}, {"PlayerStatisticNames", {"COINS"}}}}});
    EXPECT_EQ(again["data"]["InfoResultPayload"]["PlayerStatistics"][0]["Value"], 250) << again.dump();
    // Runs while the second server still has the database open, so the command must be able to
    // share the file with it.
    auto [boardCode, board] = RunToEnd({TESSERA_SERVER_BINARY, "--db", db, "leaderboard", "COINS"}, log);
    EXPECT_NE(board.find(player), std::string::npos);
}

TEST(CommandLine, TheTitleSecretComesFromAFileOrTheEnvironment) {
    const std::string secretFile = TempDir() + "/secret.txt";
    // Written with a line break at the end, while the key sent below has none, so the server has
    // to strip it when it reads the file.
    std::ofstream(secretFile) << "file-secret\n";
    // No player has this id. AccountNotFound then shows that the key was accepted and the lookup
    // reached, while a wrong key stops earlier with NotAuthenticated.
    const json body = {{"PlayFabId", "0000000000000000"}};
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> env;
        std::string good;
    };
    const Case cases[] = {
        {{"--secret-file", secretFile}, {}, "file-secret"},
        {{}, {"TESSERA_SECRET_KEY=env-secret"}, "env-secret"},
    };
    int n = 0;
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        // The same n names the database and, one line later, the log; it goes up only after both
        // have used it, so each case gets its own pair.
        args.insert(args.end(), {"--db", TempDir() + "/secret" + std::to_string(n) + ".db"});
        auto s = Serve("secret" + std::to_string(n++), args, c.env);
        EXPECT_EQ(Post(s.port, "/Server/GetPlayerStatistics", body, {{"X-SecretKey", c.good}})["error"], "AccountNotFound");
        EXPECT_EQ(Post(s.port, "/Server/GetPlayerStatistics", body, {{"X-SecretKey", "guess"}})["error"], "NotAuthenticated");
        // The secret is never printed.
        s.process->Signal(SIGTERM);
        // The log is complete only once the process has ended; read earlier, it could miss a late
        // line that holds the secret.
        s.process->Wait();
        EXPECT_EQ(ReadFile(s.log).find(c.good), std::string::npos);
    }
    // Without either, the Server API is off.
    auto s = Serve("nosecret", {"--db", TempDir() + "/nosecret.db"});
    EXPECT_EQ(Post(s.port, "/Server/GetPlayerStatistics", body, {{"X-SecretKey", ""}})["error"], "NotAuthenticated");
}

TEST(CommandLine, SigtermStopsCleanlyAndLogsOneLinePerRequest) {
    auto s = Serve("sigterm", {"--db", TempDir() + "/sigterm.db"});
    auto login = Post(s.port, "/Client/LoginWithCustomID", {{"TitleId", "7E55A"}, {"CustomId", "log-me"}, {"CreateAccount", true}});
    const std::string id = login["data"]["PlayFabId"];
    s.process->Signal(SIGTERM);
    EXPECT_EQ(s.process->Wait(), 0);
    const std::string log = ReadFile(s.log);
    EXPECT_NE(log.find("listening on http://127.0.0.1:" + std::to_string(s.port)), std::string::npos) << log;
    EXPECT_NE(log.find("title 7E55A"), std::string::npos);
    // The request's line carries the path, the player's id and the status. The session ticket must
    // not appear anywhere in the log, since whoever holds it can act as the player.
    EXPECT_NE(log.find("Client/LoginWithCustomID " + id + " 200 "), std::string::npos) << log;
    EXPECT_EQ(log.find(login["data"]["SessionTicket"].get<std::string>()), std::string::npos);
    EXPECT_NE(log.find("stopped"), std::string::npos);
}

}  // namespace
}  // namespace tessera::server::testing

namespace tessera::server::testing {
namespace {

TEST(CommandLine, RedisStoreAndGoogleTestCodesFromTheCommandLine) {
    const std::string codes = TempDir() + "/google-codes.json";
    // The file takes two forms: a code mapped straight to a Google id, or to an object with the id
    // and a name. The request below uses code-2, the object form.
    std::ofstream(codes) << R"({"code-1": "google-account-1", "code-2": {"GoogleId": "google-account-2", "GoogleName": "Two"}})";
    const json google = {{"TitleId", "7E55A"}, {"ServerAuthCode", "code-2"}, {"CreateAccount", true},
                         {"InfoRequestParameters", {{"GetUserAccountInfo", true}}}};
    auto s = Serve("redis-google", {"--redis", SharedRedis().Address(), "--google-test-codes", codes});
    auto first = Post(s.port, "/Client/LoginWithGoogleAccount", google);
    ASSERT_EQ(first["code"], 200) << first.dump();
    EXPECT_EQ(first["data"]["InfoResultPayload"]["AccountInfo"]["GoogleInfo"]["GoogleId"], "google-account-2");
    s.process->Signal(SIGTERM);
    EXPECT_EQ(s.process->Wait(), 0);
    // A second process on the same Redis knows the same player.
    auto other = Serve("redis-google-2", {"--redis", SharedRedis().Address(), "--google-test-codes", codes});
    // The request has CreateAccount set, so a server that didn't find the player would answer with
    // a new id, not an error. Equal ids show that the account was kept in Redis.
    EXPECT_EQ(Post(other.port, "/Client/LoginWithGoogleAccount", google)["data"]["PlayFabId"], first["data"]["PlayFabId"]);
    // Without the mapping every code is refused.
    auto plain = Serve("no-google", {"--db", TempDir() + "/no-google.db"});
    EXPECT_EQ(Post(plain.port, "/Client/LoginWithGoogleAccount", google)["error"], "InvalidGoogleToken");
    // Nothing is expected to listen on port 1, so the connection fails and the server must give up
    // instead of running without a store.
    auto [code, out] = RunToEnd({TESSERA_SERVER_BINARY, "--redis", "127.0.0.1:1"}, TempDir() + "/no-redis.log");
    EXPECT_EQ(code, 2);
    EXPECT_NE(out.find("cannot open the store"), std::string::npos) << out;
}

}  // namespace
}  // namespace tessera::server::testing
