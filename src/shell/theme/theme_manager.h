#pragma once
// ThemeManager: the configured themes and the current one. It outlives scene loads, so the theme
// chosen stays for the run of the app (it is not stored). Choosing a theme saves the game in
// progress, as leaving the app would, and reloads the scene, so every themed object is built
// again with the new values.
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/single_instance.h"
#include "shell/theme/theme.h"

namespace tessera {

class ThemeManager : public Component, public SingleInstance<ThemeManager> {
public:
    // Index = THEMES value. Set before the manager wakes.
    std::vector<::tessera::Theme> themes;

    void Awake() override;
    void OnDestroy() override;

    THEMES currThemeID() const { return currThemeID_; }
    // The current theme (a plain default one while none is configured).
    const ::tessera::Theme& Theme() const;

    // Parses `themeName` as a THEMES name (case-sensitive; anything else selects 0), selects that
    // theme (the first one when there are fewer), logs "theme" and reloads the scene.
    void OnThemeSelected(const std::string& themeName);

private:
    THEMES currThemeID_ = THEMES::PinkBunny;
    size_t current_ = 0;
};

// The current theme, or null without a manager or without configured themes: theme components
// then leave their graphic as it is.
const Theme* CurrentTheme();

}  // namespace tessera
