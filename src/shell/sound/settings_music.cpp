/*
 * Toggles the music and then sets the buttons from SoundManager's static state, so they can be
 * refreshed even when no instance exists.
 */
#include "shell/sound/settings_music.h"

#include "shell/sound/sound_manager.h"

namespace tessera {

void SettingsMusic::ToggleMusic() {
    if (SoundManager* sound = SoundManager::Instance()) sound->ToggleMusic();
    Refresh();
}

void SettingsMusic::Refresh() {
    if (Object* off = musicOffBtn.get()) off->SetActive(SoundManager::IsMusicOff());
    if (Object* on = musicOnBtn.get()) on->SetActive(true);
}

void SettingsMusic::OnEnable() { Refresh(); }

}  // namespace tessera
