#pragma once
// A theme: the named set of colours, sprites and a character figure that dresses the game.
// The three shipped themes live in "Configs/Themes" (assets/Configs/Themes.json); ReadThemes
// turns that file into records.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/enum_util.h"
#include "platform/math.h"
#include "platform/object.h"
#include "play/effects_look.h"

namespace tessera {

enum class THEMES : int32_t {
    PinkBunny = 0,
    BrownTeddy = 1,
    WhiteCow = 2,
};

TESSERA_ENUM_NAMES(THEMES, {THEMES::PinkBunny, "PinkBunny"}, {THEMES::BrownTeddy, "BrownTeddy"},
                   {THEMES::WhiteCow, "WhiteCow"})

// A background: its colour, and the sprite it shows (none keeps the graphic's own sprite).
struct BgColorSprite {
    Color bgColor = Color::White();
    std::optional<std::string> bgSprite;
};

struct Theme {
    std::string themeName;
    THEMES THEME_TYPE = THEMES::PinkBunny;
    Color defaultColor = Color::White();            // tint of themed images and texts
    Color defaultTextShadowColor = Color::White();  // colour of themed text shadows
    // The piece colours, Color_1 first.
    std::vector<Color> colorList = std::vector<Color>(3, Color::White());
    Color gridShadowColor{0, 0, 0, 1};   // the placement shadow over the cells
    Color gridDefaultColor = Color::White();  // tint of every cell
    // Builds the theme's character figure under `parent`; empty builds none.
    std::function<Object*(Object* parent)> uiCharacterTemplate;
    BgColorSprite bgUIMainMenu;
    BgColorSprite bgIngame;
    BgColorSprite bgIngameHoder;
    // The board's panel under the cells (a value of this game's own: the board sits on a panel).
    BgColorSprite bgBoard;
    std::string ingameGridUnitSprite;   // empty: the cell template's own sprite
    std::string ingamePentominoSprite;  // empty: the squares' own sprites
    GridAndHolderLineEffect gridAndHolderLineEffect;
    GridBgFlashColor gridBgFlashColor;
    // The camera's clear colour behind the in-game backdrop (this game's own value).
    Color cameraBackground = Color::FromHex(0x18203A);
};

// The character figure of a sprite: an image that breathes gently (a slow scale loop).
std::function<Object*(Object*)> CharacterTemplate(std::string sprite);

// Reads the themes of a Themes.json text. On any fault (bad JSON, a colour that is not
// "#RRGGBB" or "#RRGGBBAA", an unknown theme type, a member of the wrong kind) it returns
// nothing and says why in `error`: a half-read theme would dress the game in a mix of two.
std::optional<std::vector<Theme>> ReadThemes(const std::string& text, std::string& error);

// "#RRGGBB" or "#RRGGBBAA".
std::optional<Color> ParseHexColor(const std::string& text);

}  // namespace tessera
