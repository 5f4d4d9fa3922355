#pragma once
// BaseScreen: the base of the full-screen views (consent, loading, main menu, in-game, game
// over). A screen holds no state between two showings: each showing builds a fresh instance.
#include "platform/object.h"

namespace tessera {

class BaseScreen : public Component {};

}  // namespace tessera
