/*
 * Loads a whole code-to-account map from a JSON file and then answers sign-in checks from memory.
 * FromFile returns a verifier only if each entry is usable; otherwise it returns nothing and fills
 * error.
 */
#include "server/google_verifier.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace tessera::server {

std::optional<MappedGoogleVerifier> MappedGoogleVerifier::FromFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    // With exceptions turned off, bad JSON comes back as a discarded value, tested next.
    const auto j = nlohmann::json::parse(ss.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = path + " is not a JSON object of code -> Google account";
        return std::nullopt;
    }
    std::map<std::string, GoogleAccount> codes;
    for (const auto& [code, v] : j.items()) {
        GoogleAccount a;
        if (v.is_string()) a.id = v.get<std::string>();
        else if (v.is_object() && v.contains("GoogleId") && v["GoogleId"].is_string()) {
            a.id = v["GoogleId"].get<std::string>();
            if (v.contains("GoogleName") && v["GoogleName"].is_string()) a.name = v["GoogleName"].get<std::string>();
        }
        // An entry of another shape leaves the id empty and ends here, refusing the whole file. A
        // missing GoogleName is accepted.
        if (a.id.empty() || code.empty()) {
            error = path + ": the code " + code + " has no Google account id";
            return std::nullopt;
        }
        codes[code] = a;
    }
    return MappedGoogleVerifier(std::move(codes));
}

std::optional<GoogleAccount> MappedGoogleVerifier::Verify(const std::string& serverAuthCode) {
    auto it = codes_.find(serverAuthCode);
    // The code must match exactly. A lookup does not use it up, so the same code succeeds again.
    if (it == codes_.end()) return std::nullopt;
    return it->second;
}

}  // namespace tessera::server
