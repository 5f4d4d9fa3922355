#pragma once
// The music and sound-effect switches of the pause dialog: two round buttons with captions.
// Music: "MusicOnButton", with "MusicOffButton" (greyed, struck through) drawn over it while the
// music is off. Sound: "SoundOnButton" while effects play, "SoundOffButton" while muted.
#include "platform/object.h"

namespace tessera {

class SettingsMusic;
class SettingsSoundEffects;

struct SoundSwitches {
    SettingsMusic* music = nullptr;
    SettingsSoundEffects* sound = nullptr;
};

// Builds both switches side by side, filling `parent`.
SoundSwitches BuildSoundSwitches(Object* parent);

}  // namespace tessera
