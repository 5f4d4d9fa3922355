#pragma once
// ScoreManager: the score of the running game and one high score per mode.
//
// Points come from three places:
//   - a placed piece: AddScoreOnMinoDroped(position, squares), added at once;
//   - a clear: CalculateScoreOnClear(position, squaresCleared) shows a flying "+" number (with a
//     multiplier that flies onto it and multiplies it) and adds the points only when the number
//     reaches `scorePosition`;
//   - the all-clear bonus: GameManager::OnGridEmpty shows a banner and a "+500" that arrives
//     1.5 s later.
// Every AddScore raises ScoreUpdated; a rise of the high score writes it to the stored settings
// at once ("HIGHSCORE" for Match3, "MATCH_LINE_HIGHSCORE" for MatchLine) and raises
// HighscoreUpdated.
//
// One instance for the whole run (Instance()); a later one destroys its own object at once.
// The flying texts come from the object pool (SCORE_GRATITUDE, SCORE_MULTIPLIER, SCORE_BONUS).
//
// The all-clear bonus's reward arrives through the wired Wallet (with the coin animation) and its
// rotations fly from the board through the controller's refill.
//
// The composition root wires:
//   Wired<ScoreKeeper>::Set(&keeper);     // the controller asks the score through ScoreKeeper
//   score->defaultScoreMultiplerPosition = [] { return bar's defaultScoreMultiplerPosition; };
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/reward.h"
#include "config/game_enums.h"
#include "game/game_events.h"
#include "game/rotate_enums.h"
#include "platform/event.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/single_instance.h"
#include "play/score_tables.h"

namespace tessera {

class WorldText;

// Counts a shown number toward a target in at most MAX_TICKERS steps, TICKER_DELAY apart.
// A plain object: whoever owns it runs Tick as one of its routines and keeps the ticker alive
// while it runs.
class Ticker {
public:
    using Callback = std::function<void(int32_t previous, int32_t value)>;

    Callback callback;
    int32_t TickedValue = 0;
    int32_t TargetValue = 0;
    int32_t num_ticker_steps = 0;
    int32_t ticker_step = 0;

    // Shows `targetValue` from now on, without counting.
    void Init(int32_t targetValue, Callback cb);
    // Sets the target and works out the steps toward it.
    void PreTick(int32_t targetValue);
    // PreTick, then one step every TICKER_DELAY seconds; the last call lands exactly on the
    // target as (target, target).
    Routine Tick(int32_t targetValue);
};

class ScoreManager : public Component, public SingleInstance<ScoreManager> {
public:
    static constexpr const char* kMatch3HighScoreKey = "HIGHSCORE";
    static constexpr const char* kMatchLineHighScoreKey = "MATCH_LINE_HIGHSCORE";

    // The flying number's timings (seconds) and speeds (world units per second).
    static constexpr float kPopSeconds = 0.15f;            // "+" and multiplier scale in and out
    static constexpr float kMultiplierMoveDelay = 0.15f;
    static constexpr float kMultiplierSpeed = 30.0f;
    static constexpr float kFlyDelay = 0.33f;               // "+" waits before flying to the score
    static constexpr float kFlySpeed = 25.0f;
    static constexpr float kVanishSeconds = 0.1f;
    // The all-clear bonus: wait, pop, fly, vanish = 1.5 s.
    static constexpr float kBonusWait = 0.8f;
    static constexpr float kBonusPopSeconds = 0.1f;
    static constexpr float kBonusFlySeconds = 0.5f;
    static constexpr float kBonusRewardDelay = 0.5f;
    static constexpr const char* kBonusRewardSource = "allclear_bonus_reward";

    // ---- static events (each starts empty, so raising never fails) ---------------------------
    inline static Event<int32_t> ScoreUpdated;        // every AddScore, with the new score
    inline static Event<> ScoreUpdatedAndAnimated;    // a clear's or the bonus's points have arrived
    inline static Event<int32_t> HighscoreUpdated;    // the high score rose, with the new value

    // Tables from the asset "Configs/ScoreTables" (built-in values when it is missing or bad).
    ScoreManager() = default;
    // Tables given by the scene (tests); the asset is not read.
    explicit ScoreManager(ScoreTables tables);

    // ---- state -------------------------------------------------------------------------------
    int32_t Score = 0;
    int32_t HighScore = 0;       // best of the current mode, the running game included
    int32_t PrevHighScore = 0;   // stored best of the current mode when the game started
    bool HasNewHighScore = false;

    std::vector<DoduZevuziScores> doduZevuziScores;
    std::vector<Match3Scores> match3Scores;
    std::map<int32_t, ScoreMultiplier> doduZevuziScoresDic;
    std::map<int32_t, ScoreMultiplier> match3ScoresDic;
    int32_t gridEmptyBonusScore = 500;

