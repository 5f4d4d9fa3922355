#pragma once
// How cells and squares look: sizes, layers and tints a designer may tune. The templates read
// these when they build an object, so a change applies to objects built afterwards.
#include <optional>
#include <string>
#include <vector>

#include "config/board_enums.h"

#include "platform/math.h"

namespace tessera {

struct BoardLook {
    // World size of a cell's sprite and of a square's; a little under the cell spacing (2) so a
    // thin line of the background shows between neighbours.
    inline static float cellSize = 1.92f;
    inline static float squareSize = 1.9f;

    // Drawing order: cells, then their overlays, then squares and the marks on them.
    inline static int cellOrder = 0;
    inline static int shadowOrder = 1;
    inline static int highlightOrder = 2;
    inline static int tutHintOrder = 3;
    inline static int squareOrder = 10;
    inline static int squareMarkOrder = 11;
    inline static int squareLabelOrder = 12;

    // Depth of a cell's overlays and of a square's marks and label in front of their object
    // (smaller z is nearer the camera); the sorting orders above decide the drawing, these keep
    // picking by depth in the same order.
    inline static float overlayZ = -0.01f;
    inline static float markZ = -0.02f;
    inline static float labelZ = -0.03f;

    // Tint of the placement shadow (multiplied with the colour's sprite) and of the overlays.
    inline static Color shadowTint{1, 1, 1, 0.45f};
    inline static Color highlightTint{1, 1, 1, 0.85f};
    inline static Color tutHintTint{1, 0.92f, 0.35f, 0.9f};
    // A square that fits nowhere is drawn grey.
    inline static Color disabledSquareTint{0.5f, 0.5f, 0.5f, 1};

    // Marks on a square: the collectable icon, the time-bomb countdown and its alarm.
    inline static float collectableMarkSize = 1.1f;
    inline static float timeOutMarkSize = 1.2f;
    inline static float alarmMarkSize = 1.5f;
    inline static Color alarmTint{1, 0.25f, 0.2f, 0.9f};
    inline static float healthLabelSize = 0.9f;

    // Sprite names (assets/Art).
    inline static std::string cellSprite = "cell";
    inline static std::string shadowSprite = "cell_shadow";
    inline static std::string highlightSprite = "cell_highlight";
    inline static std::string tutHintSprite = "cell_highlight";
    inline static std::string squareSprite = "mino_white";
    inline static std::string timeOutSprite = "icon_timer";
    inline static std::string alarmSprite = "ring";

    // The theme's piece colours, Color_1 first. When set, a coloured square is themedSquareSprite
    // tinted with its colour; empty keeps the sprite catalogue's coloured squares.
    inline static std::vector<Color> squareColors;
    inline static std::string themedSquareSprite = "mino_white";
    // The tint of a colour under squareColors; none when the list does not give one.
    static std::optional<Color> SquareTint(pentominoColor color) {
        const int32_t i = static_cast<int32_t>(color) - 1;
        if (i < 0 || i >= static_cast<int32_t>(squareColors.size())) return std::nullopt;
        return squareColors[static_cast<size_t>(i)];
    }

    // Colour-blind help: in Match3 each colour also shows its own symbol on its squares.
    inline static bool colourSymbols = false;
    inline static float symbolMarkSize = 1.2f;
    // Beside a collectable the symbol moves to the square's top-left corner, smaller.
    inline static float symbolCornerSize = 0.72f;
    inline static Vec3 symbolCornerOffset{-0.5f, 0.5f, 0};
    // "symbol_1" ... "symbol_6" (assets/Art), one per colour.
    static std::string SymbolSprite(pentominoColor color) {
        return "symbol_" + std::to_string(static_cast<int32_t>(color));
    }

    // Tag of the cell objects (GridUnit::gridUnitTag reads it back from a live cell).
    inline static std::string cellTag = "GridUnit";
};

}  // namespace tessera
