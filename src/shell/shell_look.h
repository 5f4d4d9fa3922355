#pragma once
// The shell's screen look: colours on the dark backdrop and the game's logo (a five-square
// piece over the title).
#include "platform/math.h"
#include "platform/object.h"

namespace tessera {

struct ShellLook {
    static Color TitleOnDark() { return Color::White(); }
    static Color MutedOnDark() { return Color::FromHex(0xB8C2DA); }
    static Color Gold() { return Color::FromHex(0xFFD166); }
    static Color Pill() { return Color::FromHex(0x10162B, 0.85f); }
    static Color Slate() { return Color::FromHex(0x3A4466); }
    static Color MatchLineTint() { return Color::FromHex(0x3D8BFD); }
    static Color Match3Tint() { return Color::FromHex(0x2EC27E); }
    static Color Disabled() { return Color::FromHex(0x59627D); }
};

// The logo (piece and title with tagline) centred at `position` under `parent`; returns its root.
Object* BuildGameLogo(Object* parent, Vec2 position, bool withTagline = true);
// The squares of the logo drop in one after the other.
void PlayLogoEntrance(Object* logo);

}  // namespace tessera
