#pragma once
// SettingsMusic: the music switch of a settings panel. musicOnBtn is always shown; musicOffBtn is
// drawn over it exactly while music is off. Both buttons call ToggleMusic.
#include "platform/object.h"
#include "platform/ref.h"

namespace tessera {

class SettingsMusic : public Component {
public:
    Ref<Object> musicOffBtn;
    Ref<Object> musicOnBtn;

    // Switches the music through the SoundManager, then refreshes the buttons.
    void ToggleMusic();
    void Refresh();
    void OnEnable() override;
};

}  // namespace tessera