    // Where the score text is; the in-game screen sets it. Until then: above the board.
    Vec3 scorePosition{0, 14, 0};
    // Where a multiplier text starts: the bar's defaultScoreMultiplerPosition. Empty: below the
    // board (fallbackMultiplierPosition).
    std::function<Vec3()> defaultScoreMultiplerPosition;
    Vec3 fallbackMultiplierPosition{0, -14, 0};
    // The all-clear banner, relative to the board's centre (the game's gridPosition).
    Vec3 bonusBannerOffset{0, 2, 0};
    Vec3 bonusTextOffset{0, -2, 0};

    // The counter of the latest clear's "+" text. Each clear counts with its own ticker, so a
    // later clear never freezes an earlier one's text half-way.
    std::shared_ptr<Ticker> scoreTicker = std::make_shared<Ticker>();

    // ---- operations --------------------------------------------------------------------------
    // Adds to the game being scored: the controller's mode, or while it has none (the main menu
    // is up) the mode of the game the points came from.
    void AddScore(int32_t amount);
    void UpdateHighScore(int32_t newHighScore);
    // Stores HighScore under the key of the mode being scored.
    void SaveHighScore();
    // The stored high score of the mode being scored (0 when absent).
    int32_t GetPrevHighScore() const;
    // The mode whose score and high score this manager holds: set at Reset and by every point
    // scored in a mode. Points still flying when the player goes home land in this mode.
    GameMode ScoredMode() const { return scoredMode_; }
    static int32_t GetHighScoreByMode(GameMode mode);
    // "MATCH_LINE_HIGHSCORE" for MatchLine, "HIGHSCORE" for any other mode.
    static const char* HighScoreKey(GameMode mode);
    bool IsNewHighScore() const;
    // Points of clears and bonuses still flying to the score text: earned, not yet added.
    int32_t PointsInFlight() const;
    // Score 0, high scores from storage, and every flying number of the old game dropped (its
    // points must not land in the next game).
    void Reset();

    void AddScoreOnMinoDroped(Vec3 position, int32_t amount);
    // Scores a clear of `value` squares; the points start at `position`.
    void CalculateScoreOnClear(Vec3 position, int32_t value);
    // The same for a clear in `mode` (the mode the clear happened in, whatever the controller's
    // mode is by now).
    void ScoreClear(GameMode mode, Vec3 position, int32_t value);
    // value ÷ row length (10), plus one when there is a remainder.
    int32_t GetNumOfLinesClearedFromBlocks(int32_t blocks) const;
    ScoreMultiplier GetLineMaterScoreMultiplier(int32_t key) const;
    ScoreMultiplier GetMatch3ScoreMultiplier(int32_t key) const;
    // The all-clear bonus (subscribed to GameManager::OnGridEmpty), credited to the mode of the
    // game that emptied the board; nothing for a game that is no longer the one being scored.
    void OnGridEmpty(const GridEmptied& emptied);

    // Seconds from CalculateScoreOnClear at `position` to the points arriving.
    float ClearFlightSeconds(Vec3 position, int32_t multiplier) const;
    // Clear and bonus animations still on their way.
    size_t FlightsInProgress() const { return flights_.size(); }

    // ---- lifecycle ---------------------------------------------------------------------------
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    struct Flight {
        GameMode mode = GameMode::None;  // of the clear: the points land there, whatever comes meanwhile
        Ref<Object> plus;
        Ref<Object> multiplier;
        std::shared_ptr<Ticker> ticker;
        RoutineHandle run;   // the flight itself
        RoutineHandle tick;  // the count-up of the "+" text
        int32_t points = 0;  // what the flight adds when it arrives
    };

    GameMode CurrentMode() const;
    Vec3 MultiplierStart() const;
    Vec3 BoardCentre() const;
    int32_t StartFlight(GameMode mode, Object* plus, Object* multiplier, int32_t points);
    void AddScoreIn(GameMode mode, int32_t amount);
    // Forgets the flight and stops its count-up; with handBackTexts its texts go back to the pool.
    void EndFlight(int32_t id, bool handBackTexts = true);
    void CancelFlights(bool handBackTexts);
    static void SetText(Object* o, const std::string& text);
    Routine RunTicker(std::shared_ptr<Ticker> ticker, int32_t target);
    // A clear's points: "+" pops up, the multiplier (if any) flies onto it and multiplies it, then
    // "+" flies to the score and the points are added as it vanishes.
    Routine ClearFlight(int32_t id, Vec3 position, ScoreMultiplier row, bool flyMultiplier);
    // The all-clear bonus: a wait, then "+500" pops up beside the banner and flies to the score.
    Routine AllClearBonusFlight(int32_t id, Vec3 from);
    void GrantAllClearBonus(GameMode mode);

    bool tablesGiven_ = false;
    GameMode scoredMode_ = GameMode::None;
    uint32_t scoredGame_ = 0;  // the controller's number of the game being scored
    int32_t nextFlightId_ = 1;
    std::map<int32_t, Flight> flights_;
    Subscription gridEmptySubscription_;
    SubscriptionBag gameSubscriptions_;  // the controller's drops and clears
};

}  // namespace tessera
