#pragma once
#include <vector>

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
}  // namespace tessera
