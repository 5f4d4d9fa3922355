/*
 * Toggles muting, then reads the state back and shows the matching button of the two, so the panel
 * follows the SoundManager and keeps no copy.
 */
#include "shell/sound/settings_sound_effects.h"

#include "shell/sound/sound_manager.h"

namespace tessera {

void SettingsSoundEffects::ToggleSound() {
    if (SoundManager* sound = SoundManager::Instance()) sound->ToggleMute();
    Refresh();
}

void SettingsSoundEffects::Refresh() {
    const bool muted = SoundManager::IsMuted();
    if (Object* on = soundOnBtn.get()) on->SetActive(!muted);
    if (Object* off = soundOffBtn.get()) off->SetActive(muted);
}

void SettingsSoundEffects::OnEnable() { Refresh(); }

}  // namespace tessera
