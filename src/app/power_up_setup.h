#pragma once
namespace tessera {
struct ShellTemplates;
// The power-up manager and its hooks; the unlock dialog's template.
void BuildPowerUps();
void AddPowerUpTemplates(ShellTemplates& templates);
}  // namespace tessera
