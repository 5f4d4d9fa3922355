/*
 * Takes a snapshot of the game's built-in looks, reads the themes and links from JSON config
 * assets, and writes the resulting values into static fields. BuildThemes fills the ThemeManager
 * the first time and then copies its current theme into BoardLook and EffectsLook. BuildSettings
 * is independent of that path and fills AppInfo and the colour-symbol flag. A config that cannot
 * be read is logged and leaves the defaults standing.
 */
#include "app/theme_setup.h"

#include <string>

#include "board/board_look.h"
#include "platform/assets.h"
#include "platform/log.h"
#include "platform/object.h"
#include "play/effects_look.h"
#include "config/app_info.h"
#include "shell/settings_dialog.h"
#include "shell/theme/theme_manager.h"

#include <nlohmann/json.hpp>

namespace tessera {
namespace {

// What the looks hold before any theme touches them, so a theme that leaves a value out gets
// the game's own.
struct PlainLooks {
    std::string cellSprite = BoardLook::cellSprite;
    std::string squareSprite = BoardLook::themedSquareSprite;
    Color shadowTint = BoardLook::shadowTint;
    GridAndHolderLineEffect lineEffect = EffectsLook::lineEffect;
};

// The snapshot is taken on the first call and kept from then on, so that call must come before a
// theme is written to the looks, or the theme's values would become the defaults.
const PlainLooks& Plain() {
    static const PlainLooks plain;
    return plain;
}

std::vector<Theme> LoadThemes() {
    std::string text;
    if (!Assets::ReadText("Configs/Themes", text)) {
        TLOG_ERROR("themes: \"Configs/Themes\" is missing; the game keeps its plain look");
        return {};
    }
    std::string error;
    std::optional<std::vector<Theme>> themes = ReadThemes(text, error);
    if (!themes) {
        TLOG_ERROR("themes: \"Configs/Themes\" is unreadable (" << error << "); the game keeps its plain look");
        return {};
    }
    return std::move(*themes);
}

void ApplyToLooks(const ThemeManager* manager) {
    const PlainLooks& plain = Plain();
    const bool themed = manager && !manager->themes.empty();
    const Theme* t = themed ? &manager->Theme() : nullptr;
    BoardLook::cellSprite = t && !t->ingameGridUnitSprite.empty() ? t->ingameGridUnitSprite : plain.cellSprite;
    BoardLook::themedSquareSprite = t && !t->ingamePentominoSprite.empty() ? t->ingamePentominoSprite : plain.squareSprite;
    // The colours go with the theme's square sprite: without that sprite the list is empty, even
    // if the theme names colours.
    BoardLook::squareColors = t && !t->ingamePentominoSprite.empty() ? t->colorList : std::vector<Color>{};
    BoardLook::shadowTint = t ? t->gridShadowColor : plain.shadowTint;
    EffectsLook::lineEffect = t ? t->gridAndHolderLineEffect : plain.lineEffect;
}

}  // namespace

void BuildSettings() {
    BoardLook::colourSymbols = ColourSymbolsSetting::Get();
    std::string text;
    if (!Assets::ReadText("Configs/AppInfo", text)) {
        TLOG_ERROR("settings: \"Configs/AppInfo\" is missing; no store or social page to open");
        return;
    }
    // With exceptions off, a syntax error gives a discarded value, which also fails the object
    // test below.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) {
        TLOG_ERROR("settings: \"Configs/AppInfo\" is unreadable; no store or social page to open");
        return;
    }
    auto link = [&j](const char* key, std::string& out) {
        auto it = j.find(key);
        if (it != j.end() && it->is_string()) out = it->get<std::string>();
    };
    link("playStoreLink", AppInfo::PLAYSTORE_LINK);
    link("facebookLink", AppInfo::FACEBOOK_LINK);
    link("twitterLink", AppInfo::TWITTER_LINK);
}

void BuildThemes() {
    Plain();
    if (!ThemeManager::Instance()) {
        Object* o = Object::Create("ThemeManager");
        // The object stays inactive until its theme list is filled.
        o->SetActive(false);
        o->AddComponent<ThemeManager>()->themes = LoadThemes();
        o->SetActive(true);
    }
    ApplyToLooks(ThemeManager::Instance());
}

}  // namespace tessera
