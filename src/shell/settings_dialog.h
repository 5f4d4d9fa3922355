#pragma once
// SettingsDialog (SETTINGS), opened by the main menu's cog: the music and sound switches, the
// theme (one button per theme, the current one marked; choosing another reloads the scene), the
// colour symbols of Match3, the language, "Rate", the two social pages and the product's
// version. Links open through the browser's safe opener; a link whose address is empty is shown
// greyed and does nothing.
//
// Object names: root "SettingsDialog", "SettingsCloseButton", theme buttons "Theme<Name>Button"
// (e.g. "ThemeBrownTeddyButton"), "ColourSymbolsToggle", "LanguageButton", "RateButton",
// "FacebookButton", "TwitterButton", "VersionText".
#include <string>

#include "platform/event.h"
#include "platform/object.h"
#include "shell/base_dialog.h"

namespace tessera {

// The colour-blind setting, stored as 1 or 0.
struct ColourSymbolsSetting {
    static constexpr const char* kStoredKey = "colour_symbols";
    static bool Get();
    // Stores the choice and applies it to the squares built or coloured from now on.
    static void Set(bool on);
};

class SettingsDialog : public BaseDialog {
public:
    // The dialog's own listeners (its switch, the language's name), dropped with it.
    SubscriptionBag subscriptions;
    void OnDestroy() override { subscriptions.Clear(); }

    void RateApp();           // AppInfo::PLAYSTORE_LINK
    void OpenFacebookPage();  // AppInfo::FACEBOOK_LINK
    void OpenTwitterPage();   // AppInfo::TWITTER_LINK
    // The current theme does nothing (no reload for nothing); any other reloads the scene.
    void SelectTheme(const std::string& themeName);
    // The language row: the language dialog over this one (LANGUAGE_SETTINGS), or, in a scene
    // without it, the next offered language.
    void ChooseLanguage();
    // The next offered language after the current one (the last wraps to the first).
    void NextLanguage();
};

Object* SettingsDialogTemplate(Object* parent);

}  // namespace tessera
