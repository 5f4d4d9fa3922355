/*
 * Forwards bound sound calls to the SoundManager instance, asking for a single unlooped play.
 */
#include "shell/sound/utilities.h"

#include "shell/sound/sound_manager.h"

namespace tessera {

void Utilities::PlaySFX(SFX sfx) {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySFX(sfx, false);
}

void Utilities::ButtonClickSound() { PlaySFX(SFX::BUTTON); }

}  // namespace tessera
