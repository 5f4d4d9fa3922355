#pragma once
// GameElementsManager: decorates the pieces of every new bar fill and holds the milestone lookup.
//
// 0.4 s after each complete fill (pentominoBar::UpdateGameElements) the squares of the bar's
// pieces become the candidates, holder by holder and square by square; then, each step taking
// the square it uses out of the candidates:
//   1. a tough square (health 3) for every streak of MAX_BACKTOBACK_TO_INCR_DIFFICULTY clearing
//      placements late in a game (score above 999 in MatchLine, above 499 in Match3);
//   2. in MatchLine, a rotate icon once MAX_BLOCKS_TO_SPWAN_RORATE squares have been offered
//      (at most one per fill; the rest of the count carries over);
//   3. a coin for every CoinsSpwanScoreInterval points scored after the game's first score (at
//      most one per fill; the rest of the queue waits).
// The clearing step of the game pays the marks out.
//
// Milestones: when a clear's points have arrived (ScoreManager::ScoreUpdatedAndAnimated) the
// score is tested against the next milestone of the mode; a reached milestone opens the
// MILESTONE_REWARD dialog (GameDialogs::ShowMilestoneReward) and logs "milestone". The dialog reads the
// reached and the following milestone from here (or from MilestoneReached).
//
// One component for the whole run (Instance()); every game starts from fresh counters: they are
// reset when a game is prepared.
#include <cstdint>
#include <optional>
#include <vector>

#include "config/config_records.h"
#include "game/game_events.h"
#include "platform/event.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/single_instance.h"

namespace tessera {

class PentominoUnit;

class GameElementsManager : public Component, public SingleInstance<GameElementsManager> {
public:
    // Seconds between a complete fill and its decoration.
    static constexpr float kDecorateDelay = 0.4f;
    // Health of a tough square.
    static constexpr int32_t kToughSquareHealth = 3;

    // A milestone was reached and its dialog pushed: the reached one, the following one (none
    // after the last), the dialog's object (null when no dialog could be opened).
    inline static Event<const MilestoneConfig&, const std::optional<MilestoneConfig>&, Object*> MilestoneReached;

    // ---- state -------------------------------------------------------------------------------
    int32_t backToBackClearCount = 0;
    int32_t numOfDifficulityMinosLeft = 0;
    int32_t MAX_BACKTOBACK_TO_INCR_DIFFICULTY = 3;
    int32_t MAX_BLOCKS_TO_SPWAN_RORATE = 30;
    int32_t minosBlocksForRotateSpwan = 0;
    int64_t scoreForCoinsSpwan = 0;  // 0: not anchored yet
    int64_t coinsInQueue = 0;
    std::vector<Ref<PentominoUnit>> listToUpdateGameElements;

    // Milestones of the current game: the next one to reach, and the last one reached.
    std::optional<MilestoneConfig> nextMilestone;
    std::optional<MilestoneConfig> reachedMilestone;

    // ---- operations --------------------------------------------------------------------------
    // Streak, rotate count, coin anchor and coin queue back to 0 (pending tough squares stay).
    void Reset();
    // A placement counts towards a tough square: it cleared something, outside a tutorial, and
    // the score is past the threshold of the mode it was played in.
    bool CanIncreaseDifficulty(const Cleared& cleared) const;
    // The decoration of a fill (waits kDecorateDelay first).
    Routine UpdateGameElements();
    // The decoration steps on the current candidates, at once.
    void DecorateCandidates();
    // Handlers, public for tests.
    void OnPentoMinosCleared(const Cleared& cleared);
    void OnScoreUpdated(int32_t score);
    // Looks up the next milestone of the mode above the current score.
    // The next milestone of `mode` above the current score.
    void RefreshNextMilestone(GameMode mode);
    // Tests the score against the next milestone; a reached one is handled at the end of the
    // frame (dialog, analytics).
    void CheckIfMilestoneIsComplete();

    // ---- lifecycle ---------------------------------------------------------------------------
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Routine MilestoneReachedRoutine(MilestoneConfig reached, GameMode mode);
    // Picks a random candidate, takes it out of the list and returns it (null when none is left).
    PentominoUnit* TakeRandomCandidate();
    void FillCandidates();

    SubscriptionBag subscriptions_;
    bool milestonePending_ = false;
};

}  // namespace tessera
