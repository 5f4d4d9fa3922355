/*
 * Creates the power-up manager and connects it to the selection interface, the scenario dump and
 * the shell's dialogs. The readers look the manager up at each call and keep no pointer, so a
 * missing manager simply reads as no selection.
 */
#include "app/power_up_setup.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/scenario.h"
#include "app/shell_setup.h"
#include "config/sprite_config_manager.h"
#include "game/power_up_selection.h"
#include "platform/log.h"
#include "play/power_up_element.h"
#include "play/power_up_manager.h"
#include "config/power_up_type.h"
#include "shell/power_up_unlocked_dialog.h"

namespace tessera {
namespace {

using nlohmann::json;

// Sets the order of the "unlocked" dump field; a type left out here is not reported.
constexpr PowerUpType kAllPowerUps[] = {PowerUpType::ROCKET, PowerUpType::BOMB, PowerUpType::REFRESH};

// The power-up manager's selection; none without a manager.
class ManagerSelection : public PowerUpSelection {
public:
    // Empty both without a manager and with nothing selected; callers can't tell the two apart.
    std::optional<PowerUp> Selected() const override {
        PowerUpManager* m = PowerUpManager::Instance();
        return m ? m->selectedPowerUp : std::nullopt;
    }
};

}  // namespace

void BuildPowerUps() {
    auto* manager = Object::Create("PowerUpManager")->AddComponent<PowerUpManager>();
    manager->powerupElementTemplate = &PowerUpElementTemplate;

    // Static because its address is handed out and must outlive this call.
    static ManagerSelection selection;
    Wired<PowerUpSelection>::Set(&selection);

    ScenarioDriver::RegisterDumpField("selectedPowerUp", [] {
        PowerUpManager* m = PowerUpManager::Instance();
        return m && m->selectedPowerUp ? json(EnumName(m->selectedPowerUp->powerUpType)) : json(nullptr);
    });
    // Asks through a static method, so it needs no manager instance; nothing unlocked gives an
    // empty array.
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
