#pragma once
// The events of a piece holder (the piece in the bar that the player drags), declared here so
// that the squares of the board can listen without including the bar's code, which comes later
// in the include order. The holder raises them through references of its own:
//
//   class PentominoHolder : public Component {
//       inline static Event<Object*>& pentominoSnapToGrid = PentominoHolderEvents::pentominoSnapToGrid;
//       ...
//   };
//
// The argument is the holder's object.
#include "platform/event.h"
#include "platform/object.h"

namespace tessera {

struct PentominoHolderEvents {
    // Every frame the dragged holder moved.
    inline static Event<Object*> PentominoHolderMoved;
    // The finger was lifted from a dragged holder.
    inline static Event<Object*> PentominoHolderDroped;
    // The drop was accepted; raised before the holder object is destroyed. Each square of that
    // holder then glides onto its cell.
    inline static Event<Object*> pentominoSnapToGrid;
    // The drop was refused and the holder flies back to its slot.
    inline static Event<> pentominoSnapedBack;
};

}  // namespace tessera
