#pragma once
// The one scene of the game and the control that theme buttons call.
#include <string>

#include "platform/object.h"

namespace tessera {

struct SceneConstants {
    static constexpr const char* SCENE_GENERIC_THEME = "Scene_ThemeGeneric";
};

class SceneLoader : public Component {
public:
    // ThemeManager::OnThemeSelected; nothing without a manager.
    void OnThemeSelected(const std::string& themeName);
};

}  // namespace tessera
