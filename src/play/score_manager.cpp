/*
 * Keeps the running game's score and high score and animates points on their way to the score
 * text. Events from GameManager enter through the handlers subscribed in Awake: a landed piece
 * adds its points at once, while a clear or an emptied board normally first becomes an entry in
 * flights_ with a routine that moves pooled texts. Both routes end in AddScoreIn, which updates
 * the score, raises the events and stores a better high score. Reset belongs between games: it
 * drops old flights and reloads the current mode's high score. Ticker counts a multiplied clear's
 * number up.
 */
#include "play/score_manager.h"

#include <algorithm>
#include <limits>

#include <algorithm>
#include <cstdlib>

#include "board/game_play_constants.h"
#include "config/game_config_manager.h"
#include "game/analytics.h"
#include "game/game_manager.h"
#include "game/wallet.h"
#include "platform/log.h"
#include "platform/number_text.h"
#include "platform/scene/sprite_renderer.h"
#include "platform/storage/prefs.h"
#include "platform/tween.h"
#include "platform/wiring.h"
#include "game/object_pool.h"

namespace tessera {

// ---- Ticker --------------------------------------------------------------------------------

void Ticker::Init(int32_t targetValue, Callback cb) {
    // The callback is not called here, so the owner has to put the first value on screen itself,
    // as ClearFlight does with PlusText.
    TickedValue = targetValue;
    TargetValue = targetValue;
    num_ticker_steps = 0;
    ticker_step = 0;
    callback = std::move(cb);
}

void Ticker::PreTick(int32_t targetValue) {
    TargetValue = targetValue;
    // Equal values leave early; otherwise the step count below would be 0 and the division would
    // fail.
    if (TargetValue == TickedValue) {
        num_ticker_steps = 0;
        return;
    }
    // Taken in 64 bits, since the gap between two int32 values can exceed int32. The division
    // truncates: with a cap of 10 steps, 20 to 45 gives 10 steps of 2 and ends at 40, and Tick
    // closes the last 5. A lower target gives a negative step, so the count runs down.
    const int64_t difference = static_cast<int64_t>(TargetValue) - TickedValue;
    num_ticker_steps = static_cast<int32_t>(std::min<int64_t>(std::llabs(difference), GamePlayConstants::MAX_TICKERS));
    ticker_step = static_cast<int32_t>(difference / num_ticker_steps);
}

Routine Ticker::Tick(int32_t targetValue) {
    PreTick(targetValue);
    // The steps are read from the members on each pass, so a PreTick made during a wait redirects
    // the count already running.
    while (num_ticker_steps > 0) {
        const int32_t previous = TickedValue;
        --num_ticker_steps;
        TickedValue += ticker_step;
        if (callback) callback(previous, TickedValue);
        co_await Wait(GamePlayConstants::TICKER_DELAY);
    }
    // Makes up what the truncated step left over, and also reports the target when there was
    // nothing to count.
    TickedValue = TargetValue;
    if (callback) callback(TargetValue, TargetValue);
}

// ---- lifecycle -----------------------------------------------------------------------------

ScoreManager::ScoreManager(ScoreTables tables)
    : doduZevuziScores(std::move(tables.doduZevuziScores)),
      match3Scores(std::move(tables.match3Scores)),
      gridEmptyBonusScore(tables.gridEmptyBonusScore),
      tablesGiven_(true) {}

void ScoreManager::Awake() {
    // One score for the whole run: a second manager (a scene loaded twice) removes itself
    // before it listens to anything.
    if (!ClaimInstance()) return;
    // Tables given through the constructor win over the asset. Load rejects a table without rows,
    // so the two checks for emptiness below matter for the given ones.
    if (!tablesGiven_) {
        ScoreTables tables = ScoreTables::Load();
        doduZevuziScores = std::move(tables.doduZevuziScores);
        match3Scores = std::move(tables.match3Scores);
        gridEmptyBonusScore = tables.gridEmptyBonusScore;
    }
    // The tables need at least one row each: a scene that left one empty gets the built-in one.
    if (doduZevuziScores.empty()) {
        TLOG_ERROR("ScoreManager: the MatchLine score table is empty; using the built-in one");
        doduZevuziScores = ScoreTables::BuiltIn().doduZevuziScores;
    }
    if (match3Scores.empty()) {
        TLOG_ERROR("ScoreManager: the Match3 score table is empty; using the built-in one");
        match3Scores = ScoreTables::BuiltIn().match3Scores;
    }
    // Built only after the empty tables have been replaced, because a lookup in an empty map
    // yields 0 points.
    doduZevuziScoresDic = BuildScoreDic(doduZevuziScores);
    match3ScoresDic = BuildScoreDic(match3Scores);
    gridEmptySubscription_ = GameManager::OnGridEmpty.Subscribe([this](const GridEmptied& e) { OnGridEmpty(e); });
    // Picks up the number of a game that is already known, since its OnGameReset may have been
    // raised before this subscription. Without it OnGridEmpty would refuse that game's bonus.
    if (GameManager* gm = GameManager::Instance()) scoredGame_ = gm->GameNumber();
    // The controller resets the score just before it reports the new game.
    gameSubscriptions_ += GameManager::OnGameReset.Subscribe([this](const GameReset& e) { scoredGame_ = e.game; });
    // A tutorial's drops and clears score nothing.
    gameSubscriptions_ += GameManager::OnPieceLanded.Subscribe([this](const PieceLanded& e) {
        // One point per square, credited to the mode in the event rather than the controller's
        // mode at this moment.
        if (!e.tutorial) AddScoreIn(e.mode, e.squares);
    });
    gameSubscriptions_ += GameManager::OnCleared.Subscribe([this](const Cleared& e) {
        if (!e.tutorial) ScoreClear(e.mode, e.origin, e.squares);
    });
}

void ScoreManager::Start() {
    if (IsDuplicate()) return;
    Reset();
}

void ScoreManager::OnDestroy() {
    gridEmptySubscription_.Unsubscribe();
    // A duplicate left Awake before claiming the instance, so it has none to release.
    if (IsDuplicate()) return;
    // The pool may be going too (shutdown): the texts are left where they are.
    CancelFlights(false);
    ReleaseInstance();
}

// ---- score and high score ------------------------------------------------------------------

GameMode ScoreManager::CurrentMode() const {
    GameManager* gm = GameManager::Instance();
    return gm ? gm->CurrGameMode() : GameMode::None;
}

const char* ScoreManager::HighScoreKey(GameMode mode) {
    return mode == GameMode::MatchLine ? kMatchLineHighScoreKey : kMatch3HighScoreKey;
}

void ScoreManager::AddScore(int32_t amount) { AddScoreIn(CurrentMode(), amount); }

void ScoreManager::AddScoreIn(GameMode mode, int32_t amount) {
    // None keeps the earlier mode, so points that land while no mode is running are still stored
    // under the key of the game that earned them.
    if (mode != GameMode::None) scoredMode_ = mode;
    Score += amount;
    // Raised before the high score is touched: a listener that reads HighScore here still sees the
    // value from before these points.
    ScoreUpdated.Raise(Score);
    if (Score > HighScore) {
        UpdateHighScore(Score);
        HasNewHighScore = true;
    } else {
        HasNewHighScore = false;
    }
}

void ScoreManager::UpdateHighScore(int32_t newHighScore) {
    // The high score can only rise through here; an equal or lower value is neither stored nor
    // announced.
    if (newHighScore <= HighScore) return;
    HighScore = newHighScore;
    // Stored before the event, so a listener that reads the stored value already finds the new
    // one.
    SaveHighScore();
    HighscoreUpdated.Raise(HighScore);
}

void ScoreManager::SaveHighScore() { Prefs::SetInt(HighScoreKey(scoredMode_), HighScore); }

int32_t ScoreManager::GetPrevHighScore() const { return Prefs::GetInt(HighScoreKey(scoredMode_), 0); }

int32_t ScoreManager::GetHighScoreByMode(GameMode mode) {
    return Prefs::GetInt(mode == GameMode::Match3 ? kMatch3HighScoreKey : kMatchLineHighScoreKey, 0);
}

// Compares with the best stored at Reset, not with HighScore, which climbs along with Score. With
// a stored best of 200, a score of 200 already counts; with a stored best of 0, no score does.
bool ScoreManager::IsNewHighScore() const { return PrevHighScore > 0 && Score >= PrevHighScore; }

void ScoreManager::Reset() {
    // Comes first so that no flight of the old game can add points after Score is cleared.
    CancelFlights(true);
    // Must precede GetPrevHighScore, which picks its storage key from scoredMode_.
    scoredMode_ = CurrentMode();
    Score = 0;
    HighScore = GetPrevHighScore();
    // Stays fixed for the whole game while HighScore moves, which is what IsNewHighScore relies
    // on.
    PrevHighScore = HighScore;
    HasNewHighScore = false;
}

void ScoreManager::AddScoreOnMinoDroped(Vec3 /*position*/, int32_t amount) { AddScore(amount); }

// ---- tables --------------------------------------------------------------------------------

int32_t ScoreManager::GetNumOfLinesClearedFromBlocks(int32_t blocks) const {
    GameManager* gm = GameManager::Instance();
    // The fallback of 10 also keeps the divisor above zero while there is no game or its grid has
    // no columns yet.
    const int32_t rowLength = gm && gm->NumberOfColumns() > 0 ? gm->NumberOfColumns() : 10;
    if (blocks <= 0) return 0;
    // Rounds up, because crossing lines share squares: with 10 columns a row and a column together
    // clear 19 squares, and 19 / 10 = 1 with a remainder gives 2 lines.
    return blocks / rowLength + (blocks % rowLength != 0 ? 1 : 0);
}

ScoreMultiplier ScoreManager::GetLineMaterScoreMultiplier(int32_t key) const {
    return LookUpScoreMultiplier(doduZevuziScoresDic, key);
}

ScoreMultiplier ScoreManager::GetMatch3ScoreMultiplier(int32_t key) const {
    return LookUpScoreMultiplier(match3ScoresDic, key);
}

// ---- flying numbers ------------------------------------------------------------------------

Vec3 ScoreManager::MultiplierStart() const {
    // The function is asked on every call and may answer differently, so ClearFlight reads it once
    // and uses that one point for both the start and the travel time.
    return defaultScoreMultiplerPosition ? defaultScoreMultiplerPosition() : fallbackMultiplierPosition;
}

Vec3 ScoreManager::BoardCentre() const {
    GameManager* gm = GameManager::Instance();
    if (gm && gm->GridPosition()) return gm->GridPosition()->Position();
    return {};
}

float ScoreManager::ClearFlightSeconds(Vec3 position, int32_t multiplier) const {
    // Adds up the waits of ClearFlight and has to change with them. With the default scorePosition
    // and a clear at (0, -11, 0) the distance is 25, so 0.15 + 0.33 + 1 + 0.1 = 1.58 s. A
    // multiplier starting at (0, -14, 0) travels 3 units and adds 0.15 + 0.15 + 0.1 + 0.15 = 0.55
    // s. The count-up is left out because the flight does not wait for it.
    float seconds = kPopSeconds + kFlyDelay + Vec3::Distance(scorePosition, position) / kFlySpeed + kVanishSeconds;
    if (multiplier >= 2) {
        seconds += kPopSeconds + kMultiplierMoveDelay + Vec3::Distance(MultiplierStart(), position) / kMultiplierSpeed +
                   kPopSeconds;
    }
    return seconds;
}

void ScoreManager::SetText(Object* o, const std::string& text) {
    if (!o) return;
    if (auto* label = o->GetComponent<WorldText>()) label->text = text;
}

int32_t ScoreManager::PointsInFlight() const {
    // Summed in 64 bits and capped at the int32 maximum, so many large flights cannot wrap to a
    // negative number.
    int64_t sum = 0;
    for (const auto& [id, f] : flights_) sum += f.points;
    return static_cast<int32_t>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max()));
}

