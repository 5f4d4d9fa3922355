#include "app/power_up_setup.h"

#include "app/shell_setup.h"

namespace tessera {
void BuildPowerUps() {}
void AddPowerUpTemplates(ShellTemplates& /*templates*/) {}
}  // namespace tessera
