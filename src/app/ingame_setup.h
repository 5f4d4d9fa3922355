#pragma once
namespace tessera {
struct ShellTemplates;
// The in-game screen, pause, revive, out-of-moves dialogs and the game-over screen.
void AddInGameTemplates(ShellTemplates& templates);
// The sound manager and the hooks that play through it.
void BuildSound();
}  // namespace tessera
