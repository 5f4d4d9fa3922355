#pragma once
// The records of the backend's API that the game sends and reads, named as the API names them,
// with their JSON mapping. Only the fields the game uses are kept; everything else in an answer
// is ignored.
#include <chrono>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/enum_util.h"

namespace tessera {

// Why a call failed: the API's error envelope, or a failure before any answer arrived.
struct PlayFabError {
    int HttpCode = 0;          // 0 when no answer arrived
    std::string HttpStatus;
    std::string Error;         // the API's error name ("NameNotAvailable", ...)
    int ErrorCode = 0;         // the API's numeric error code
    std::string ErrorMessage;

    // Client-side failures (no API error): no answer at all, or an answer that is not the API's.
    static constexpr int kConnectionError = 2;
    static constexpr int kJsonParseError = 3;
    bool IsConnectionError() const { return ErrorCode == kConnectionError; }
    std::string GenerateErrorReport() const;
};

struct StatisticValue {
    std::string StatisticName;
    int32_t Value = 0;
    uint32_t Version = 0;
};

struct StatisticUpdate {
    std::string StatisticName;
    int32_t Value = 0;
};

struct UserAccountInfo {
    std::string PlayFabId;
    std::string TitleDisplayName;   // TitleInfo.DisplayName
    bool HasGoogleInfo = false;     // GoogleInfo present: a Google account is linked
    std::string GoogleId;
};

struct PlayerProfileModel {
    std::string PlayerId;
    std::string DisplayName;
};

struct GetPlayerCombinedInfoRequestParams {
    bool GetUserAccountInfo = false;
    bool GetPlayerProfile = false;
    bool ShowDisplayName = false;   // ProfileConstraints.ShowDisplayName
    bool GetPlayerStatistics = false;
    std::vector<std::string> PlayerStatisticNames;
};

struct GetPlayerCombinedInfoResultPayload {
    std::optional<UserAccountInfo> AccountInfo;
    std::optional<PlayerProfileModel> PlayerProfile;
    std::optional<std::vector<StatisticValue>> PlayerStatistics;
};

struct LoginResult {
    std::string PlayFabId;
    std::string SessionTicket;
    bool NewlyCreated = false;
    std::optional<GetPlayerCombinedInfoResultPayload> InfoResultPayload;
};

struct PlayerLeaderboardEntry {
    std::string PlayFabId;
    std::string DisplayName;
    int32_t Position = 0;  // 0-based
    int32_t StatValue = 0;
};

using UtcTime = std::chrono::system_clock::time_point;

struct GetLeaderboardResult {
    std::vector<PlayerLeaderboardEntry> Leaderboard;
    int32_t Version = 0;
    std::optional<UtcTime> NextReset;
};

struct UpdateUserTitleDisplayNameResult {
    std::string DisplayName;
};

// JSON of the requests.
nlohmann::json ToJson(const GetPlayerCombinedInfoRequestParams& p);
nlohmann::json ToJson(const std::vector<StatisticUpdate>& statistics);

// Reading the answers' data: false (with `error`) when a field the game needs is missing or of
// the wrong type; unknown fields are ignored.
bool FromJson(const nlohmann::json& data, LoginResult& out, std::string& error);
bool FromJson(const nlohmann::json& data, GetLeaderboardResult& out, std::string& error);
bool FromJson(const nlohmann::json& data, UpdateUserTitleDisplayNameResult& out, std::string& error);

// "2026-12-25T00:00:00Z" (fractions and a "+00:00" zone allowed) as a UTC time.
std::optional<UtcTime> ParseUtcTime(const std::string& text);

}  // namespace tessera