// The entry has to exist before its routine starts, because both flight routines read their texts
// and mode from flights_[id].
int32_t ScoreManager::StartFlight(GameMode mode, Object* plus, Object* multiplier, int32_t points) {
    const int32_t id = nextFlightId_++;
    Flight& f = flights_[id];
    f.mode = mode;
    f.points = points;
    f.plus = plus;
    f.multiplier = multiplier;
    return id;
}

void ScoreManager::EndFlight(int32_t id, bool handBackTexts) {
    auto it = flights_.find(id);
    if (it == flights_.end()) return;  // already handed back
    // The entry is moved out and erased before anything is stopped, so a second call for the same
    // id finds nothing and the texts are handed back only once.
    Flight f = std::move(it->second);
    flights_.erase(it);
    f.run.Stop();
    f.tick.Stop();
    if (!handBackTexts) return;
    ObjectPoolingManager* pool = ObjectPoolingManager::Instance();
    auto handBack = [pool](ObjectPoolType kind, Object* o) {
        if (!o) return;
        // A tween left running would go on moving or scaling the text after the pool has given it
        // to another flight.
        Tweens::KillTarget(o);
        if (pool) {
            pool->ReturnToPool(kind, o, 0);
        } else {
            o->SetActive(false);
        }
    };
    handBack(ObjectPoolType::SCORE_GRATITUDE, f.plus.get());
    handBack(ObjectPoolType::SCORE_MULTIPLIER, f.multiplier.get());
}

