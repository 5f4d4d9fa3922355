// A backend on 127.0.0.1 for one test: the real HTTP server and service over a chosen store,
// with a clock the test sets and a Google stand-in that knows a few codes.
#pragma once

#include <httplib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "server/http_server.h"
#include "server/service.h"
#include "server/sqlite_store.h"
#include "server/title.h"
#include "store_factory.h"

namespace tessera::server::testing {

using nlohmann::json;

// Backend falls back to this when its options carry no secret key, and Server() sends this same
// constant. A test that sets its own secretKey therefore has to pass that key through Call()
// itself.
inline constexpr const char* kSecret = "test-title-secret";
// 2026-03-04 (a Wednesday) 12:00:00 UTC
inline constexpr int64_t kNoonWednesday = 1772625600000;

// Parses the shipped title file and returns it unchanged when no extra text is given. Otherwise
// extraStatistics must be the text of a JSON array, such as [{"StatisticName":"X"}]; its elements
// go after the shipped ones and the whole is parsed again, so they pass the same checks as a title
// file.
inline Title LoadTitle(const std::string& extraStatistics = "") {
    std::string error;
    auto t = Title::FromFile(TESSERA_SERVER_TITLE, error);
    if (!t) ADD_FAILURE() << error;
    if (extraStatistics.empty()) return *t;
    // The shipped statistics plus the test's own.
    std::ifstream in(TESSERA_SERVER_TITLE);
    json j = json::parse(in);
    for (auto& s : json::parse(extraStatistics)) j["Statistics"].push_back(s);
    auto extended = Title::FromJson(j.dump(), error);
    if (!extended) ADD_FAILURE() << error;
    return *extended;
}

struct Reply {
    int status = 0;
    json body;
    // Gives the "data" member, or a shared empty object when the body isn't an object or lacks it,
    // so callers can chain .value() on an error reply. The contains() check has to come first:
    // indexing a const json with an absent key is undefined.
    const json& data() const {
        static const json none = json::object();
        return body.is_object() && body.contains("data") ? body["data"] : none;
    }
    // Needs an object body, because value() throws on other JSON types, including the null body of
    // a default Reply. An object without "error" gives an empty string.
    std::string error() const { return body.value("error", std::string()); }
};

struct Player {
    std::string id;
    std::string ticket;
};

// Owns the whole stack, from the store up to a client. The constructor builds it bottom up and
// runs the server on its own thread, so a test's calls travel over a real socket while clock() and
// store() reach the same objects from the test's thread.
class Backend {
public:
    Backend(StoreKind kind, ServiceOptions options = {}, const std::string& extraStatistics = "")
        : clock_(kNoonWednesday), title_(LoadTitle(extraStatistics)),
          google_(std::map<std::string, GoogleAccount>{{"code-alice", {"g-alice", "Alice G"}},
                                                       {"code-alice-2", {"g-alice", "Alice G"}},
                                                       {"code-bob", {"g-bob", "Bob G"}}}) {
        store_ = MakeStore(kind);
        // options is this constructor's own copy, so the caller's object keeps its empty key.
        if (options.secretKey.empty()) options.secretKey = kSecret;
        service_ = std::make_unique<Service>(*store_, title_, clock_, google_, options);
        http_ = std::make_unique<HttpServer>(*service_, HttpOptions{"127.0.0.1", 0, 8, nullptr});
        // Binding comes before the thread starts for two reasons: the client below needs the port
        // that was really given, since 0 was asked for, and a throw here leaves no running thread
        // behind, whose destruction unjoined would end the process.
        if (!http_->Bind()) throw std::runtime_error("cannot bind a test port");
        thread_ = std::thread([this] { http_->Run(); });
        client_ = std::make_unique<httplib::Client>("127.0.0.1", http_->Port());
        client_->set_keep_alive(true);
        client_->set_tcp_nodelay(true);
    }
    ~Backend() {
        client_.reset();  // an idle keep-alive connection would hold the stop back
        // Stop() has to come before join(), which waits until Run() returns on that thread.
        http_->Stop();
        thread_.join();
    }

