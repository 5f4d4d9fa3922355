#pragma once
// TutorialPointer: the tutorial's pointing hand, which lives on the shell's floor. The game
// controller, the bar's pieces, the rotate button and the power-up buttons place it through this
// interface; app/ hands in the tutorial manager at start-up.
#include "platform/math.h"
#include "platform/wiring.h"

namespace tessera {

class Object;

class TutorialPointer {
public:
    virtual ~TutorialPointer() = default;
    // From the bar's middle slot (where a tutorial's piece lies) to a world position over 1.2 s,
    // starting again from the slot forever.
    virtual void PointFromBarTo(Vec3 to) = 0;
    // Resting at a world position.
    virtual void PointAt(Vec3 position) = 0;
    // On a scene object (a button): the hand becomes its child and goes with it.
    virtual void PointAtObject(Object* target) = 0;
    // Takes the hand away, wherever it is.
    virtual void RemovePointer() = 0;

    // For a subsystem built alone (unit tests): no hand.
    static TutorialPointer& Unwired();
};
TESSERA_REQUIRE_WIRING(TutorialPointer);

}  // namespace tessera
