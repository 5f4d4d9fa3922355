/*
 * Supplies a score that stays at zero, one shared object built on the first call of its accessor.
 */
#include "game/score_keeper.h"

#include "platform/log.h"

namespace tessera {

namespace {
class NoScore : public ScoreKeeper {
public:
    int32_t CurrentScore() const override { return 0; }
    int32_t HighScore() const override { return 0; }
    int32_t PointsInFlight() const override { return 0; }
    void AddRestoredScore(int32_t amount) override {
        TLOG_ERROR("no score is wired; " << amount << " restored points were dropped");
    }
    // Nothing is stored, so there is nothing to clear.
    void ResetScore() override {}
};
}  // namespace

ScoreKeeper& ScoreKeeper::Unwired() {
    static NoScore none;
    return none;
}

}  // namespace tessera
