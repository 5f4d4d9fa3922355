#pragma once
// BaseScreen: the base of the full-screen views (consent, loading, main menu, in-game, game
// over). By default a screen holds no state between two showings: each showing builds a fresh
// instance. A screen that sets itself up afresh whenever it is enabled may say so; the screen
// manager then hides it when another screen comes and shows the same instance again, which
// spares a game's start and end the building and tearing down of a whole screen.
#include "platform/object.h"

namespace tessera {

class BaseScreen : public Component {
public:
    // True for a screen whose OnEnable shows the state of the moment and clears whatever its last
    // showing left (a badge, an offer, a running animation).
    virtual bool KeptBetweenShowings() const { return false; }
    // A kept instance that can no longer serve the next showing (built for another mode, say)
    // is destroyed and a fresh one built.
    virtual bool FitsTheNextShowing() const { return true; }
};

}  // namespace tessera
