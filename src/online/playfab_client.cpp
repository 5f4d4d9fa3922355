/*
 * Sends backend operations as JSON POSTs and brings each answer back to the main thread. The
 * operation methods build a body and go through CallFor when they want a typed result, or directly
 * through Call when success alone matters. Call checks configuration and ticket, sends the
 * request, and has ReadEnvelope split the answer into data or a PlayFabError. The settings, ticket
 * and reachability flag are shared by all operations, and generation_ ties each request to the
 * configuration it was sent under.
 */
#include "online/playfab_client.h"

#include "platform/log.h"
#include "platform/main_thread.h"
#include "platform/services/services.h"

namespace tessera {

using nlohmann::json;

PlayFabClient& PlayFabClient::Instance() {
    static PlayFabClient client;
    return client;
}

// Trailing slashes are cut from the address because Call appends "/Client/" itself; a base ending
// in "//" would otherwise give three slashes in a row.
void PlayFabClient::Configure(BackendSettings settings) {
    while (!settings.baseUrl.empty() && settings.baseUrl.back() == '/') settings.baseUrl.pop_back();
    settings_ = std::move(settings);
    // A ticket belongs to the backend that issued it, so changing the settings signs the client
    // out.
    sessionTicket_.clear();
    backendReachable_ = true;
    // The client holds the sole strong reference, so replacing it expires the weak pointers kept
    // by earlier requests, and their callbacks are then skipped.
    generation_ = std::make_shared<int>(0);
}

// Default settings have neither title id nor address, so IsConfigured() turns false and later
// calls fail with a connection error.
void PlayFabClient::Reset() { Configure({}); }

std::string PlayFabClient::BaseUrl() const {
    // An explicit address wins over the one derived from the title id. The empty string returned
    // at the end is what IsConfigured() tests for.
    if (!settings_.baseUrl.empty()) return settings_.baseUrl;
    if (!settings_.titleId.empty()) return "https://" + settings_.titleId + ".playfabapi.com";
    return {};
}

// Returns true only when data was filled. On false, error describes the failure and data is left
// as it was.
bool PlayFabClient::ReadEnvelope(int httpStatus, const std::string& body, json& data, PlayFabError& error) {
    error = {};
    error.HttpCode = httpStatus;
    // With exceptions switched off, bad input yields a discarded value, which the next check
    // catches. This check comes before the status is looked at, so an HTML page sent with a 502 is
    // reported as JsonParseError with HttpCode 502.
    json envelope = json::parse(body, nullptr, false);
    if (envelope.is_discarded() || !envelope.is_object()) {
        error.Error = "JsonParseError";
        error.ErrorCode = PlayFabError::kJsonParseError;
        error.ErrorMessage = "the backend's answer is not JSON";
        return false;
    }
    // A missing key or a value of another type reads as an empty string, because
    // get<std::string>() would throw on a non-string.
    auto str = [&envelope](const char* key) {
        auto it = envelope.find(key);
        return it != envelope.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    error.HttpStatus = str("status");
    // Success is decided by the HTTP status, not by the envelope's own code. A 200 must also carry
    // a data object, even for operations whose callers ignore it.
    if (httpStatus == 200) {
        auto it = envelope.find("data");
        if (it != envelope.end() && it->is_object()) {
            data = *it;
            return true;
        }
        error.Error = "JsonParseError";
        error.ErrorCode = PlayFabError::kJsonParseError;
        error.ErrorMessage = "the backend's answer has no data";
        return false;
    }
    error.Error = str("error");
    auto code = envelope.find("errorCode");
    if (code != envelope.end() && code->is_number_integer()) error.ErrorCode = code->get<int>();
    error.ErrorMessage = str("errorMessage");
    // An error object with neither a name nor a code still needs something to report: a 503 with
    // the body {} becomes ServiceUnavailable, "HTTP 503".
    if (error.Error.empty() && error.ErrorCode == 0) {
        error.Error = "ServiceUnavailable";
        error.ErrorMessage = "HTTP " + std::to_string(httpStatus);
    }
    return false;
}

// One of the two callbacks runs, and it runs once, unless Configure or Reset happens first; then
// neither does. Both may be null.
void PlayFabClient::Call(const std::string& operation, json body, bool signedIn,
                         std::function<void(const json&)> onSuccess, ErrorCallback onError) {
    // Weak, so that a pending request does not keep its generation alive; holding the shared
    // pointer here would defeat the check below.
    std::weak_ptr<int> alive = generation_;
    // Failures found before sending are posted too, so callers can rely on their callback not
    // running inside Call, whatever the outcome.
    auto fail = [alive, onError](PlayFabError e) {
        MainThread::Post([alive, onError, e = std::move(e)] {
            if (alive.expired()) return;
            if (onError) onError(e);
        });
    };
    if (!IsConfigured()) {
        PlayFabError e;
        e.Error = "ConnectionError";
        e.ErrorCode = PlayFabError::kConnectionError;
        e.ErrorMessage = "no backend is configured";
        fail(std::move(e));
        return;
    }
    // The error is marked by its name alone and sets no ErrorCode. PlayFabManager compares this
    // exact string to recognise a lost session, so the two must stay in step.
    if (signedIn && sessionTicket_.empty()) {
        PlayFabError e;
        e.Error = "NotAuthenticated";
        e.ErrorMessage = "not signed in";
        fail(std::move(e));
        return;
    }
    HttpRequest request;
    request.baseUrl = BaseUrl();
    TLOG_DEBUG("backend call " << request.baseUrl << "/Client/" << operation);
    request.path = "/Client/" + operation;
    request.body = body.dump();
    request.headers.emplace_back("X-PlayFabSDK", std::string("TesseraDesktop-") + TESSERA_VERSION);
    if (signedIn) request.headers.emplace_back("X-Authorization", sessionTicket_);
    request.connectTimeoutSeconds = settings_.connectTimeoutSeconds;
    request.readTimeoutSeconds = settings_.readTimeoutSeconds;
    Services::Http().Post(std::move(request), [alive, operation, onSuccess, onError](HttpResponse response) {
        // The generation is tested inside the posted task, not when the transport answers, so a
        // Configure that happens between the two still drops the answer.
        MainThread::Post([alive, operation, onSuccess, onError, response = std::move(response)] {
            if (alive.expired()) return;
            PlayFabError error;
            json data;
            // An error status also counts as reachable, since something answered. The flag is set
            // after the generation check, so an old request cannot change it for new settings, and
            // the early failures above leave it alone.
            Instance().backendReachable_ = response.Answered();
            if (!response.Answered()) {
                error.Error = "ConnectionError";
                error.ErrorCode = PlayFabError::kConnectionError;
                error.ErrorMessage = response.transportError.empty() ? "no answer" : response.transportError;
            } else if (ReadEnvelope(response.status, response.body, data, error)) {
                if (onSuccess) onSuccess(data);
                return;
            }
            TLOG_DEBUG("backend " << operation << " failed: " << error.GenerateErrorReport());
            if (onError) onError(error);
        });
    });
}

// Adds conversion to T on top of Call. onError is handed over twice, once for a failed call and
// once for data that does not convert; a single request can take just one of these paths.
template <typename T>
void PlayFabClient::CallFor(const std::string& operation, json body, bool signedIn, ResultCallback<T> onSuccess,
                            ErrorCallback onError) {
    Call(operation, std::move(body), signedIn,
         [operation, onSuccess, onError](const json& data) {
             T result;
             std::string why;
             if (!FromJson(data, result, why)) {
                 PlayFabError e;
                 // The HTTP exchange itself succeeded, so the error keeps status 200 while its
                 // name and code say that the content was unusable.
                 e.HttpCode = 200;
                 e.Error = "JsonParseError";
                 e.ErrorCode = PlayFabError::kJsonParseError;
                 e.ErrorMessage = why;
                 TLOG_ERROR("backend " << operation << ": " << why);
                 if (onError) onError(e);
                 return;
             }
             if (onSuccess) onSuccess(result);
         },
         onError);
}

void PlayFabClient::LoginWithAndroidDeviceID(const std::string& androidDevice, const std::string& os,
                                             const std::string& androidDeviceId,
                                             const GetPlayerCombinedInfoRequestParams& info,
                                             ResultCallback<LoginResult> onSuccess, ErrorCallback onError) {
    json body = {{"TitleId", settings_.titleId},     {"AndroidDevice", androidDevice},
                 {"OS", os},                         {"AndroidDeviceId", androidDeviceId},
                 {"CreateAccount", true},            {"InfoRequestParameters", ToJson(info)}};
    // Sent with signedIn false, as no ticket exists yet. The ticket in the answer is not stored
    // here; PlayFabAuthService::SignedIn does that.
    CallFor<LoginResult>("LoginWithAndroidDeviceID", std::move(body), false, std::move(onSuccess), std::move(onError));
}

void PlayFabClient::LoginWithGoogleAccount(const std::string& serverAuthCode, const GetPlayerCombinedInfoRequestParams& info,
                                           ResultCallback<LoginResult> onSuccess, ErrorCallback onError) {
    json body = {{"TitleId", settings_.titleId},
                 {"ServerAuthCode", serverAuthCode},
                 {"CreateAccount", true},
                 {"InfoRequestParameters", ToJson(info)}};
    // Also goes out without a ticket, so it can replace the current session with another
    // account's. The old ticket stays in use until the answer is handled.
    CallFor<LoginResult>("LoginWithGoogleAccount", std::move(body), false, std::move(onSuccess), std::move(onError));
}

void PlayFabClient::LinkGoogleAccount(const std::string& serverAuthCode, bool forceLink, std::function<void()> onSuccess,
                                      ErrorCallback onError) {
    // The data is not needed, so plain Call is used and the lambda drops it. The link applies to
    // the account of the current ticket.
    Call("LinkGoogleAccount", {{"ServerAuthCode", serverAuthCode}, {"ForceLink", forceLink}}, true,
         [onSuccess](const json&) { if (onSuccess) onSuccess(); }, std::move(onError));
}

void PlayFabClient::UpdateUserTitleDisplayName(const std::string& displayName,
                                               ResultCallback<UpdateUserTitleDisplayNameResult> onSuccess,
                                               ErrorCallback onError) {
    CallFor<UpdateUserTitleDisplayNameResult>("UpdateUserTitleDisplayName", {{"DisplayName", displayName}}, true,
                                              std::move(onSuccess), std::move(onError));
}

void PlayFabClient::UpdatePlayerStatistics(const std::vector<StatisticUpdate>& statistics, std::function<void()> onSuccess,
                                           ErrorCallback onError) {
    Call("UpdatePlayerStatistics", {{"Statistics", ToJson(statistics)}}, true,
         [onSuccess](const json&) { if (onSuccess) onSuccess(); }, std::move(onError));
}

void PlayFabClient::GetLeaderboard(const std::string& statisticName, int maxResultsCount, int startPosition,
                                   ResultCallback<GetLeaderboardResult> onSuccess, ErrorCallback onError) {
    // startPosition counts from 0, so 0 asks for the top of the board.
    CallFor<GetLeaderboardResult>(
        "GetLeaderboard",
        {{"StatisticName", statisticName}, {"MaxResultsCount", maxResultsCount}, {"StartPosition", startPosition}}, true,
        std::move(onSuccess), std::move(onError));
}

void PlayFabClient::GetLeaderboardAroundPlayer(const std::string& statisticName, int maxResultsCount,
                                               ResultCallback<GetLeaderboardResult> onSuccess, ErrorCallback onError) {
    // No player id is sent; the session ticket tells the backend whose surroundings are meant.
    CallFor<GetLeaderboardResult>("GetLeaderboardAroundPlayer",
                                  {{"StatisticName", statisticName}, {"MaxResultsCount", maxResultsCount}}, true,
                                  std::move(onSuccess), std::move(onError));
}

void PlayFabClient::AndroidDevicePushNotificationRegistration(const std::string& deviceToken,
                                                              const std::string& confirmationMessage,
                                                              std::function<void()> onSuccess, ErrorCallback onError) {
    Call("AndroidDevicePushNotificationRegistration",
         {{"DeviceToken", deviceToken},
          {"SendPushNotificationConfirmation", true},
          {"ConfirmationMessage", confirmationMessage}},
         true, [onSuccess](const json&) { if (onSuccess) onSuccess(); }, std::move(onError));
}

}  // namespace tessera
