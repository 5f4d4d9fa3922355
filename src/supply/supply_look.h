#pragma once
// How the bar's pieces look and feel, values a designer may tune.
#include <string>

#include "platform/math.h"

namespace tessera {

struct SupplyLook {
    // The holder's pick box in its own units (times the bar scale 0.7 in the bar): a little more
    // than the largest piece, so a touch anywhere on a slot's piece picks it.
    inline static Vec2 holderPickSize{10.2f, 10.2f};
    // A dragged piece draws above every square on the board.
    inline static int dragSortingBoost = 20;
    // Depth of the rotate marker in front of its holder.
    inline static float rotateMarkerZ = -0.5f;
    // The tap-to-turn hint (its text is "tapToTurn" of the localisation table). A translation
    // wider than tapToTurnMaxWidth (world units: the room between the power-ups under the bar)
    // is drawn smaller.
    inline static float tapToTurnSize = 0.9f;
    inline static float tapToTurnMaxWidth = 11.0f;
    inline static Color tapToTurnColor{1, 1, 1, 0.75f};
};

}  // namespace tessera
