#pragma once
// ScoreReporter: posts the score of a game to the mode's leaderboards each time the player runs
// out of moves (before any revive), so a revived game that runs out again posts again, higher.
#include "platform/event.h"
#include "platform/object.h"

namespace tessera {

class ScoreReporter : public Component {
public:
    void Awake() override;
    void OnDestroy() override;

private:
    Subscription stateSub_;
};

}  // namespace tessera
