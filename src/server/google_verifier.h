// Checks a Google server auth code and names the Google account it belongs to. There is no
// Google service here: the shipped verifier refuses every code, and a mapping file (code ->
// account) stands in for Google where tests and local play need sign-in to succeed.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace tessera::server {

struct GoogleAccount {
    std::string id;
    std::string name;
};

class GoogleVerifier {
public:
    virtual ~GoogleVerifier() = default;
    virtual std::optional<GoogleAccount> Verify(const std::string& serverAuthCode) = 0;
};

class RefusingGoogleVerifier final : public GoogleVerifier {
public:
    std::optional<GoogleAccount> Verify(const std::string&) override { return std::nullopt; }
};

// File: {"code": "google-account-id", "other-code": {"GoogleId": "...", "GoogleName": "..."}}
class MappedGoogleVerifier final : public GoogleVerifier {
public:
    static std::optional<MappedGoogleVerifier> FromFile(const std::string& path, std::string& error);
    explicit MappedGoogleVerifier(std::map<std::string, GoogleAccount> codes) : codes_(std::move(codes)) {}
    std::optional<GoogleAccount> Verify(const std::string& serverAuthCode) override;

private:
    std::map<std::string, GoogleAccount> codes_;
};

}  // namespace tessera::server
