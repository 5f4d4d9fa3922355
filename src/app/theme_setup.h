#pragma once
// The themes: the ThemeManager (built once; it outlives scene loads) with the themes of
// "Configs/Themes", and the current theme's values for what lower floors build (cells, squares,
// line effects), which cannot read the manager themselves.
namespace tessera {

// Before anything themed is built.
void BuildThemes();
// The stored colour-symbol choice and the product's addresses ("Configs/AppInfo").
void BuildSettings();

}  // namespace tessera
