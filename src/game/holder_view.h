#pragma once
// What the game controller reads of a piece holder. The holder (supply/pentomino_holder.h) comes
// later in the include order and implements this; the controller finds it on a holder object
// with GetComponent<PentominoHolderView>().
#include <cstdint>
#include <vector>

#include "platform/ref.h"

namespace tessera {

class PentominoUnit;

class PentominoHolderView {
public:
    virtual ~PentominoHolderView() = default;
    // The piece's squares in creation order (pentominoUnitList).
    virtual const std::vector<Ref<PentominoUnit>>& HolderSquares() const = 0;
    // The piece's turn, 0..3 (rotatePosition).
    virtual int32_t HolderRotatePosition() const = 0;
};

}  // namespace tessera
