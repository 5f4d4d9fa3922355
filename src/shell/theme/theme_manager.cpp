#include "shell/theme/theme_manager.h"

#include "game/analytics.h"
#include "game/game_manager.h"
#include "platform/log.h"
#include "platform/scene_loading.h"
#include "shell/theme/scene_loader.h"

namespace tessera {

void ThemeManager::Awake() {
    if (!ClaimInstance()) return;
    GetObject()->SetKeepOnSceneLoad(true);
    currThemeID_ = THEMES::PinkBunny;
    current_ = 0;
    if (themes.empty()) TLOG_ERROR("ThemeManager: no theme is configured; the game keeps its plain look");
}

void ThemeManager::OnDestroy() { ReleaseInstance(); }

const Theme& ThemeManager::Theme() const {
    static const ::tessera::Theme plain;
    return current_ < themes.size() ? themes[current_] : plain;
}

void ThemeManager::OnThemeSelected(const std::string& themeName) {
    THEMES id = THEMES::PinkBunny;
    if (!TryParseEnum(themeName, id)) id = THEMES::PinkBunny;
    currThemeID_ = id;
    const size_t index = static_cast<size_t>(static_cast<int32_t>(id));
    current_ = index < themes.size() ? index : 0;
    TLOG_INFO("theme: " << themeName << " (" << EnumName(id) << ")");
    Analytics::Get().LogThemeEvent(themeName);
    // The reload rebuilds the board: the game in progress is stored first, as on leaving the app.
    if (GameManager* gm = GameManager::Instance()) gm->SaveGamePlayState(true);
    SceneLoading::Request(SceneConstants::SCENE_GENERIC_THEME);
}

const Theme* CurrentTheme() {
    ThemeManager* tm = ThemeManager::Instance();
    // No themes (a missing or unreadable file): nothing is themed, rather than everything
    // dressed in a record's plain white.
    return tm && !tm->themes.empty() ? &tm->Theme() : nullptr;
}

void SceneLoader::OnThemeSelected(const std::string& themeName) {
    if (ThemeManager* tm = ThemeManager::Instance()) tm->OnThemeSelected(themeName);
}

}  // namespace tessera
