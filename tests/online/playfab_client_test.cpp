// The backend client against a small local HTTP server: what it sends, how it reads the answer
// envelope, and that failures (refused, too slow, not JSON) become errors on the main thread.
#include <httplib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "online/backend_config.h"
#include "online/playfab_client.h"
#include "platform/main_thread.h"
#include "platform/services/services.h"

namespace tessera {
namespace {

using nlohmann::json;

// The nested braces turn into a JSON object when each inner pair starts with a string, and into an
// array otherwise. Lists in the handlers below are therefore spelled json::array, so that their
// shape doesn't depend on that guess.
std::string Ok(const json& data) { return json{{"code", 200}, {"status", "OK"}, {"data", data}}.dump(); }

// The handlers run on the server's threads while the test body runs on the main one. lastBody and
// lastTicket carry no lock: a test reads them after PumpUntil has seen the answer, when the
// handler has already written them. release is atomic because a handler polls it while the test
// may be setting it.
class PlayFabClientTest : public ::testing::Test {
protected:
    // Handlers are registered before the listening thread starts, and the port is bound before the
    // client is configured, because the address handed to Configure contains the port the system
    // picked.
    void SetUp() override {
        MainThread::Clear();
        server.Post("/Client/LoginWithAndroidDeviceID", [this](const httplib::Request& req, httplib::Response& res) {
            // With exceptions switched off, a body that isn't JSON becomes a discarded value
            // instead of throwing on the server's thread; the comparisons in the test then fail.
            lastBody = json::parse(req.body, nullptr, false);
            // The second statistic has text where a number belongs and has no version, so the
            // reader must drop that entry and still keep COINS.
            res.set_content(Ok({{"PlayFabId", "P1"},
                                {"SessionTicket", "T1"},
                                {"NewlyCreated", true},
                                {"InfoResultPayload",
                                 {{"AccountInfo", {{"PlayFabId", "P1"}, {"GoogleInfo", {{"GoogleId", "g-7"}}}}},
                                  {"PlayerProfile", {{"PlayerId", "P1"}, {"DisplayName", "Ann"}}},
                                  {"PlayerStatistics",
                                   json::array({{{"StatisticName", "COINS"}, {"Value", 120}, {"Version", 0}},
                                                {{"StatisticName", "bad"}, {"Value", "x"}}})}}}}),
                            "application/json");
        });
        server.Post("/Client/GetLeaderboard", [this](const httplib::Request& req, httplib::Response& res) {
            lastTicket = req.get_header_value("X-Authorization");
            // The second row has no DisplayName, so the test also covers a player who never set
            // one.
            res.set_content(Ok({{"Leaderboard",
                                 json::array({{{"PlayFabId", "A"}, {"DisplayName", "Ann"}, {"Position", 0}, {"StatValue", 900}},
                                              {{"PlayFabId", "B"}, {"Position", 1}, {"StatValue", 800}}})},
                                {"Version", 3},
                                {"NextReset", "2026-12-25T00:00:00Z"}}),
                            "application/json");
        });
        // An API failure arrives as HTTP 400 with a JSON envelope of its own. The client has to
        // read that body to report the error name and 1058 rather than a bare status.
        server.Post("/Client/UpdateUserTitleDisplayName", [](const httplib::Request&, httplib::Response& res) {
            res.status = 400;
            res.set_content(json{{"code", 400},
                                 {"status", "BadRequest"},
                                 {"error", "NameNotAvailable"},
                                 {"errorCode", 1058},
                                 {"errorMessage", "Name not available"}}
                                .dump(),
                            "application/json");
        });
        // The status stays at its default of success, so the error in this case has to come from
        // parsing the body.
        server.Post("/Client/UpdatePlayerStatistics", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html>busy</html>", "text/html");
        });
        // Holds the answer back until release is set. One test uses this to run into the client's
        // time-out, another to configure the client again while a request is still under way.
        server.Post("/Client/GetLeaderboardAroundPlayer", [this](const httplib::Request&, httplib::Response& res) {
            while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            res.set_content(Ok({{"Leaderboard", json::array()}}), "application/json");
        });
        port = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        thread = std::thread([this] { server.listen_after_bind(); });
        PlayFabClient::Instance().Configure({"TESTTITLE", "http://127.0.0.1:" + std::to_string(port), 2, 0.5});
    }
    // The order matters. release comes first so that a handler still waiting in its loop can
    // return; otherwise stopping the server and joining its thread could hang. The queue is
    // cleared last, once no worker can post to it, because callbacks left there may refer to
    // locals of a test that has ended.
    void TearDown() override {
        release = true;
        PlayFabClient::Instance().Reset();
        Services::SetHttp(nullptr);  // waits for the workers
        server.stop();
        thread.join();
        MainThread::Clear();
    }
    // Runs the main-thread queue until `done` (at most a few seconds).
    template <typename F>
    bool PumpUntil(F done, std::chrono::milliseconds limit = std::chrono::seconds(8)) {
        // The steady clock keeps the limit right even if the system time is changed during a run.
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            // Callbacks run here, on the test's own thread, so the locals they write need no lock.
            // The condition is checked after each run of the queue, and a condition that stays
            // false simply pumps for the whole limit.
            MainThread::RunPending();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    httplib::Server server;
    // Must be joinable when TearDown runs, since join on an empty thread throws. A test that joins
    // it early has to put another thread in its place.
    std::thread thread;
    int port = 0;
    json lastBody;
    std::string lastTicket;
    std::atomic<bool> release{false};
};

TEST_F(PlayFabClientTest, DeviceSignInSendsTheDeviceAndReadsTheCombinedPayload) {
    GetPlayerCombinedInfoRequestParams info;
    info.GetPlayerProfile = true;
    info.ShowDisplayName = true;
    info.GetPlayerStatistics = true;
    info.PlayerStatisticNames = {"COINS"};
    std::optional<LoginResult> got;
    PlayFabClient::Instance().LoginWithAndroidDeviceID(
        "Desktop x86_64", "Linux 6", "abc", info, [&](const LoginResult& r) { got = r; },
        [](const PlayFabError& e) { FAIL() << e.GenerateErrorReport(); });
    // Nothing has pumped the queue yet, so got must still be empty however fast the server
    // answered.
    EXPECT_FALSE(got) << "answers never arrive inside the call";
    ASSERT_TRUE(PumpUntil([&] { return got.has_value(); }));
    EXPECT_EQ(lastBody["TitleId"], "TESTTITLE");
    EXPECT_EQ(lastBody["AndroidDeviceId"], "abc");
    EXPECT_EQ(lastBody["AndroidDevice"], "Desktop x86_64");
    EXPECT_EQ(lastBody["OS"], "Linux 6");
    // The test never passes this flag; the client adds it to the sign-in itself.
    EXPECT_EQ(lastBody["CreateAccount"], true);
    EXPECT_EQ(lastBody["InfoRequestParameters"]["PlayerStatisticNames"], json::array({"COINS"}));
    // ShowDisplayName is a flat field of the request parameters here but travels nested under
    // ProfileConstraints.
    EXPECT_EQ(lastBody["InfoRequestParameters"]["ProfileConstraints"]["ShowDisplayName"], true);
    EXPECT_EQ(got->PlayFabId, "P1");
    EXPECT_EQ(got->SessionTicket, "T1");
    // The payload and its parts are optional, so presence is asserted before anything is read
    // through them.
    ASSERT_TRUE(got->InfoResultPayload);
    EXPECT_EQ(got->InfoResultPayload->PlayerProfile->DisplayName, "Ann");
    EXPECT_TRUE(got->InfoResultPayload->AccountInfo->HasGoogleInfo);
    ASSERT_EQ(got->InfoResultPayload->PlayerStatistics->size(), 1u) << "a malformed statistic is skipped";
    EXPECT_EQ((*got->InfoResultPayload->PlayerStatistics)[0].Value, 120);
}

TEST_F(PlayFabClientTest, SignedInCallsCarryTheTicketAndReadTheLeaderboard) {
    bool refused = false;
    // The client is one instance shared by the tests, so this step depends on TearDown's Reset: a
    // ticket left by an earlier test would let the call through to the server.
    PlayFabClient::Instance().GetLeaderboard("Match3_DAILY", 20, 0, [](const GetLeaderboardResult&) {},
                                             [&](const PlayFabError&) { refused = true; });
    ASSERT_TRUE(PumpUntil([&] { return refused; })) << "no call needing a ticket goes out without one";

    PlayFabClient::Instance().SetSessionTicket("T1");
    std::optional<GetLeaderboardResult> got;
    PlayFabClient::Instance().GetLeaderboard("Match3_DAILY", 20, 0, [&](const GetLeaderboardResult& r) { got = r; },
                                             [](const PlayFabError& e) { FAIL() << e.GenerateErrorReport(); });
    ASSERT_TRUE(PumpUntil([&] { return got.has_value(); }));
    EXPECT_EQ(lastTicket, "T1");
    ASSERT_EQ(got->Leaderboard.size(), 2u);
    EXPECT_EQ(got->Leaderboard[0].DisplayName, "Ann");
    EXPECT_EQ(got->Leaderboard[1].Position, 1);
    EXPECT_EQ(got->Version, 3);
    ASSERT_TRUE(got->NextReset);
    // The server sent the time without milliseconds and the expected value has them; both
    // spellings must give the same instant.
    EXPECT_EQ(*got->NextReset, *ParseUtcTime("2026-12-25T00:00:00.000Z"));
}

TEST_F(PlayFabClientTest, FailuresBecomeErrors) {
    PlayFabClient::Instance().SetSessionTicket("T1");
    struct Case {
        const char* what;
        // Takes just the error callback. The success callback is null in every case, as none of
        // these calls should succeed.
        std::function<void(PlayFabClient::ErrorCallback)> call;
        std::string error;
        int code;
    };
    // The first code, 1058, is copied from the server's envelope; the other two are the client's
    // own constants for failures that have no envelope. In the time-out case release stays false,
    // so the answer can't arrive before the client gives up.
    const Case cases[] = {
        {"API error envelope",
         [](auto onError) { PlayFabClient::Instance().UpdateUserTitleDisplayName("Ann", nullptr, onError); },
         "NameNotAvailable", 1058},
        {"answer that is not JSON",
         [](auto onError) { PlayFabClient::Instance().UpdatePlayerStatistics({{"COINS", 0}}, nullptr, onError); },
         "JsonParseError", PlayFabError::kJsonParseError},
        {"read time-out",
         [](auto onError) { PlayFabClient::Instance().GetLeaderboardAroundPlayer("Match3_DAILY", 9, nullptr, onError); },
         "ConnectionError", PlayFabError::kConnectionError},
    };
    for (const Case& c : cases) {
        // The callback writes to this local by reference, so each round waits for its answer
        // before the variable goes out of scope.
        std::optional<PlayFabError> got;
        c.call([&](const PlayFabError& e) { got = e; });
        ASSERT_TRUE(PumpUntil([&] { return got.has_value(); })) << c.what;
        EXPECT_EQ(got->Error, c.error) << c.what;
        EXPECT_EQ(got->ErrorCode, c.code) << c.what;
    }
}

TEST_F(PlayFabClientTest, LateAnswersAreDroppedAndNoServerOrNoAddressFails) {
    // An answer to a request made before the client was configured again is not delivered.
    PlayFabClient::Instance().SetSessionTicket("T1");
    // Success and failure set the same flag, because the old request must not report back in
    // either way.
    bool delivered = false;
    PlayFabClient::Instance().GetLeaderboardAroundPlayer("Match3_DAILY", 9,
                                                         [&](const GetLeaderboardResult&) { delivered = true; },
                                                         [&](const PlayFabError&) { delivered = true; });
    // Configures again while the request is held, and then lets the answer go. WaitIdle makes sure
    // the worker has finished before the queue is pumped; without it, an undelivered answer might
    // merely be one that hadn't arrived yet.
    PlayFabClient::Instance().Configure({"T", "http://127.0.0.1:" + std::to_string(port), 2, 2});
    release = true;
    Services::Http().WaitIdle();
    // The condition is never true, so this pumps for the full 100 ms and gives a wrongly queued
    // callback time to show itself.
    PumpUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_FALSE(delivered);

    // Nothing listens on the port once the test's server has stopped.
    server.stop();
    thread.join();
    // An empty thread for TearDown to join, since the server's own has just been joined.
    thread = std::thread([] {});
    std::optional<PlayFabError> got;
    PlayFabClient::Instance().LoginWithGoogleAccount("code", {}, nullptr, [&](const PlayFabError& e) { got = e; });
    ASSERT_TRUE(PumpUntil([&] { return got.has_value(); }));
    EXPECT_TRUE(got->IsConnectionError());
    EXPECT_FALSE(PlayFabClient::Instance().BackendReachable());

    PlayFabClient::Instance().Reset();
    EXPECT_FALSE(PlayFabClient::Instance().IsConfigured());
    // Without this the error from the previous call would satisfy the wait at once, and the call
    // without an address would go unchecked.
    got.reset();
    PlayFabClient::Instance().LoginWithGoogleAccount("code", {}, nullptr, [&](const PlayFabError& e) { got = e; });
    ASSERT_TRUE(PumpUntil([&] { return got.has_value(); }));
    EXPECT_TRUE(got->IsConnectionError());
}

TEST(BackendConfigTest, AddressesAndTimes) {
    struct Case {
        const char* url;
        bool ok;
    };
    // The list type is named because Case can't be deduced from bare braces. The refused addresses
    // have a wrong scheme, no host, a space in the host, and no scheme at all.
    for (const Case& c : std::initializer_list<Case>{{"http://127.0.0.1:8080", true},
                                                      {"https://abc.playfabapi.com", true},
                                                      {"ftp://x", false},
                                                      {"http://", false},
                                                      {"http://host name", false},
                                                      {"127.0.0.1:8080", false}}) {
        EXPECT_EQ(IsAcceptableBackendUrl(c.url), c.ok) << c.url;
    }
    EXPECT_FALSE(LoadBackendSettings().baseUrl.size()) << "the shipped configuration has no backend";
    EXPECT_EQ(LoadBackendSettings("http://127.0.0.1:9/", "T1").titleId, "T1");
    // An unacceptable address or title id shows up as an empty baseUrl, not as an exception.
    EXPECT_TRUE(LoadBackendSettings("javascript:alert(1)").baseUrl.empty());
    EXPECT_TRUE(LoadBackendSettings("http://x", "a/b").baseUrl.empty()) << "a title id goes into an address";

    // A zero offset is accepted as well as Z, while a thirteenth month is refused although its
    // shape is right.
    EXPECT_TRUE(ParseUtcTime("2026-12-28T00:00:00+00:00"));
    EXPECT_FALSE(ParseUtcTime("2026-13-28T00:00:00Z"));
    EXPECT_FALSE(ParseUtcTime("tomorrow"));
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::hours>(*ParseUtcTime("2026-12-26T00:00:00Z") -
                                                             *ParseUtcTime("2026-12-25T00:00:00Z"))
                  .count(),
              24);
}

}  // namespace
}  // namespace tessera
