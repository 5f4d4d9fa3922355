/*
 * Turns an ErrorCode into the JSON body a client receives. ApiError::ToJson gets the HTTP status
 * from HttpStatusFor, then the words for that status and the name of the code from the two other
 * tables. A new code therefore needs a name here, and a status case if 400 does not suit it.
 * SuccessEnvelope builds the matching body for answers that worked.
 */
#include "server/api_error.h"

namespace tessera::server {

// There is no default case, so a compiler that checks enum switches can warn when a new code has
// no name. The return after the switch serves only values outside the enum.
const char* ErrorName(ErrorCode code) {
    switch (code) {
        case ErrorCode::InvalidParams: return "InvalidParams";
        case ErrorCode::AccountNotFound: return "AccountNotFound";
        case ErrorCode::InvalidTitleId: return "InvalidTitleId";
        case ErrorCode::AccountAlreadyLinked: return "AccountAlreadyLinked";
        case ErrorCode::LinkedAccountAlreadyClaimed: return "LinkedAccountAlreadyClaimed";
        case ErrorCode::InvalidGoogleToken: return "InvalidGoogleToken";
        case ErrorCode::NameNotAvailable: return "NameNotAvailable";
        case ErrorCode::BodyTooLarge: return "BodyTooLarge";
        case ErrorCode::InvalidRequest: return "InvalidRequest";
        case ErrorCode::NotAuthenticated: return "NotAuthenticated";
        case ErrorCode::InternalServerError: return "InternalServerError";
        case ErrorCode::InvalidAPIEndpoint: return "InvalidAPIEndpoint";
        case ErrorCode::NotAuthorizedByTitle: return "NotAuthorizedByTitle";
        case ErrorCode::StatisticNotFound: return "StatisticNotFound";
        case ErrorCode::StatisticVersionClosedForWrites: return "StatisticVersionClosedForWrites";
        case ErrorCode::StatisticVersionInvalid: return "StatisticVersionInvalid";
        case ErrorCode::APIClientRequestRateLimitExceeded: return "APIClientRequestRateLimitExceeded";
    }
    return "InternalServerError";
}

int HttpStatusFor(ErrorCode code) {
    switch (code) {
        case ErrorCode::NotAuthenticated: return 401;
        case ErrorCode::InvalidAPIEndpoint: return 404;
        case ErrorCode::BodyTooLarge: return 413;
        case ErrorCode::APIClientRequestRateLimitExceeded: return 429;
        case ErrorCode::InternalServerError: return 500;
        // Codes without a case are the caller's error: AccountNotFound, for one, answers 400 and
        // not 404.
        default: return 400;
    }
}

// Each status that HttpStatusFor returns needs a case here, or the body would say BadRequest
// beside another number.
const char* HttpStatusText(int status) {
    switch (status) {
        case 200: return "OK";
        case 400: return "BadRequest";
        case 401: return "Unauthorized";
        case 404: return "NotFound";
        case 413: return "RequestEntityTooLarge";
        case 429: return "TooManyRequests";
        case 500: return "InternalServerError";
        default: return "BadRequest";
    }
}

nlohmann::json ApiError::ToJson() const {
    const int status = HttpStatus();
    // "code" is the HTTP status and "errorCode" the enum's number: NotAuthenticated gives 401,
    // "Unauthorized" and 1074.
    nlohmann::json j = {{"code", status},
                        {"status", HttpStatusText(status)},
                        {"error", ErrorName(code)},
                        {"errorCode", static_cast<int>(code)},
                        {"errorMessage", message}};
    // The two optional members are left out when unset, so a reader must not count on them.
    if (!details.empty()) j["errorDetails"] = details;
    if (retryAfterSeconds > 0) j["retryAfterSeconds"] = retryAfterSeconds;
    return j;
}

nlohmann::json SuccessEnvelope(nlohmann::json data) {
    // Each inner pair starts with a string, which makes the JSON library build an object and not
    // an array.
    return {{"code", 200}, {"status", "OK"}, {"data", std::move(data)}};
}

}  // namespace tessera::server
