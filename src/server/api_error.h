// Errors in the backend's wire form: an HTTP status, a readable name and a number, a message,
// and optional per-field details. The names and numbers are the ones clients already know.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tessera::server {

enum class ErrorCode {
    InvalidParams = 1000,
    AccountNotFound = 1001,
    InvalidTitleId = 1004,
    AccountAlreadyLinked = 1011,
    LinkedAccountAlreadyClaimed = 1012,
    InvalidGoogleToken = 1026,
    NameNotAvailable = 1058,
    BodyTooLarge = 1068,
    InvalidRequest = 1071,
    NotAuthenticated = 1074,
    InternalServerError = 1110,
    InvalidAPIEndpoint = 1131,
    NotAuthorizedByTitle = 1191,
    StatisticNotFound = 1195,
    StatisticVersionClosedForWrites = 1197,
    StatisticVersionInvalid = 1198,
    APIClientRequestRateLimitExceeded = 1199,
};

const char* ErrorName(ErrorCode code);
int HttpStatusFor(ErrorCode code);
const char* HttpStatusText(int status);

struct ApiError {
    ErrorCode code = ErrorCode::InvalidParams;
    std::string message;
    std::map<std::string, std::vector<std::string>> details;
    int retryAfterSeconds = 0;

    ApiError() = default;
    ApiError(ErrorCode c, std::string m) : code(c), message(std::move(m)) {}
    int HttpStatus() const { return HttpStatusFor(code); }
    nlohmann::json ToJson() const;
};

// {"code":200,"status":"OK","data":...}
nlohmann::json SuccessEnvelope(nlohmann::json data);

}  // namespace tessera::server
