// The backend's operations: turns one HTTP request (path, body, credentials, peer address)
// into one answer in the wire envelope. Knows nothing of HTTP libraries or of the storage
// engine behind Store.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "server/api_error.h"
#include "server/clock.h"
#include "server/google_verifier.h"
#include "server/rate_limiter.h"
#include "server/requests.h"
#include "server/store.h"
#include "server/title.h"

namespace tessera::server {

struct ServiceOptions {
    std::string secretKey;  // empty: the Server API refuses every call
    int64_t requestsPerMinutePerSession = 300;
    int64_t requestsPerMinutePerAddress = 3000;  // 0 turns a limit off
};

struct Answer {
    int status = 200;
    std::string body;
    std::string player;  // who asked, when known; for the request log
    int retryAfterSeconds = 0;
};

struct Request {
    std::string path;  // "/Client/LoginWithCustomID"
    std::string body;
    std::string authorization;  // X-Authorization
    std::string secretKey;      // X-SecretKey
    std::string remoteAddress;
};

class Service {
public:
    Service(Store& store, const Title& title, const Clock& clock, GoogleVerifier& google, ServiceOptions options);

    Answer Handle(const Request& request);

private:
    using Result = std::variant<nlohmann::json, ApiError>;
    struct Caller {
        std::string player;
    };

    Result Dispatch(const std::string& op, bool server, const nlohmann::json& body, const Caller& caller);
    Result Login(const nlohmann::json& body, LoginKind kind);
    Result LinkGoogle(const nlohmann::json& body, const Caller& caller);
    Result UpdateDisplayName(const nlohmann::json& body, const Caller& caller);
    Result UpdateStatistics(const nlohmann::json& body, const Caller& caller, bool server);
    Result GetStatistics(const nlohmann::json& body, const Caller& caller, bool server);
    Result GetLeaderboard(const nlohmann::json& body, bool around, const Caller& caller);
    Result RegisterPush(const nlohmann::json& body, const Caller& caller);
    Result WritePlayerEvents(const nlohmann::json& body, const Caller& caller);

    nlohmann::json InfoPayload(const InfoRequest& info, const Account& account);
    nlohmann::json StatisticsJson(const std::string& player, const std::vector<std::string>& names,
                                  const std::vector<std::pair<std::string, int64_t>>& nameVersions);
    nlohmann::json EntryJson(const BoardEntry& e) const;

    Store& store_;
    const Title& title_;
    const Clock& clock_;
    GoogleVerifier& google_;
    ServiceOptions options_;
    RateLimiter limiter_;
};

}  // namespace tessera::server