void ScoreManager::CancelFlights(bool handBackTexts) {
    // The ids are copied first because EndFlight erases from flights_, which would invalidate the
    // iterator of a loop over the map itself.
    std::vector<int32_t> ids;
    ids.reserve(flights_.size());
    for (const auto& [id, f] : flights_) ids.push_back(id);
    for (int32_t id : ids) {
        EndFlight(id, handBackTexts);
    }
}

// Taking the pointer by value keeps a share of the ticker inside the routine, so it outlives both
// its flight entry and a newer scoreTicker.
Routine ScoreManager::RunTicker(std::shared_ptr<Ticker> ticker, int32_t target) { co_await ticker->Tick(target); }

void ScoreManager::CalculateScoreOnClear(Vec3 position, int32_t value) { ScoreClear(CurrentMode(), position, value); }

void ScoreManager::ScoreClear(GameMode mode, Vec3 position, int32_t value) {
    ScoreMultiplier row;
    if (mode == GameMode::MatchLine) {
        row = GetLineMaterScoreMultiplier(GetNumOfLinesClearedFromBlocks(value));
    } else if (mode == GameMode::Match3) {
        row = GetMatch3ScoreMultiplier(value);
    } else {
        return;
    }
    const bool multiplied = row.multiplier >= 2;
    // The number shown first is gratitudeScore and the amount paid is the product: with the
    // built-in tables, 5 squares in Match3 give row {2, 20}, so "+20" counts up to 40. A
    // multiplier of 0 or 1 pays gratitudeScore as it is.
    const int32_t finalAmount = multiplied ? row.multiplier * row.gratitudeScore : row.gratitudeScore;

    ObjectPoolingManager* pool = ObjectPoolingManager::Instance();
    Object* plus = pool ? pool->Get(ObjectPoolType::SCORE_GRATITUDE) : nullptr;
    // A non-null plus implies a pool, so the pool needs no check of its own here.
    Object* multiplierText = plus && multiplied ? pool->Get(ObjectPoolType::SCORE_MULTIPLIER) : nullptr;
    if (!plus || !GetObject()->ActiveInHierarchy()) {
        // Without the texts (or while this manager cannot animate) the points still count.
        TLOG_ERROR("ScoreManager: no score text to animate; " << finalAmount << " points added at once");
        if (plus && pool) pool->PutBack(ObjectPoolType::SCORE_GRATITUDE, plus);
        if (multiplierText && pool) pool->PutBack(ObjectPoolType::SCORE_MULTIPLIER, multiplierText);
        AddScoreIn(mode, finalAmount);
        ScoreUpdatedAndAnimated.Raise();
        return;
    }

    const int32_t id = StartFlight(mode, plus, multiplierText, finalAmount);
    flights_[id].run = StartRoutine(ClearFlight(id, position, row, multiplierText != nullptr));
}

