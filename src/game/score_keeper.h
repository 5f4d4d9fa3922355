#pragma once
// ScoreKeeper: what the game controller, the bar and the saved game ask of the score, which
// lives on a later floor (play/). app/ hands in the one implementation at start-up.
#include <cstdint>

#include "platform/wiring.h"

namespace tessera {

class ScoreKeeper {
public:
    virtual ~ScoreKeeper() = default;
    // Score of the game in progress; decides how many colours pieces use.
    virtual int32_t CurrentScore() const = 0;
    // High score of the mode being played.
    virtual int32_t HighScore() const = 0;
    // Points of clears still flying to the score text: earned, so a save keeps them.
    virtual int32_t PointsInFlight() const = 0;
    // A saved game's score, added at once.
    virtual void AddRestoredScore(int32_t amount) = 0;
    // A new game: score 0, the mode's high score read again, flights dropped.
    virtual void ResetScore() = 0;

    // For a subsystem built alone (unit tests): no score at all.
    static ScoreKeeper& Unwired();
};
TESSERA_REQUIRE_WIRING(ScoreKeeper);

}  // namespace tessera
