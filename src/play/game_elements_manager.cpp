/*
 * Turns clears and points into marks on the pieces of later bar fills, and watches the score for
 * milestones. Clears build a streak that earns tough squares, and score updates queue coins. A bar
 * fill starts a routine that waits, gathers the bar's squares and spends what has been earned on
 * random ones. Milestone checks run once points have finished animating and finish in a second
 * routine at the end of the frame. Everything is driven by the subscriptions made in OnEnable, and
 * the Prepare state stops both routines and clears the counters.
 */
#include "play/game_elements_manager.h"

#include <string>

#include "board/pentomino_unit.h"
#include "config/game_config_manager.h"
#include "game/analytics.h"
#include "game/game_dialogs.h"
#include "game/game_manager.h"
#include "platform/log.h"
#include "platform/random.h"
#include "play/score_manager.h"
#include "supply/pentomino_bar.h"

namespace tessera {
namespace {


// Without a ScoreManager the score counts as 0, which keeps Match3 and MatchLine below their
// difficulty thresholds.
int32_t CurrentScore() {
    ScoreManager* s = ScoreManager::Instance();
    return s ? s->Score : 0;
}

}  // namespace

void GameElementsManager::Awake() {
    if (!ClaimInstance(Remove::Component)) return;
}

void GameElementsManager::OnDestroy() {
    ReleaseInstance();
}

void GameElementsManager::OnEnable() {
    // Only the claimed instance may listen; a second one would decorate every fill again and open
    // its own milestone dialogs.
    if (Instance() != this) return;
    subscriptions_ += pentominoBar::UpdateGameElements.Subscribe([this] { StartRoutine(UpdateGameElements()); });
    subscriptions_ += GameManager::OnPentoMinosCleared.Subscribe([this](const Cleared& e) { OnPentoMinosCleared(e); });
    subscriptions_ += ScoreManager::ScoreUpdated.Subscribe([this](int32_t score) { OnScoreUpdated(score); });
    subscriptions_ += GameManager::OnGridSpawn.Subscribe([this](const GridSpawned& e) { RefreshNextMilestone(e.mode); });
    subscriptions_ += ScoreManager::ScoreUpdatedAndAnimated.Subscribe([this] { CheckIfMilestoneIsComplete(); });
    subscriptions_ += GameManager::GameStateChanged.Subscribe([this](GameState now, GameState) {
        if (now != GameState::Prepare) return;
        // A new game: nothing of the last one carries over, not even tough squares it earned
        // and never placed.
        StopAllRoutines();
        Reset();
        // Reset leaves earned tough squares alone, so a new game has to drop them here.
        numOfDifficulityMinosLeft = 0;
        listToUpdateGameElements.clear();
        nextMilestone.reset();
        reachedMilestone.reset();
        // StopAllRoutines may have ended MilestoneReachedRoutine before it lowered this flag; left
        // up, it would block every milestone of the new game.
        milestonePending_ = false;
    });
}

// Dropping the subscriptions keeps a later OnEnable from handling every event twice. The counters
// survive.
void GameElementsManager::OnDisable() { subscriptions_.Clear(); }

void GameElementsManager::Reset() {
    backToBackClearCount = 0;
    minosBlocksForRotateSpwan = 0;
    scoreForCoinsSpwan = 0;
    coinsInQueue = 0;
}

// ---- tough squares -------------------------------------------------------------------------

bool GameElementsManager::CanIncreaseDifficulty(const Cleared& cleared) const {
    // The thresholds are exclusive: Match3 counts from 500 and MatchLine from 1000. Any other mode
    // counts at every score.
    if (cleared.squares < 1 || cleared.tutorial) return false;
    if (cleared.mode == GameMode::Match3) return CurrentScore() > 499;
    if (cleared.mode == GameMode::MatchLine) return CurrentScore() > 999;
    return true;
}

void GameElementsManager::OnPentoMinosCleared(const Cleared& cleared) {
    if (!CanIncreaseDifficulty(cleared)) {
        // A clear that does not count breaks the streak, so the placements must follow each other
        // directly.
        backToBackClearCount = 0;
        return;
    }
    ++backToBackClearCount;
    // With the limit at 3, the third counting clear in a row earns one tough square and the fourth
    // starts a new streak at 1.
    if (backToBackClearCount >= MAX_BACKTOBACK_TO_INCR_DIFFICULTY) {
        ++numOfDifficulityMinosLeft;
        backToBackClearCount = 0;
    }
}

// ---- coins ---------------------------------------------------------------------------------

void GameElementsManager::OnScoreUpdated(int32_t score) {
    // The first positive score only sets the anchor, so the points up to it earn no coins.
    if (scoreForCoinsSpwan <= 0) {
        scoreForCoinsSpwan = score;
        coinsInQueue = 0;
        return;
    }
    const int64_t diff = static_cast<int64_t>(score) - scoreForCoinsSpwan;
    if (diff <= 0) return;
    const int64_t interval = GameConfigManager::Instance().RemoteConfig().CoinsSpwanScoreInterval;
    // An interval of 0 or less from the remote config turns coins off instead of dividing by zero.
    const int64_t k = interval > 0 ? diff / interval : 0;
    if (k <= 0) return;
    // The anchor moves by whole intervals so that leftover points still count. With an interval of
    // 100, an anchor of 40 and a score of 275, diff is 235: two coins are queued, the anchor
    // becomes 240 and 35 points carry over.
    scoreForCoinsSpwan += k * interval;
    coinsInQueue += k;
}

// ---- decorating a fill ---------------------------------------------------------------------

Routine GameElementsManager::UpdateGameElements() {
    co_await Wait(kDecorateDelay);
    // Gathered after the wait, so the candidates are the squares on the bar at that moment.
    FillCandidates();
    DecorateCandidates();
}

void GameElementsManager::FillCandidates() {
    // Cleared even when there is no bar, so squares left from an earlier fill are never decorated.
    listToUpdateGameElements.clear();
    pentominoBar* bar = pentominoBar::Instance();
    if (!bar) return;
    for (PentominoHolder* holder : bar->Holders()) {
        for (const Ref<PentominoUnit>& unit : holder->pentominoUnitList) {
            if (unit) listToUpdateGameElements.push_back(unit);
        }
    }
}

PentominoUnit* GameElementsManager::TakeRandomCandidate() {
    // Squares that went meanwhile are no candidates.
    std::erase_if(listToUpdateGameElements, [](const Ref<PentominoUnit>& r) { return !r; });
    if (listToUpdateGameElements.empty()) return nullptr;
    const int index = Random::Range(0, static_cast<int>(listToUpdateGameElements.size()));
    // Read before the erase, which removes this entry and shifts those behind it.
    PentominoUnit* unit = listToUpdateGameElements[static_cast<size_t>(index)].get();
    listToUpdateGameElements.erase(listToUpdateGameElements.begin() + index);
    return unit;
}

void GameElementsManager::DecorateCandidates() {
    // 1. A tough square.
    if (numOfDifficulityMinosLeft > 0) {
        if (PentominoUnit* unit = TakeRandomCandidate()) {
            unit->SetHealthCount(kToughSquareHealth);
            // Counted down only when a square was found; otherwise the tough square waits for the
            // next fill.
            --numOfDifficulityMinosLeft;
        }
    }
    // 2. A rotate icon (MatchLine only).
    GameManager* gm = GameManager::Instance();
    // Squares that are gone must not add to the rotate count below.
    std::erase_if(listToUpdateGameElements, [](const Ref<PentominoUnit>& r) { return !r; });
    if (gm && gm->CurrGameMode() == GameMode::MatchLine && !listToUpdateGameElements.empty()) {
        minosBlocksForRotateSpwan += static_cast<int32_t>(listToUpdateGameElements.size());
        // A limit of 0 or less would make the loop endless and the modulo divide by zero.
        const int32_t per = MAX_BLOCKS_TO_SPWAN_RORATE > 0 ? MAX_BLOCKS_TO_SPWAN_RORATE : 1;
        // Draws until a square without a collectable turns up; squares passed over leave the
        // candidates too. If none fits, the count stays at or above the limit and the next fill
        // tries again.
        while (minosBlocksForRotateSpwan >= per) {
            PentominoUnit* unit = TakeRandomCandidate();
            if (!unit) break;
            if (unit->GetCOLLECTABLE() == COLLECTABLE::NONE) {
                unit->SetCOLLECTABLE(COLLECTABLE::ROTATE);
                // Always ends the loop, hence one icon per fill: with a limit of 30, 25 + 12 = 37
                // leaves 7, and 65 would leave 5.
                minosBlocksForRotateSpwan %= per;
            }
        }
    }
    // 3. A coin.
    if (coinsInQueue > 0) {
        // The rotate loop may have used up the candidates; the coin then stays queued.
        if (PentominoUnit* unit = TakeRandomCandidate()) {
            unit->SetCOLLECTABLE(COLLECTABLE::COIN);
            --coinsInQueue;
        }
    }
}

// ---- milestones ----------------------------------------------------------------------------

void GameElementsManager::RefreshNextMilestone(GameMode mode) {
    nextMilestone = GameConfigManager::Instance().GetMilestoneConfigByModeAndScore(mode, CurrentScore());
}

void GameElementsManager::CheckIfMilestoneIsComplete() {
    GameManager* gm = GameManager::Instance();
    // Points that land after the game stopped (game over, the menu) open no dialog; one reached
    // milestone opens one dialog.
    if (!gm || gm->GetGameState() != GameState::Playing || gm->TutRunning() || milestonePending_) return;
    const GameMode mode = gm->CurrGameMode();  // in play: the game's own
    // Past the last milestone the lookup stays empty and the next line returns.
    if (!nextMilestone) RefreshNextMilestone(mode);
    if (!nextMilestone || CurrentScore() < nextMilestone->score) return;
    // Raised before the routine starts, because a second check before the end of the frame would
    // open another dialog.
    milestonePending_ = true;
    StartRoutine(MilestoneReachedRoutine(*nextMilestone, mode));
}

// Takes the milestone by value, since RefreshNextMilestone overwrites nextMilestone while the
// reached one is still needed.
Routine GameElementsManager::MilestoneReachedRoutine(MilestoneConfig reached, GameMode mode) {
    co_await EndOfFrame();
    milestonePending_ = false;
    reachedMilestone = reached;
    // Done before the dialog opens, so it can read both milestones from here. The lookup uses the
    // current score, so milestones jumped over in one go open no dialog of their own.
    RefreshNextMilestone(mode);
    Object* dialog = Wired<GameDialogs>::Get().ShowMilestoneReward();
    // A missing dialog is only logged; the event, with a null dialog, and the analytics entry
    // still go out.
    if (!dialog) TLOG_INFO("GameElementsManager: milestone " << reached.score << " reached; no reward dialog to show");
    MilestoneReached.Raise(reached, nextMilestone, dialog);
    Analytics::Get().LogEvent(EVT_NAME::milestone, {{EVT_PARAM_NAME::milestone_score, std::to_string(reached.score)}});
}

}  // namespace tessera
