#pragma once
// PlayFabAuthService: the backend's sign-in, link and display-name calls, with their outcomes
// raised as static events (PlayFabManager decides when to call them).
#include <string>

#include "online/playfab_enums.h"
#include "online/playfab_types.h"
#include "platform/event.h"

namespace tessera {

class PlayFabAuthService {
public:
    static constexpr const char* kAuthTypeKey = "PlayFabAuthType";

    static PlayFabAuthService& Instance();

    // From the last successful sign-in.
    inline static std::string PlayFabId;
    inline static std::string SessionTicket;

    // The game-services server auth code sent with the next Google sign-in or link.
    std::string AuthTicket;
    // Sent with every sign-in (PlayFabManager hands over its own).
    GetPlayerCombinedInfoRequestParams InfoRequestParams;

    inline static Event<const LoginResult&> OnLoginSuccess;
    inline static Event<const PlayFabError&> OnLoginPlayFabError;
    inline static Event<const PlayFabError&, AuthLinktypes> OnPlayFabErrorAccountLink;
    inline static Event<const UpdateUserTitleDisplayNameResult&> NameUpdateSuccess;
    inline static Event<> NameUpdateFailed;

    // The stored "PlayFabAuthType".
    static Authtypes AuthType();
    static void SetAuthType(Authtypes type);

    // Signs in by the stored type: Silent → device, Google → Google.
    void Authenticate();
    // Device sign-in. With a callback the result (or nothing, on error) goes to it instead of the
    // events.
    void SilentlyAuthenticate(std::function<void(const LoginResult*)> callback = nullptr);
    void AuthenticateGooglePlayGames();
    void LinkAccount(AuthLinktypes authLinktype, bool forceLink);
    void LinkAndAuthenticateGooglePlayGames(bool forceLink);
    void UpdateName(const std::string& userName);

    // Forgets the last sign-in (tests that boot the app again in one process).
    static void ResetForTests();

private:
    void SignedIn(const LoginResult& result);
};

}  // namespace tessera
