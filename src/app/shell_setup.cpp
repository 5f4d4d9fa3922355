#include "app/shell_setup.h"

namespace tessera {
void BuildShell(Host& /*host*/, const GameSceneTuning& /*tuning*/, ShellTemplates& /*templates*/) {}
}  // namespace tessera