Routine ScoreManager::ClearFlight(int32_t id, Vec3 position, ScoreMultiplier row, bool flyMultiplier) {
    // The entry is safe to refer to only while the flight lives, so the texts and the amount are
    // copied out before the first wait. Later uses of flights_[id] count on EndFlight stopping
    // this routine whenever it erases the entry; otherwise the lookup would create an empty
    // flight.
    const Flight& f = flights_[id];
    const Ref<Object> plus = f.plus;
    const Ref<Object> multiplier = f.multiplier;
    // Without a multiplier text to fly, the multiplied amount is given all the same.
    const int32_t finalAmount = f.points;

    Tweens::KillTarget(plus.get());
    SetText(plus.get(), PlusText(row.gratitudeScore));
    plus->SetPosition(position);
    plus->SetLocalScale(0.0f);
    plus->SetActive(true);
    co_await Tweens::Scale(plus.get(), 1.0f, kPopSeconds).SetEase(Ease::InOutSine);

    if (flyMultiplier && multiplier) {
        // The multiplier pops up below the board, flies onto the "+" and multiplies it there.
        const Vec3 start = MultiplierStart();
        Tweens::KillTarget(multiplier.get());
        SetText(multiplier.get(), std::to_string(row.multiplier) + "x");
        multiplier->SetLocalScale(0.0f);
        multiplier->SetPosition(start);
        multiplier->SetActive(true);
        co_await Tweens::Scale(multiplier.get(), 1.0f, kPopSeconds).SetEase(Ease::OutBack);

        auto ticker = std::make_shared<Ticker>();
        // The callback holds its own Ref to the text, and SetText ignores null, so a count-up may
        // outlast the text.
        ticker->Init(row.gratitudeScore, [plus](int32_t, int32_t value) { SetText(plus.get(), PlusText(value)); });
        flights_[id].ticker = ticker;
        scoreTicker = ticker;
        if (multiplier) {
            co_await Tweens::Move(multiplier.get(), position, Vec3::Distance(start, position) / kMultiplierSpeed)
                .SetDelay(kMultiplierMoveDelay)
                .SetEase(Ease::InOutSine);
        }
        // Runs beside the flight instead of being awaited, so the number counts up while the
        // multiplier shrinks and the "+" gets ready to leave.
        flights_[id].tick = StartRoutine(RunTicker(ticker, finalAmount));
        if (multiplier) co_await Tweens::Scale(multiplier.get(), 0.0f, kPopSeconds).SetEase(Ease::InOutSine);
    }

    // If the text is gone the remaining animation is skipped, yet the points below are still
    // added.
    if (plus) {
        co_await Tweens::Move(plus.get(), scorePosition, Vec3::Distance(scorePosition, position) / kFlySpeed)
            .SetDelay(kFlyDelay)
            .SetEase(Ease::InOutSine);
    }
    if (plus) co_await Tweens::Scale(plus.get(), 0.0f, kVanishSeconds).SetEase(Ease::InSine);
    AddScoreIn(flights_[id].mode, finalAmount);
    ScoreUpdatedAndAnimated.Raise();
    // Has to stay last: it stops run, which is this very routine.
    EndFlight(id);
}

