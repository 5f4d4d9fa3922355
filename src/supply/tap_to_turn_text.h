#pragma once
// TapToTurnText: the hint under the bar that a tap turns a piece. It shows exactly while a
// Match3 game is being played outside tutorials (where a turn is free).
#include "platform/object.h"

namespace tessera {

class TapToTurnText : public Component {
public:
    // Shows or hides the hint's object for the current game.
    void Refresh();
    // What Refresh decides, for the current game.
    static bool ShouldShow();
};

}  // namespace tessera
