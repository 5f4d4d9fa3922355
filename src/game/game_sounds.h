#pragma once
// GameSounds: the sounds the game core, the bar and the effects ask for, played by the sound
// manager on a later floor (shell/). app/ hands in the one implementation at start-up.
// Sound effects are named after their SFX value ("BLOCK_PLACED", "OUT_OF_MOVES", ...).
#include <string>

#include "platform/wiring.h"

namespace tessera {

class GameSounds {
public:
    virtual ~GameSounds() = default;
    virtual void PlaySfx(const std::string& sfx) = 0;
    virtual void PlaySfxLooped(const std::string& sfx) = 0;
    // Stops every playing sound effect (a looped one included).
    virtual void StopAllSfx() = 0;
    // The launch music, looped; paused at game over. Nothing when the scene has none.
    virtual void PlayLaunchMusic() = 0;
    virtual void PauseLaunchMusic() = 0;

    // For a subsystem built alone (unit tests): silence.
    static GameSounds& Unwired();
};
TESSERA_REQUIRE_WIRING(GameSounds);

}  // namespace tessera
