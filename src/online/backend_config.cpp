/*
 * Works out the backend address and title id from the asset and the caller's arguments, then
 * checks the result. Arguments win over the asset, and a bad address or a bad title id clears both
 * values together.
 */
#include "online/backend_config.h"

#include <nlohmann/json.hpp>

#include "platform/assets.h"
#include "platform/log.h"

namespace tessera {

bool IsAcceptableBackendUrl(const std::string& url) {
    size_t hostStart = 0;
    if (url.rfind("http://", 0) == 0) hostStart = 7;
    else if (url.rfind("https://", 0) == 0) hostStart = 8;
    else return false;
    if (url.size() <= hostStart || url[hostStart] == '/' || url[hostStart] == ':') return false;
    for (char c : url) {
        // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there
        // and count as a control character.
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
    }
    return true;
}

BackendSettings LoadBackendSettings(const std::string& backendUrl, const std::string& titleId) {
    BackendSettings settings;
    std::string text;
    if (Assets::ReadText("Configs/Backend", text)) {
        // Exceptions are off, so malformed text gives a discarded value, which is not an object
        // and ends in the log line below.
        nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
        if (j.is_object()) {
            if (auto it = j.find("TitleId"); it != j.end() && it->is_string()) settings.titleId = it->get<std::string>();
            if (auto it = j.find("BaseUrl"); it != j.end() && it->is_string()) settings.baseUrl = it->get<std::string>();
            if (auto it = j.find("ConnectTimeoutSeconds"); it != j.end() && it->is_number() && it->get<double>() > 0) {
                settings.connectTimeoutSeconds = it->get<double>();
            }
            if (auto it = j.find("ReadTimeoutSeconds"); it != j.end() && it->is_number() && it->get<double>() > 0) {
                settings.readTimeoutSeconds = it->get<double>();
            }
        } else {
            TLOG_ERROR("Configs/Backend is not a JSON object; playing offline");
        }
    }
    // Applied before the checks, so that arguments are tested like the asset's values; an empty
    // argument overrides nothing.
    if (!backendUrl.empty()) settings.baseUrl = backendUrl;
    if (!titleId.empty()) settings.titleId = titleId;
    if (!settings.baseUrl.empty() && !IsAcceptableBackendUrl(settings.baseUrl)) {
        TLOG_ERROR("backend address '" << settings.baseUrl << "' is not an http:// or https:// address; playing offline");
        settings.baseUrl.clear();
        settings.titleId.clear();
    }
    for (char c : settings.titleId) {
        const bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!ok) {
            TLOG_ERROR("title id '" << settings.titleId << "' is not letters and digits; playing offline");
            settings.titleId.clear();
            settings.baseUrl.clear();
            break;
        }
    }
    return settings;
}

}  // namespace tessera
