#pragma once
// Utilities: the one-line sound calls that controls and animation ends are bound to. Both do
// nothing while there is no SoundManager.
#include "shell/sound/sfx.h"

namespace tessera {

struct Utilities {
    // Plays `sfx` once (SoundManager::PlaySFX(sfx, false)).
    static void PlaySFX(SFX sfx);
    // The click of a button (BUTTON once).
    static void ButtonClickSound();
};

}  // namespace tessera
