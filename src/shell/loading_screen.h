#pragma once
// LoadingScreen (LOADING): on show for at least `delayToSwitchScreen` seconds and until the
// backend sign-in has finished either way, but never longer than `maxSignInWait` seconds of
// real time (a backend that never answers cannot keep the player out; the sign-in goes on behind
// the menu); then its exit animation (`outAnimObject`) plays and ends by showing MAINMENU.
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "shell/base_screen.h"

namespace tessera {

class LoadingScreen : public BaseScreen {
public:
    float delayToSwitchScreen = 1.0f;
    float maxSignInWait = 6.0f;
    Ref<Object> outAnimObject;

    void OnEnable() override;

    // Sign-in is over, successfully or not (true when there is no backend manager at all).
    static bool SignInFinished();

private:
    Routine SwitchToMainMenu();
};

// The exit animation of a screen: when activated it fades `fade`'s canvas group out over
// `seconds` and then runs the SwitchToScreen on its own object.
class ScreenExitAnimation : public Component {
public:
    Ref<Object> fadeTarget;  // gets a UICanvasGroup when it has none
    float seconds = 0.3f;

    void OnEnable() override;
};

Object* LoadingScreenTemplate(Object* parent);

}  // namespace tessera
