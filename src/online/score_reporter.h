#pragma once
// ScoreReporter: posts the score of a game to the leaderboards of the game's mode each time the
// player runs out of moves (GameManager::OnOutOfMoves, before any revive), so a revived game that
// runs out again posts again, higher.
#include "platform/event.h"
#include "platform/object.h"

namespace tessera {

class ScoreReporter : public Component {
public:
    void Awake() override;
    void OnDestroy() override;

private:
    Subscription outOfMovesSub_;
};

}  // namespace tessera
