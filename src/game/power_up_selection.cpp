/*
 * Supplies the default selection: one shared object, built on the first call, that reports no
 * power-up.
 */
#include "game/power_up_selection.h"

namespace tessera {

namespace {
class NothingSelected : public PowerUpSelection {
public:
    std::optional<PowerUp> Selected() const override { return std::nullopt; }
};
}  // namespace

PowerUpSelection& PowerUpSelection::Unwired() {
    static NothingSelected none;
    return none;
}

}  // namespace tessera
