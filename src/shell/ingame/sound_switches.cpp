/*
 * Builds two columns of UI objects and wires them to the components that do the switching. In each
 * column the on and off buttons share one spot and call the same toggle, so the buttons hold no
 * state of their own. The components receive both button objects, and the caller gets the two
 * components back as plain, non-owning pointers.
 */
#include "shell/ingame/sound_switches.h"

#include "config/ui_localization.h"
#include "platform/ui/ui.h"
#include "shell/dialog_look.h"
#include "shell/sound/settings_music.h"
#include "shell/sound/settings_sound_effects.h"

namespace tessera {
namespace {

constexpr Vec2 kButtonSize{150, 150};
constexpr float kCaptionSize = 48;

Color OffColor() { return Color::FromHex(0x8A93A8); }

UIButton* RoundButton(Object* parent, const char* name, const char* icon, Color color) {
    UIButton* b = CreateUIIconButton(parent, name, icon, "circle", color);
    // Both buttons of a column land on this same spot, so the order of creation matters: the off
    // button has to be made after the on button to be drawn over it.
    b->rectTransform()->Place(UIAnchor::Top, {0, 0}, kButtonSize);
    return b;
}

void Caption(Object* parent, const char* key) {
    UILabel* caption = Localize(CreateUILabel(parent, "Caption", "", kCaptionSize, DialogLook::MutedColor()), key);
    caption->bold = true;
    caption->rectTransform()->Place(UIAnchor::Bottom, {0, 0}, {240, 50});
}

// Columns are 240 wide and centred at -140 and 140, so they cover -260 to -20 and 20 to 260, with
// 40 between them.
Object* Column(Object* parent, const char* name, float x) {
    Object* column = CreateUIObject(name, parent);
    column->GetComponent<RectTransform>()->Place(UIAnchor::Center, {x, 0}, {240, 220});
    return column;
}

}  // namespace

SoundSwitches BuildSoundSwitches(Object* parent) {
    SoundSwitches out;

    Object* musicColumn = Column(parent, "MusicSwitch", -140);
    UIButton* musicOn = RoundButton(musicColumn, "MusicOnButton", "icon_music", DialogLook::SecondaryButton());
    // Drawn over the on button; a red stroke across the greyed note says "off".
    UIButton* musicOff = RoundButton(musicColumn, "MusicOffButton", "icon_music", OffColor());
    UIImage* slash = CreateUIImage(musicOff->GetObject(), "Slash", "white", DialogLook::DangerButton());
    slash->rectTransform()->Place(UIAnchor::Center, {0, 0}, {14, 128});
    slash->GetObject()->SetLocalRotation(45);
    // The slash crosses the middle of the off button and would otherwise take the taps meant for
    // it.
    slash->raycastTarget = false;
    Caption(musicColumn, "music");
    auto* music = musicColumn->AddComponent<SettingsMusic>();
    music->musicOnBtn = musicOn->GetObject();
    music->musicOffBtn = musicOff->GetObject();
    // The listeners test a Ref, so a tap that comes after the component is gone does nothing.
    Ref<SettingsMusic> musicRef = music;
    musicOn->AddListener([musicRef] { if (musicRef) musicRef->ToggleMusic(); });
    musicOff->AddListener([musicRef] { if (musicRef) musicRef->ToggleMusic(); });
    out.music = music;

    Object* soundColumn = Column(parent, "SoundSwitch", 140);
    UIButton* soundOn = RoundButton(soundColumn, "SoundOnButton", "icon_sound_on", DialogLook::SecondaryButton());
    UIButton* soundOff = RoundButton(soundColumn, "SoundOffButton", "icon_sound_off", OffColor());
    Caption(soundColumn, "sound");
    auto* sound = soundColumn->AddComponent<SettingsSoundEffects>();
    sound->soundOnBtn = soundOn->GetObject();
    sound->soundOffBtn = soundOff->GetObject();
    Ref<SettingsSoundEffects> soundRef = sound;
    soundOn->AddListener([soundRef] { if (soundRef) soundRef->ToggleSound(); });
    soundOff->AddListener([soundRef] { if (soundRef) soundRef->ToggleSound(); });
    out.sound = sound;
    return out;
}

}  // namespace tessera
