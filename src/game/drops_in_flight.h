#pragma once
// DropsInFlight: what the game core asks of the landing count (supply/, a later floor) about
// accepted drops whose squares are still on their way. The board model holds those squares from
// the moment a drop is taken, so the empty-board test and the check of the model against the
// cells must know what has not arrived yet.
#include <cstdint>

namespace tessera {

class DropsInFlight {
public:
    virtual ~DropsInFlight() = default;
    // Some accepted drop still has squares on their way.
    virtual bool AnyInFlight() const = 0;
    // Squares still on their way to cells that were free when their drop was taken.
    virtual int32_t SquaresArriving() const = 0;
};

}  // namespace tessera
