#pragma once
// Values the shell's screens take from the scene: the loading screen's minimum time on show and fade
// (the consent screen's privacy policy and terms are documents under assets/Legal/). The
// composition root sets them before the first screen is built (app/shell_setup.cpp); screen templates read them.
#include <string>

namespace tessera {

struct ShellSceneData {
    float delayToSwitchScreen = 1.0f;
    float loadingFadeSeconds = 0.25f;  // the loading screen's exit fade
    // The most the loading screen waits for the backend sign-in (seconds of real time); the
    // sign-in goes on behind the main menu after that.
    float maxSignInWait = 6.0f;

    static ShellSceneData& Get() {
        static ShellSceneData data;
        return data;
    }
};

}  // namespace tessera
