#include "app/power_up_setup.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/scenario.h"
#include "app/shell_setup.h"
#include "config/sprite_config_manager.h"
#include "game/game_hooks.h"
#include "platform/log.h"
#include "play/power_up_element.h"
#include "play/power_up_manager.h"
#include "config/power_up_type.h"
#include "shell/power_up_unlocked_dialog.h"

namespace tessera {
namespace {

using nlohmann::json;

constexpr PowerUpType kAllPowerUps[] = {PowerUpType::ROCKET, PowerUpType::BOMB, PowerUpType::REFRESH};

void ShowPowerUpUnlocked(PowerUpType type, std::function<void()> onClose) {
    GameHooks& hooks = GameHooks::Get();
    Object* o = hooks.pushDialog ? hooks.pushDialog(DIALOGS::POWERUP_UNLOCKED) : nullptr;
    auto* dialog = o ? o->GetComponent<PowerUpUnlockedDialog>() : nullptr;
    if (!dialog) {
        TLOG_ERROR("power-ups: the unlock dialog of " << EnumName(type) << " could not be shown");
        return;
    }
    if (std::optional<std::string> sprite = SpriteConfigManager::Instance().GetSprite(type)) dialog->Set(*sprite);
    dialog->OnCloseCallBack = std::move(onClose);
}

}  // namespace

void BuildPowerUps() {
    auto* manager = Object::Create("PowerUpManager")->AddComponent<PowerUpManager>();
    manager->powerupElementTemplate = &PowerUpElementTemplate;

    GameHooks& hooks = GameHooks::Get();
    hooks.selectedPowerUp = []() -> std::optional<PowerUp> {
        PowerUpManager* m = PowerUpManager::Instance();
        return m ? m->selectedPowerUp : std::nullopt;
    };
    hooks.showPowerUpUnlocked = ShowPowerUpUnlocked;

    ScenarioDriver::RegisterDumpField("selectedPowerUp", [] {
        PowerUpManager* m = PowerUpManager::Instance();
        return m && m->selectedPowerUp ? json(EnumName(m->selectedPowerUp->powerUpType)) : json(nullptr);
    });
    ScenarioDriver::RegisterDumpField("unlocked", [] {
        json names = json::array();
        for (PowerUpType type : kAllPowerUps) {
            if (PowerUpManager::IsPowerupUnlocked(type)) names.push_back(EnumName(type));
        }
        return names;
    });
}

void AddPowerUpTemplates(ShellTemplates& templates) {
    templates.dialogs.push_back(DialogData{DIALOGS::POWERUP_UNLOCKED, &PowerUpUnlockedDialogTemplate, {}});
}

}  // namespace tessera
