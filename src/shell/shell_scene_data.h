#pragma once
// Values the shell's screens take from the scene: the loading screen's minimum time on show
// and the consent screen's link addresses. The composition root sets them before the first
// screen is built (app/shell_setup.cpp); screen templates read them.
#include <string>

namespace tessera {

struct ShellSceneData {
    float delayToSwitchScreen = 1.0f;
    // The most the loading screen waits for the backend sign-in (seconds of real time); the
    // sign-in goes on behind the main menu after that.
    float maxSignInWait = 6.0f;
    std::string privacyPolicyUrl = "https://example.com/tessera/privacy";
    std::string termsUrl = "https://example.com/tessera/terms";

    static ShellSceneData& Get() {
        static ShellSceneData data;
        return data;
    }
};

}  // namespace tessera
