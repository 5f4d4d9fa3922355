#pragma once
// SettingsSoundEffects: the sound-effects switch of a settings panel: soundOnBtn while effects
// play, soundOffBtn while they are muted. Both buttons call ToggleSound.
#include "platform/object.h"
#include "platform/ref.h"

namespace tessera {

class SettingsSoundEffects : public Component {
public:
    Ref<Object> soundOnBtn;
    Ref<Object> soundOffBtn;

    // Mutes or unmutes the effects through the SoundManager, then refreshes the buttons.
    void ToggleSound();
    void Refresh();
    void OnEnable() override;
};

}  // namespace tessera
