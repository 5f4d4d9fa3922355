#pragma once
// The whole game against a real tessera-server on 127.0.0.1: the server runs as a child process
// on a free port with a SQLite file in the test's folder; the game is booted headless with the
// server as its backend. Players are seeded through the Client API, prizes put in through the
// Server API, and the test reads the server's statistics back through the Server API.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "online/playfab_auth_service.h"
#include "online/playfab_client.h"
#include "online/playfab_manager.h"
#include "platform/log.h"
#include "platform/services/native_alerts.h"
#include "platform/services/services.h"
#include "platform/storage/prefs.h"
#include "server/server_process.h"
#include "shell/dialog_manager.h"
#include "shell/screen_manager.h"
#include "online/scripted_services.h"
#include "support/analytics_recorder.h"
#include "support/app_harness.h"

namespace tessera::testing {

class OnlineScenario : public AppHarness {
protected:
    static constexpr const char* kTitleId = "7E55A";
    static constexpr const char* kSecret = "online-scenario-secret";

    void SetUp() override {
        sceneName = "game";
        if (std::getenv("TESSERA_VERBOSE")) Log::SetVerbose(true);
        char pattern[] = "/tmp/tessera-online-XXXXXX";
        char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        serverDir = made;
        port = FreePort();
        {
            std::ofstream codes(serverDir + "/google-codes.json");
            codes << R"({"code-ann": {"GoogleId": "g-ann", "GoogleName": "Ann G"}, "code-ann-2": "g-ann",
                         "code-bo": "g-bo"})";
        }
        StartServer();
        PlayFabAuthService::ResetForTests();
        PlayFabClient::Instance().Configure({kTitleId, BaseUrl(), 2, 4});
        alerts = std::make_shared<LocalNativeAlerts>();
        Services::SetNativeAlerts(alerts);
        games = std::make_shared<ScriptedGameServices>();
        Services::SetGameServices(games);
        PlayFabManager::PushToken.clear();
        AppHarness::SetUp();
        RecordAnalytics();
    }
    void TearDown() override {
        AppHarness::TearDown();
        PlayFabClient::Instance().Reset();
        PlayFabAuthService::ResetForTests();
        PlayFabManager::PushToken.clear();
        Services::ResetAll();
        StopServer();
        if (HasFailure()) {
            std::cerr << "---- server log\n" << server::testing::ReadFile(serverDir + "/server.log") << "---- events\n";
            for (const auto& e : events) std::cerr << e << "\n";
        }
        std::error_code ec;
        std::filesystem::remove_all(serverDir, ec);
    }

    // ---- the server ----
    // A port nothing listens on: bound and closed at once (never left listening, or the
    // kernel would share the server's connections with it).
    static int FreePort() {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        socklen_t len = sizeof addr;
        int p = 0;
        if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
            getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
            p = ntohs(addr.sin_port);
        }
        close(fd);
        return p;
    }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port); }
    void StartServer() {
        server = std::make_unique<server::testing::ChildProcess>(
            std::vector<std::string>{TESSERA_SERVER_BINARY, "--db", serverDir + "/server.db", "--title",
                                     TESSERA_SERVER_TITLE, "--port", std::to_string(port), "--rate-address", "0",
                                     "--google-test-codes", serverDir + "/google-codes.json"},
            serverDir + "/server.log", std::vector<std::string>{std::string("TESSERA_SECRET_KEY=") + kSecret});
        ASSERT_TRUE(server::testing::WaitForPort(port)) << server::testing::ReadFile(serverDir + "/server.log");
    }
    void StopServer() {
        if (!server) return;
        server->Signal(SIGTERM);
        server->Wait();
        server.reset();
    }

    // One call of the server's API from the test itself; the envelope's data (null on error).
    nlohmann::json Api(const std::string& path, const nlohmann::json& body, const std::string& ticket = "") {
        httplib::Client c("127.0.0.1", port);
        httplib::Headers h;
        if (!ticket.empty()) h.emplace("X-Authorization", ticket);
        if (path.rfind("/Server/", 0) == 0) h.emplace("X-SecretKey", kSecret);
        auto r = c.Post(path, h, body.dump(), "application/json");
        if (!r || r->status != 200) return nullptr;
        return nlohmann::json::parse(r->body, nullptr, false)["data"];
    }
    // Players "Player 000" ... with the score score(i) on all six leaderboards.
    void Seed(int count, const std::function<int(int)>& score) {
        for (int i = 0; i < count; ++i) {
            auto login = Api("/Client/LoginWithCustomID",
                             {{"TitleId", kTitleId}, {"CustomId", "seed-" + std::to_string(i)}, {"CreateAccount", true}});
            ASSERT_TRUE(login.is_object());
            const std::string ticket = login["SessionTicket"];
            char name[32];
            std::snprintf(name, sizeof name, "Player %03d", i);
            Api("/Client/UpdateUserTitleDisplayName", {{"DisplayName", name}}, ticket);
            nlohmann::json stats = nlohmann::json::array();
            for (const char* s : {"Match3_DAILY", "Match3_WEEKLY", "Match3_ALL_TIME", "MatchLine_DAILY", "MatchLine_WEEKLY",
                                  "MatchLine_ALL_TIME"}) {
                stats.push_back({{"StatisticName", s}, {"Value", score(i)}});
            }
            Api("/Client/UpdatePlayerStatistics", {{"Statistics", stats}}, ticket);
        }
    }
    // The player's statistics on the server (absent ones are missing from the map).
    std::map<std::string, int> ServerStats(const std::string& playFabId) {
        std::map<std::string, int> out;
        auto data = Api("/Server/GetPlayerStatistics", {{"PlayFabId", playFabId}});
        if (!data.is_object() || !data["Statistics"].is_array()) return out;
        for (const auto& s : data["Statistics"]) out[s["StatisticName"].get<std::string>()] = s["Value"].get<int>();
        return out;
    }
    void ServerSetStat(const std::string& playFabId, const std::string& name, int value) {
        auto data = Api("/Server/UpdatePlayerStatistics",
                        {{"PlayFabId", playFabId}, {"Statistics", {{{"StatisticName", name}, {"Value", value}}}}});
        ASSERT_FALSE(data.is_null()) << "Server API refused " << name;
    }

    // ---- the game ----
    PlayFabManager* Online() const { return PlayFabManager::Instance(); }
    // Steps frames until `done` (false after maxFrames). The headless host lets each backend
    // answer arrive before the next frame.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            host->Step();
        }
        return done();
    }
    bool OnScreen(SCREENS id) const {
        ScreenManager* sm = ScreenManager::Instance();
        auto current = sm ? sm->CurrentScreenDataObject() : std::nullopt;
        return current && current->sCREEN == id;
    }
    // Past the consent screen (first run) to the main menu, signed in.
    void ToMainMenu() {
        ASSERT_TRUE(StepUntil([this] { return OnScreen(SCREENS::CONSENT) || OnScreen(SCREENS::MAINMENU) || OnScreen(SCREENS::LOADING); }));
        if (OnScreen(SCREENS::CONSENT)) RunScript("tap AcceptButton\n");
        ASSERT_TRUE(StepUntil([this] { return OnScreen(SCREENS::MAINMENU); })) << "main menu never shown";
    }
    void ToMainMenuSignedIn() {
        ToMainMenu();
        ASSERT_TRUE(StepUntil([this] { return Online() && Online()->IsLoggedIn(); })) << "never signed in";
        Settle();
    }
    // Lets the answers of what has been asked arrive and be handled.
    void Settle(int frames = 30) { Frames(frames); }

    int Count(const std::string& event) const {
        int n = 0;
        for (const auto& e : events) n += e.rfind(event, 0) == 0 && (e.size() == event.size() || e[event.size()] == ' ');
        return n;
    }
    void RecordAnalytics() {
        recorder.emplace(
            [this](const std::string& e, const testing::LoggedParams& p) {
                std::string line = e;
                for (const auto& [k, v] : p) line += " " + k + "=" + v;
                events.push_back(line);
            },
            true);
    }
    void RestartApp() {
        Restart();
        events.clear();
        RecordAnalytics();
    }

    std::string serverDir;
    int port = 0;
    std::unique_ptr<server::testing::ChildProcess> server;
    std::shared_ptr<LocalNativeAlerts> alerts;
    std::shared_ptr<ScriptedGameServices> games;
    std::vector<std::string> events;
    std::optional<testing::AnalyticsRecorder> recorder;
};

}  // namespace tessera::testing
