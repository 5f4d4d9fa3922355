#pragma once
// Theme components: each reads the current theme once, when it wakes, and applies one value to a
// graphic of its own object. Without that graphic (or without a ThemeManager) it does nothing.
// Where a background carries a sprite it replaces the graphic's sprite; the colour is always set.
//
//   ThemeBgMainMenu               UIImage         bgUIMainMenu
//   ThemeBgInGame                 SpriteRenderer  bgIngame
//   ThemeBgInGameHolder           SpriteRenderer  bgIngameHoder
//   ThemeBgBoard                  SpriteRenderer  bgBoard
//   ThemeGridBgFlashMidColor      SpriteRenderer  colour flashMidColor
//   ThemeGridBgFlashHighColor     SpriteRenderer  colour flashHighColor
//   ThemeGridBgFlashGameOverColor SpriteRenderer  colour flashGameOverColor
//   ThemeGridLineEffectColor      SpriteRenderer  colour gridEffectColor
//   ThemeHolderLineEffectColor    SpriteRenderer  colour holderEffectColor
//   ThemeImageColor               UIImage         colour defaultColor
//   ThemeTextColor                UILabel         colour defaultColor
//   ThemeTextShadowColor          UILabel         its drop shadow (not its outline): defaultTextShadowColor
//   UICharacters                  -               the theme's character figure as its child
//
// Effect colours (flashes, line effects) keep the effect's own opacity, times the theme colour's
// alpha: their animations drive that opacity. Every other colour is set as the theme gives it.
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/ui/ui_image.h"
#include "shell/theme/theme.h"

namespace tessera {

#define TESSERA_THEME_COMPONENT(Name)      \
    class Name : public Component {        \
    public:                                \
        void Awake() override;             \
    };

TESSERA_THEME_COMPONENT(ThemeBgMainMenu)
TESSERA_THEME_COMPONENT(ThemeBgInGame)
TESSERA_THEME_COMPONENT(ThemeBgInGameHolder)
TESSERA_THEME_COMPONENT(ThemeBgBoard)
TESSERA_THEME_COMPONENT(ThemeGridBgFlashMidColor)
TESSERA_THEME_COMPONENT(ThemeGridBgFlashHighColor)
TESSERA_THEME_COMPONENT(ThemeGridBgFlashGameOverColor)
TESSERA_THEME_COMPONENT(ThemeGridLineEffectColor)
TESSERA_THEME_COMPONENT(ThemeHolderLineEffectColor)
TESSERA_THEME_COMPONENT(ThemeImageColor)
TESSERA_THEME_COMPONENT(ThemeTextColor)
TESSERA_THEME_COMPONENT(ThemeTextShadowColor)
TESSERA_THEME_COMPONENT(UICharacters)

#undef TESSERA_THEME_COMPONENT

// A control with a list of colours that tints its own image on request (animation ends and
// controls call ChangeColor).
class ColorGetSet : public Component {
public:
    std::vector<Color> fadecolor;
    void Awake() override;
    // An index outside the list is ignored.
    void ChangeColor(int colorIndex);

private:
    Ref<UIImage> image_;
};

// An effect's themed colour: the theme's colour at the effect's own opacity times its alpha.
Color EffectColor(Color theme, Color own);

}  // namespace tessera
