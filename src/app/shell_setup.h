#pragma once
#include <functional>
#include <vector>

#include "platform/event.h"

#include "shell/dialog_manager.h"
#include "shell/screen_manager.h"

namespace tessera {
class Host;
struct GameSceneTuning;

// Screen and dialog templates gathered from every subsystem before the shell is built.
struct ShellTemplates {
    std::vector<ScreenData> screens;
    std::vector<DialogData> dialogs;
};

// The app shell: canvas, screen and dialog managers, the state-to-screen bridge, start-up flow.
void BuildShell(Host& host, const GameSceneTuning& tuning, ShellTemplates& templates);

// Subscribes, into `bag`, to what cancels the automatic out-of-moves countdown (a power-up
// selected, rotate mode switched on, the out-of-coins or pause dialog pushed, a rewarded video
// started); each calls `cancel`. The shell does this once for the current controller.
void SubscribeAutoGameOverCancellers(SubscriptionBag& bag, std::function<void()> cancel);
}  // namespace tessera