// ---- all-clear bonus -----------------------------------------------------------------------

void ScoreManager::OnGridEmpty(const GridEmptied& emptied) {
    // An all-clear reported for an earlier game must not pay into the one now being scored.
    if (emptied.game != scoredGame_) {
        TLOG_INFO("ScoreManager: an all-clear of game " << emptied.game << " came while game " << scoredGame_
                                                        << " is scored; no bonus");
        return;
    }
    ObjectPoolingManager* pool = ObjectPoolingManager::Instance();
    Object* banner = pool ? pool->Get(ObjectPoolType::SCORE_BONUS) : nullptr;
    const Vec3 bannerPosition = BoardCentre() + bonusBannerOffset;
    if (banner) {
        banner->SetPosition(bannerPosition);
        if (auto* self = banner->GetComponent<PoolObject>()) {
            self->EnableAndSetActive();
        } else {
            banner->SetActive(true);
            // A banner without a PoolObject cannot return by itself, so its return is scheduled
            // for the moment the bonus arrives: 0.8 + 2 × 0.1 + 0.5 = 1.5 s.
            pool->ReturnToPool(ObjectPoolType::SCORE_BONUS, banner, kBonusWait + kBonusPopSeconds * 2 + kBonusFlySeconds);
        }
    }
    Object* plus = pool ? pool->Get(ObjectPoolType::SCORE_GRATITUDE) : nullptr;

    // Logged ahead of the text check, so the bonus is counted whether it flies or is granted at
    // once.
    Analytics::Get().LogEvent(EVT_NAME::score_bonus, {{EVT_PARAM_NAME::game_mode, EnumName(emptied.mode)}});

    if (!plus || !GetObject()->ActiveInHierarchy()) {
        TLOG_ERROR("ScoreManager: no score text for the all-clear bonus; it is granted at once");
        if (plus && pool) pool->PutBack(ObjectPoolType::SCORE_GRATITUDE, plus);
        GrantAllClearBonus(emptied.mode);
        return;
    }

    const int32_t id = StartFlight(emptied.mode, plus, nullptr, gridEmptyBonusScore);
    // With the default offsets, +2 for the banner and -2 for the text, the number starts exactly
    // at the board's centre.
    flights_[id].run = StartRoutine(AllClearBonusFlight(id, bannerPosition + bonusTextOffset));
}

