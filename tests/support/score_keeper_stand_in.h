#pragma once
// A score the test sets and watches, handed to the controller in place of the score manager for
// the test's lifetime (the previous one comes back after).
#include <cstdint>
#include <functional>
#include <vector>

#include "game/score_keeper.h"

namespace tessera::testing {

class ScoreKeeperStandIn : public ScoreKeeper {
public:
    ScoreKeeperStandIn() : before_(Wired<ScoreKeeper>::IsSet() ? &Wired<ScoreKeeper>::Get() : nullptr) {
        Wired<ScoreKeeper>::Set(this);
    }
    ~ScoreKeeperStandIn() override { Wired<ScoreKeeper>::Set(before_); }
    ScoreKeeperStandIn(const ScoreKeeperStandIn&) = delete;
    ScoreKeeperStandIn& operator=(const ScoreKeeperStandIn&) = delete;

    int32_t CurrentScore() const override { return score; }
    int32_t HighScore() const override { return high; }
    int32_t PointsInFlight() const override { return inFlight; }
    void AddRestoredScore(int32_t amount) override { restored.push_back(amount); }
    void ResetScore() override {
        ++resets;
        if (onReset) onReset();
    }

    int32_t score = 0;
    int32_t high = 0;
    int32_t inFlight = 0;
    int resets = 0;
    std::vector<int32_t> restored;
    std::function<void()> onReset;

private:
    ScoreKeeper* before_;
};

}  // namespace tessera::testing
