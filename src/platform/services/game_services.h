#pragma once
// Game-services sign-in (the phone's games account): the game asks it to sign the local user
// in, then reads a one-time server auth code that the backend exchanges for the account, and
// the user's display name.
//
// A desktop has no such service: DesktopGameServices answers every sign-in with "not signed
// in", so players get the device sign-in only. Tests install a provider they script.
#include <functional>
#include <string>

namespace tessera {

class IGameServices {
public:
    virtual ~IGameServices() = default;
    // Ask for a server auth code with the next sign-in (forceRefresh: a new one each time) and
    // the OAuth scope given.
    virtual void Configure(bool requestServerAuthCode, bool forceRefresh, const std::string& scope) = 0;
    // Initialises the client and makes it the platform's social service.
    virtual void Activate() = 0;
    // Signs the local user in; `done(succeeded)` may run on any thread.
    virtual void Authenticate(std::function<void(bool succeeded)> done) = 0;
    virtual std::string GetServerAuthCode() = 0;
    virtual std::string GetUserDisplayName() = 0;
};

class DesktopGameServices : public IGameServices {
public:
    void Configure(bool, bool, const std::string&) override {}
    void Activate() override {}
    void Authenticate(std::function<void(bool)> done) override;
    std::string GetServerAuthCode() override { return {}; }
    std::string GetUserDisplayName() override { return {}; }
};

}  // namespace tessera
