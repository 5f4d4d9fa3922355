#pragma once
// PlayFabClient: the backend's HTTP API as the game calls it. Each operation is one POST of a
// JSON body to "<base>/Client/<Operation>"; the answer's envelope ({code, status, data} or
// {code, status, error, errorCode, errorMessage}) is read into the operation's result or a
// PlayFabError.
//
// Requests go through the platform's transport (Services::Http) and never block the caller;
// every answer and every error reaches the callback on the main thread (MainThread::Post),
// from a later frame, never from inside the call. A failure to connect, a time-out and an answer
// that is not the API's are errors like any other. After Configure or Reset, answers to
// earlier requests are dropped.
//
// Where the backend is: Configure with the title id and the base address; with a title id but
// no address the title's own PlayFab address is used; with neither every call fails at once
// (the game plays offline).
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "online/playfab_types.h"

namespace tessera {

struct BackendSettings {
    std::string titleId;
    std::string baseUrl;
    double connectTimeoutSeconds = 4;
    double readTimeoutSeconds = 6;
};

class PlayFabClient {
public:
    using ErrorCallback = std::function<void(const PlayFabError&)>;
    template <typename T>
    using ResultCallback = std::function<void(const T&)>;

    static PlayFabClient& Instance();

    void Configure(BackendSettings settings);
    // Unconfigured, no ticket, answers in flight dropped (tests).
    void Reset();
    const BackendSettings& Settings() const { return settings_; }
    bool IsConfigured() const { return !BaseUrl().empty(); }
    std::string BaseUrl() const;

    // The ticket sent with every call after a sign-in (the sign-in calls set it).
    const std::string& SessionTicket() const { return sessionTicket_; }
    void SetSessionTicket(std::string ticket) { sessionTicket_ = std::move(ticket); }

    // False once a call could not reach the backend at all (refused, timed out), true again after
    // any answer from it.
    bool BackendReachable() const { return backendReachable_; }

    // Sign-in.
    void LoginWithAndroidDeviceID(const std::string& androidDevice, const std::string& os,
                                  const std::string& androidDeviceId, const GetPlayerCombinedInfoRequestParams& info,
                                  ResultCallback<LoginResult> onSuccess, ErrorCallback onError);
    void LoginWithGoogleAccount(const std::string& serverAuthCode, const GetPlayerCombinedInfoRequestParams& info,
                                ResultCallback<LoginResult> onSuccess, ErrorCallback onError);
    void LinkGoogleAccount(const std::string& serverAuthCode, bool forceLink, std::function<void()> onSuccess,
                           ErrorCallback onError);
    void UpdateUserTitleDisplayName(const std::string& displayName,
                                    ResultCallback<UpdateUserTitleDisplayNameResult> onSuccess, ErrorCallback onError);

    // Statistics and leaderboards.
    void UpdatePlayerStatistics(const std::vector<StatisticUpdate>& statistics, std::function<void()> onSuccess,
                                ErrorCallback onError);
    void GetLeaderboard(const std::string& statisticName, int maxResultsCount, int startPosition,
                        ResultCallback<GetLeaderboardResult> onSuccess, ErrorCallback onError);
    void GetLeaderboardAroundPlayer(const std::string& statisticName, int maxResultsCount,
                                    ResultCallback<GetLeaderboardResult> onSuccess, ErrorCallback onError);
    void AndroidDevicePushNotificationRegistration(const std::string& deviceToken, const std::string& confirmationMessage,
                                                   std::function<void()> onSuccess, ErrorCallback onError);

    // Any operation: `data` of the envelope on success.
    void Call(const std::string& operation, nlohmann::json body, bool signedIn,
              std::function<void(const nlohmann::json& data)> onSuccess, ErrorCallback onError);

    // Reads an answer (HTTP status and body) into the envelope's data or an error.
    static bool ReadEnvelope(int httpStatus, const std::string& body, nlohmann::json& data, PlayFabError& error);

private:
    template <typename T>
    void CallFor(const std::string& operation, nlohmann::json body, bool signedIn, ResultCallback<T> onSuccess,
                 ErrorCallback onError);

    BackendSettings settings_;
    std::string sessionTicket_;
    bool backendReachable_ = true;
    // Replaced on Configure/Reset: answers of older requests see it gone and are dropped.
    std::shared_ptr<int> generation_ = std::make_shared<int>(0);
};

}  // namespace tessera
