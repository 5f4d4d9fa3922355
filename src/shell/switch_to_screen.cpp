/*
 * Hands the configured screen to the ScreenManager, directly or through its interstitial call, and
 * does nothing without a manager.
 */
#include "shell/switch_to_screen.h"

#include "shell/screen_manager.h"

namespace tessera {

void SwitchToScreen::ToScreen() {
    if (ScreenManager* sm = ScreenManager::Instance()) sm->ShowScreen(toScreen);
}

void SwitchToScreen::TryShowIntersitialAndScreen() {
    if (ScreenManager* sm = ScreenManager::Instance()) sm->TryShowIntersitialAndScreen(toScreen);
}

}  // namespace tessera
