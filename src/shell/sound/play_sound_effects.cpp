/*
 * Plays the component's sound through Utilities, on request or when enabled.
 */
#include "shell/sound/play_sound_effects.h"

#include "shell/sound/utilities.h"

namespace tessera {

void PlaySoundEffects::PlaySFX() { Utilities::PlaySFX(sfx); }

void PlaySoundEffects::OnEnable() {
    if (playOnEnable) PlaySFX();
}

}  // namespace tessera
