// Request bodies: size and nesting limits, then one typed record per operation. Everything a
// client sends passes through here before it reaches the store, so a wrong type, a missing
// field or an oversized value is refused with a field-by-field message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/api_error.h"

namespace tessera::server {

inline constexpr size_t kMaxBodyBytes = 64 * 1024;
inline constexpr int kMaxJsonDepth = 16;
inline constexpr size_t kMaxIdLength = 100;
inline constexpr size_t kMaxTokenLength = 4096;
inline constexpr size_t kMaxStatisticsPerRequest = 50;
inline constexpr size_t kMaxEventsPerRequest = 100;
inline constexpr size_t kMaxEventNameLength = 64;
inline constexpr size_t kMaxEventBodyBytes = 4096;

// Parses a request body into a JSON object. An empty body reads as {}.
std::optional<ApiError> ParseBody(std::string_view body, nlohmann::json& out);

struct ProfileConstraints {
    bool showDisplayName = false;
    bool showCreated = false;
    bool showLastLogin = false;
};

struct InfoRequest {
    bool getUserAccountInfo = false;
    bool getPlayerProfile = false;
    ProfileConstraints profileConstraints;
    bool getPlayerStatistics = false;
    std::vector<std::string> playerStatisticNames;
};

enum class LoginKind { AndroidDevice, Custom, Google };

struct LoginRequest {
    LoginKind kind = LoginKind::Custom;
    std::string titleId;
    std::string id;  // device id, custom id, or the Google server auth code
    bool createAccount = false;
    std::optional<InfoRequest> info;
    std::string androidDevice;  // device model, kept for the account
    std::string os;
};

struct LinkGoogleRequest {
    std::string serverAuthCode;
    bool forceLink = false;
};

struct DisplayNameRequest {
    std::string displayName;
};

struct StatisticUpdate {
    std::string name;
    int64_t value = 0;
    std::optional<int64_t> version;
};

struct UpdateStatisticsRequest {
    std::string playFabId;  // Server API only
    bool forceUpdate = false;
    std::vector<StatisticUpdate> statistics;
};

struct GetStatisticsRequest {
    std::string playFabId;  // Server API only
    std::vector<std::string> names;
    std::vector<std::pair<std::string, int64_t>> nameVersions;
};

struct LeaderboardRequest {
    std::string statisticName;
    int64_t startPosition = 0;
    int64_t maxResultsCount = 10;
    std::string playFabId;  // around a player other than the caller
    std::optional<int64_t> version;
};

struct PushRegistrationRequest {
    std::string deviceToken;
    bool sendConfirmation = false;
    std::string confirmationMessage;
};

struct PlayerEventWrite {
    std::string name;
    std::string body;          // the Body object as compact JSON ("{}" when absent)
    std::optional<int64_t> timestampMs;  // absent: when it arrived
    std::string originalId;    // the client's id; a repeat of one is stored once ("" : none)
};

struct WritePlayerEventsRequest {
    std::vector<PlayerEventWrite> events;
};

std::optional<ApiError> DecodeLogin(const nlohmann::json& j, LoginKind kind, LoginRequest& out);
std::optional<ApiError> DecodeLinkGoogle(const nlohmann::json& j, LinkGoogleRequest& out);
std::optional<ApiError> DecodeDisplayName(const nlohmann::json& j, DisplayNameRequest& out);
std::optional<ApiError> DecodeUpdateStatistics(const nlohmann::json& j, bool server,
                                               UpdateStatisticsRequest& out);
std::optional<ApiError> DecodeGetStatistics(const nlohmann::json& j, bool server,
                                            GetStatisticsRequest& out);
std::optional<ApiError> DecodeGetLeaderboard(const nlohmann::json& j, LeaderboardRequest& out);
std::optional<ApiError> DecodeGetLeaderboardAround(const nlohmann::json& j, LeaderboardRequest& out);
std::optional<ApiError> DecodePushRegistration(const nlohmann::json& j, PushRegistrationRequest& out);
// 1 to kMaxEventsPerRequest events, each with a name of letters, digits and underscores, an
// optional Body object of at most kMaxEventBodyBytes, an optional UTC Timestamp and an optional
// OriginalId of letters, digits, '-' and '_'. One bad event refuses the whole request.
std::optional<ApiError> DecodeWritePlayerEvents(const nlohmann::json& j, WritePlayerEventsRequest& out);

// A display name the title accepts: 3 to 25 characters of valid UTF-8, no control characters.
bool ValidDisplayName(std::string_view name, std::string& why);

}  // namespace tessera::server
