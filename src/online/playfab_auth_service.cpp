/*
 * Turns client calls into sign-in state and static events. Authenticate picks the device or Google
 * route from the type stored in Prefs. On success both routes pass through SignedIn before anyone
 * is told. AuthTicket and InfoRequestParams are read when a call is made, so they must be set
 * beforehand.
 */
#include "online/playfab_auth_service.h"

#include "online/playfab_client.h"
#include "platform/log.h"
#include "platform/services/services.h"
#include "platform/storage/prefs.h"

namespace tessera {

PlayFabAuthService& PlayFabAuthService::Instance() {
    static PlayFabAuthService service;
    return service;
}

// A key that was never written reads as 0, which is Authtypes::None.
Authtypes PlayFabAuthService::AuthType() { return static_cast<Authtypes>(Prefs::GetInt(kAuthTypeKey, 0)); }

void PlayFabAuthService::SetAuthType(Authtypes type) { Prefs::SetInt(kAuthTypeKey, static_cast<int>(type)); }

void PlayFabAuthService::ResetForTests() {
    PlayFabId.clear();
    SessionTicket.clear();
    Instance().AuthTicket.clear();
    Instance().InfoRequestParams = {};
}

// Types other than Silent and Google send no request and raise no event, so a caller waiting for
// an outcome would get none.
void PlayFabAuthService::Authenticate() {
    switch (AuthType()) {
        case Authtypes::Silent: SilentlyAuthenticate(); break;
        case Authtypes::Google: AuthenticateGooglePlayGames(); break;
        default: break;
    }
}

void PlayFabAuthService::SignedIn(const LoginResult& result) {
    PlayFabId = result.PlayFabId;
    SessionTicket = result.SessionTicket;
    // The client needs the ticket before the outcome is announced: handlers make signed-in calls
    // at once, and without a ticket these fail as NotAuthenticated.
    PlayFabClient::Instance().SetSessionTicket(result.SessionTicket);
}

void PlayFabAuthService::SilentlyAuthenticate(std::function<void(const LoginResult*)> callback) {
    IDeviceInfo& device = Services::DeviceInfo();
    PlayFabClient::Instance().LoginWithAndroidDeviceID(
        device.DeviceModel(), device.OperatingSystem(), device.DeviceId(), InfoRequestParams,
        [this, callback](const LoginResult& result) {
            SignedIn(result);
            if (callback) callback(&result);
            else OnLoginSuccess.Raise(result);
        },
        [callback](const PlayFabError& error) {
            if (callback) {
                TLOG_ERROR("device sign-in failed: " << error.GenerateErrorReport());
                callback(nullptr);
            } else {
                // The error goes either to the callback, as a null result, or to the event, so
                // PlayFabManager's handler does not react to a sign-in made with a callback.
                OnLoginPlayFabError.Raise(error);
            }
        });
}

void PlayFabAuthService::AuthenticateGooglePlayGames() {
    PlayFabClient::Instance().LoginWithGoogleAccount(
        AuthTicket, InfoRequestParams,
        [this](const LoginResult& result) {
            SignedIn(result);
            OnLoginSuccess.Raise(result);
        },
        [](const PlayFabError& error) { OnLoginPlayFabError.Raise(error); });
}

void PlayFabAuthService::LinkAccount(AuthLinktypes authLinktype, bool forceLink) {
    if (authLinktype == AuthLinktypes::Google) LinkAndAuthenticateGooglePlayGames(forceLink);
}

void PlayFabAuthService::LinkAndAuthenticateGooglePlayGames(bool forceLink) {
    PlayFabClient::Instance().LinkGoogleAccount(
        AuthTicket, forceLink,
        [this] {
            // Stored before Authenticate, which reads the type back to choose the Google route.
            // Linking alone raises no success event; the sign-in that follows does.
            SetAuthType(Authtypes::Google);
            Authenticate();
        },
        [](const PlayFabError& error) {
            OnPlayFabErrorAccountLink.Raise(error, AuthLinktypes::Google);
            TLOG_INFO("LinkToGoogle Failed :" << error.ErrorCode << " and " << error.ErrorMessage);
        });
}

void PlayFabAuthService::UpdateName(const std::string& userName) {
    PlayFabClient::Instance().UpdateUserTitleDisplayName(
        userName, [](const UpdateUserTitleDisplayNameResult& result) { NameUpdateSuccess.Raise(result); },
        [](const PlayFabError& error) {
            TLOG_INFO("display name not changed: " << error.ErrorMessage);
            NameUpdateFailed.Raise();
        });
}

}  // namespace tessera
