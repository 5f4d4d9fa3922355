#pragma once
// PieceSupply: what the game core asks of the bar and the rotate button (supply/, a later
// floor). app/ hands in the one implementation at start-up.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/math.h"
#include "platform/wiring.h"

namespace tessera {

class PentominoHolderView;

class PieceSupply {
public:
    virtual ~PieceSupply() = default;
    // Appends the pieces now in the bar, in slot order.
    virtual void BarPieces(std::vector<const PentominoHolderView*>& out) const = 0;
    // Slots of the bar in use.
    virtual int32_t BarSlotCount() const = 0;
    // Every piece of the bar tests its fit again (0.6 s later).
    virtual void CheckBarFit() = 0;
    // Destroys every piece holder in the scene.
    virtual void DestroyAllHolders() = 0;
    // Free rotations left on the rotate button, when there is one.
    virtual std::optional<int32_t> RotateUsesLeft() const = 0;
    // A saved game's free rotations handed back to the button.
    virtual void SetRotateUsesLeftFromSave(int32_t uses) = 0;
    // Where rotation tokens fly to: the rotate button, while it is on screen.
    virtual std::optional<Vec3> RotateButtonPosition() const = 0;

    // For a subsystem built alone (unit tests): an empty bar and no rotate button.
    static PieceSupply& Unwired();
};
TESSERA_REQUIRE_WIRING(PieceSupply);

}  // namespace tessera
