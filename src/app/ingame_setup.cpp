#include "app/ingame_setup.h"

#include "app/shell_setup.h"

namespace tessera {
void AddInGameTemplates(ShellTemplates& /*templates*/) {}
void BuildSound() {}
}  // namespace tessera