Routine ScoreManager::AllClearBonusFlight(int32_t id, Vec3 from) {
    const Ref<Object> plus = flights_[id].plus;
    Tweens::KillTarget(plus.get());
    SetText(plus.get(), PlusText(gridEmptyBonusScore));
    plus->SetPosition(from);
    plus->SetLocalScale(0.0f);
    // Hidden during the wait while its text, position and zero scale are already set, so it
    // appears only when the pop begins.
    plus->SetActive(false);
    // Timed by a tween, not a routine wait, so the pop starts at the very moment the wait ends.
    co_await Tweens::DelayedCall(kBonusWait, [] {}, GetObject());
    if (plus) {
        plus->SetActive(true);
        co_await Tweens::Scale(plus.get(), 1.0f, kBonusPopSeconds).SetEase(Ease::OutBack);
    }
    if (plus) co_await Tweens::Move(plus.get(), scorePosition, kBonusFlySeconds).SetEase(Ease::InSine);
    if (plus) co_await Tweens::Scale(plus.get(), 0.0f, kBonusPopSeconds).SetEase(Ease::InSine);
    // Reached even when the text has vanished on the way, so the bonus does not depend on its
    // animation.
    GrantAllClearBonus(flights_[id].mode);
    EndFlight(id);
}

void ScoreManager::GrantAllClearBonus(GameMode mode) {
    AddScoreIn(mode, gridEmptyBonusScore);
    const RemoteConfig& remote = GameConfigManager::Instance().RemoteConfig();
    const Reward& reward = remote.AllClearBonusReward;
    GameManager* gm = GameManager::Instance();
    // A quantity of 0 in the remote config turns the reward off; the points and the rotations are
    // given regardless. Only a coin reward is added to the game's collected coins.
    if (reward.qty > 0) {
        Wired<Wallet>::Get().RewardCoinsWithAnimation(reward, kBonusRewardSource, kBonusRewardDelay);
        if (reward.rewardType == RewardType::COINS && gm) gm->AddCoinsCollected(reward.qty);
    }
    // Rotations fly from the middle of the board to the rotate button.
    if (gm) gm->StartFreeRotateRefill(static_cast<int32_t>(remote.MaxRoatatesForReFill), ROTATE_SOURCE_TYPE::ALLCLEAR_BONUS);
    ScoreUpdatedAndAnimated.Raise();
}

}  // namespace tessera
