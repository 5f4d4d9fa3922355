#pragma once
// PlaySoundEffects: a scene control that plays one sound effect when asked (a button, the end of
// an animation) or, with playOnEnable, each time its object appears (a dialog opening).
#include "platform/object.h"
#include "shell/sound/sfx.h"

namespace tessera {

class PlaySoundEffects : public Component {
public:
    PlaySoundEffects() = default;
    explicit PlaySoundEffects(SFX effect, bool onEnable = false) : sfx(effect), playOnEnable(onEnable) {}

    SFX sfx = SFX::BUTTON;
    bool playOnEnable = false;

    // Plays sfx once.
    void PlaySFX();
    void OnEnable() override;
};

}  // namespace tessera