    // Sends the body text as it stands, so a test can also post malformed JSON. An empty ticket or
    // secret leaves its header out altogether. Without an answer the test is marked failed and the
    // reply keeps status 0 and a null body.
    Reply Call(const std::string& path, const std::string& body, const std::string& ticket = "",
               const std::string& secret = "") {
        httplib::Headers headers;
        if (!ticket.empty()) headers.emplace("X-Authorization", ticket);
        if (!secret.empty()) headers.emplace("X-SecretKey", secret);
        auto res = client_->Post(path.c_str(), headers, body, "application/json");
        Reply r;
        if (!res) {
            ADD_FAILURE() << "no answer for " << path;
            return r;
        }
        r.status = res->status;
        // With exceptions turned off, a body that isn't JSON becomes a discarded value, and the
        // check below reports the raw text.
        r.body = json::parse(res->body, nullptr, false);
        EXPECT_FALSE(r.body.is_discarded()) << res->body;
        return r;
    }
    Reply Call(const std::string& path, const json& body, const std::string& ticket = "") {
        return Call(path, body.dump(), ticket);
    }
    Reply Server(const std::string& op, const json& body) {
        return Call("/Server/" + op, body.dump(), "", kSecret);
    }

    // A null info leaves InfoRequestParameters out of the request instead of sending it as null.
    Reply LoginCustom(const std::string& customId, bool create = true, json info = nullptr) {
        json body = {{"TitleId", title_.TitleId()}, {"CustomId", customId}, {"CreateAccount", create}};
        if (!info.is_null()) body["InfoRequestParameters"] = info;
        return Call("/Client/LoginWithCustomID", body);
    }
    // Signs in with the custom id, then sets the display name if one is given. The checks don't
    // stop the test: after a failed login the player has an empty id and ticket, and later calls
    // send no X-Authorization header.
    Player NewPlayer(const std::string& customId, const std::string& name = "") {
        auto r = LoginCustom(customId);
        EXPECT_EQ(r.status, 200) << r.body.dump();
        Player p{r.data().value("PlayFabId", ""), r.data().value("SessionTicket", "")};
        if (!name.empty()) {
            auto n = Call("/Client/UpdateUserTitleDisplayName", json{{"DisplayName", name}}, p.ticket);
            EXPECT_EQ(n.status, 200) << n.body.dump();
        }
        return p;
    }
    // Posts one value as a list of one: Post(p, "D", 5) sends
    // {"Statistics":[{"StatisticName":"D","Value":5}]}.
    Reply Post(const Player& p, const std::string& stat, int64_t value) {
        return Call("/Client/UpdatePlayerStatistics",
                    json{{"Statistics", json::array({{{"StatisticName", stat}, {"Value", value}}})}}, p.ticket);
    }
    Reply Top(const Player& p, const std::string& stat, int count = 20, int start = 0) {
        return Call("/Client/GetLeaderboard",
                    json{{"StatisticName", stat}, {"StartPosition", start}, {"MaxResultsCount", count}}, p.ticket);
    }
    Reply Around(const Player& p, const std::string& stat, int count) {
        return Call("/Client/GetLeaderboardAroundPlayer", json{{"StatisticName", stat}, {"MaxResultsCount", count}},
                    p.ticket);
    }

    ManualClock& clock() { return clock_; }
    const Title& title() const { return title_; }
    Store& store() { return *store_; }
    int port() const { return http_->Port(); }

private:
    // Declaration order matters, as members are destroyed in reverse: http_ goes before the
    // service it was built on, and service_ before the store, verifier, title and clock that were
    // passed to it.
    ManualClock clock_;
    Title title_;
    MappedGoogleVerifier google_;
    std::unique_ptr<Store> store_;
    std::unique_ptr<Service> service_;
    std::unique_ptr<HttpServer> http_;
    std::thread thread_;
    std::unique_ptr<httplib::Client> client_;
};

}  // namespace tessera::server::testing
