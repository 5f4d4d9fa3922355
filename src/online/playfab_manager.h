#pragma once
// PlayFabManager (stand-in until the online issue brings the backend client): the part the
// loading screen needs. Sign-in starts when the loading screen is announced
// (ShowScreenEvent(LOADING)); with no backend configured it reports failure at once, so the
// loading screen never waits for a network that is not there.
//
// The real manager replaces this file with the same names (Instance, IsLoggedIn,
// IsLogInFailed).
#include "game/screen_events.h"
#include "platform/event.h"
#include "platform/object.h"

namespace tessera {

class PlayFabManager : public Component {
public:
    static PlayFabManager* Instance();

    bool IsLoggedIn() const { return loggedIn_; }
    bool IsLogInFailed() const { return logInFailed_; }
    // Starts signing in; a sign-in already finished or under way is left alone.
    void Login();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Subscription screenSub_;
    bool loggedIn_ = false;
    bool logInFailed_ = false;
    bool duplicate_ = false;
};

}  // namespace tessera
