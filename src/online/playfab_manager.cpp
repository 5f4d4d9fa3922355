#include "online/playfab_manager.h"

#include "platform/log.h"
#include "platform/ref.h"

namespace tessera {
namespace {
Ref<PlayFabManager> instance;
}  // namespace

PlayFabManager* PlayFabManager::Instance() { return instance.get(); }

void PlayFabManager::Awake() {
    if (instance && instance.get() != this) {
        duplicate_ = true;
        SetEnabled(false);
        Object::Destroy(GetObject());
        return;
    }
    instance = this;
}

void PlayFabManager::OnEnable() {
    if (duplicate_) return;
    screenSub_ = ScreenEvents::ShowScreenEvent.Subscribe([this](SCREENS s) {
        if (s == SCREENS::LOADING) Login();
    });
}

void PlayFabManager::OnDisable() { screenSub_.Unsubscribe(); }

void PlayFabManager::OnDestroy() {
    if (!duplicate_ && instance.get() == this) instance.reset();
}

void PlayFabManager::Login() {
    if (loggedIn_ || logInFailed_) return;
    TLOG_INFO("PlayFabManager: no backend is configured; sign-in failed, playing offline");
    logInFailed_ = true;
}

}  // namespace tessera
