#pragma once
// GameManager: the game controller. One instance in the game scene (Instance()). It owns the
// board of cells, the current mode and state, the per-game counters and the tuning values the
// bar and the holders read; it starts, pauses, resumes, restarts and ends games and announces
// every change through its static events.
//
// Subsystems that come later in the include order listen to its events or answer through the
// interfaces app/ wires in (ScoreKeeper, PieceSupply, PowerUpSelection, Wallet, GameDialogs,
// GameSounds). The board reaches this class through BoardHost (board/board_host.h), which it implements.
//
// Its states and the moves between them are the table of GameFlow (game/game_flow.h); every
// change of state is one of its rows.
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/board_host.h"
#include "board/board_templates.h"
#include "config/game_enums.h"
#include "config/game_tuning.h"
#include "game/analytics.h"
#include "game/game_events.h"
#include "game/game_flow.h"
#include "game/placement_rules.h"
#include "game/rotate_enums.h"
#include "game/screen_shown.h"
#include "game/tutorial_data.h"
#include "game/tutorial_enums.h"
#include "platform/event.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "config/object_pool_type.h"
#include "config/power_up_type.h"

namespace tessera {

class DropsInFlight;
class GridUnit;
class PentominoUnit;
class PentominoHolderView;
struct SaveGamePlayState;

class GameManager : public Component, public BoardHost {
public:
    enum class TouchState : int32_t { Enter = 0, Move = 1, Exit = 2 };

    // Stored integer: games started, +1 every time the state becomes Playing (resumes and revives
    // included).
    static constexpr const char* kGamesPlayedKey = "VANTOR_GAMES_PLAYED";
    // Seconds between the start of a new board and the cells appearing; then until OnGridSpawn.
    static constexpr float kGridRevealDelay = 1.2f;
    static constexpr float kGridSpawnedDelay = 1.0f;

    // ---- static events (each starts empty, so raising never fails) ---------------------------
    inline static Event<GameState, GameState> GameStateChanged;  // (new, old), before the change's effects
    inline static Event<> OnGridGenerated;                       // a new board has been built
    inline static Event<GridSpawned> OnGridSpawn;                // the board is revealed and loaded
    inline static Event<> OnRestartGame;                         // a restart or retry begins
    inline static Event<Cleared> OnPentoMinosCleared;            // a drop's clear check is done (squares 0: none)
    inline static Event<GameReset> OnGameReset;                  // a new game is set up; the score is reset first
    inline static Event<PieceLanded> OnPieceLanded;              // every square of a drop is on the board
    inline static Event<Cleared> OnCleared;                      // a drop completed a clear (not 0)
    inline static Event<SquaresRemoved> OnSquaresRemoved;        // a clear's squares have gone
    inline static Event<GridEmptied> OnGridEmpty;                // the board is empty after a clear
    inline static Event<> OnPowerUpExcecuted;                    // a selected power-up has done its work
    inline static Event<RotateCollected> OnRotateCollected;      // a rotation token reached the button
    inline static Event<OutOfMoves> OnOutOfMoves;                // the state became PreOutOfMovesWaitForRevive
    inline static Event<> OnAutoGameOverTriggered;               // the out-of-moves countdown starts
    inline static Event<> OnStopAutoGameOverTriggered;           // that countdown is cancelled
    inline static Event<> PlayerDied;                            // the game-over sequence starts
    inline static Event<GamePrepared> OnGamePrepared;            // state Prepare for a new game, a restart or a retry
    inline static Event<GameSaved> OnGameSaved;                  // the game in progress was written to its record
    inline static Event<GameSaveCleared> OnGameSaveCleared;      // the mode's record was deleted
    inline static Event<TUTState> OnTutorialStepStarted;
    inline static Event<ROTATE_TUTState> OnTutorialRotateStepStarted;
    inline static Event<TUT_STEP> OnTutorialFinshed;

    static GameManager* Instance() { return instance_.get(); }

    // ---- tuning -------------------------------------------------------------------------------
    // The values this game was reset with: the configuration's tuning asset with the remote
    // revives (ReadGameTuning). Read when the controller wakes and once per game, at Reset.
    const GameTuning& Tuning() const { return tuning_; }
    // Reads them from the configuration now (a configuration replaced during a game otherwise
    // applies from the next one).
    void ReadTuning();
    // Time bombs the bar may still arm (set by the shape tier through SetBoardBombTileMaxCount,
    // counted down by the bar); starts at Tuning().BombTileMaxCount.
    int32_t BombTileMaxCount() const { return bombTileMaxCount_; }
    // Revives left in this game; Tuning().MaxReviveCount at every Reset.
    int64_t MaxReviveCount() const { return maxReviveCount_; }

    // ---- board -------------------------------------------------------------------------------
    int32_t NumberOfRows() const { return numberOfRows_; }
    int32_t NumberOfColumns() const { return numberOfColumns_; }
    // The cells, [row][column], of the board in play (empty between boards). A destroyed cell
    // reads as absent. They and their squares are views of the board model (GetBoard): every
    // change goes to the model first, through its operations, and the cells and squares then
    // show it.
    const std::vector<std::vector<Ref<GridUnit>>>& gridUnitList() const { return gridUnitList_; }
    // Its world position is the board's centre (null until the scene sets it).
    Object* GridPosition() const { return gridPosition_.get(); }
    void SetGridPosition(Object* anchor) { gridPosition_ = anchor; }
    // Tint of every new cell.
    Color GridDefaultColor() const { return gridDefaultColor_; }
    void SetGridDefaultColor(Color color) { gridDefaultColor_ = color; }

    // ---- scene references --------------------------------------------------------------------
    void SetPolyominoHolder(Object* barRoot) { polyominoHolder_ = barRoot; }  // hidden off the in-game screen
    void SetVFX(Object* effects) { VFX_ = effects; }                          // carries the effects component

    // ---- per-game state ----------------------------------------------------------------------
    // The mode of the game in play; None at home. Set by PrepareGameMode, None when home is shown.
    GameMode CurrGameMode() const { return currGameMode_; }
    // UTC; set on every entry into Prepare.
    std::chrono::system_clock::time_point GameStartTime() const { return gameStartTime_; }
    // Clear events so far in this game: +1 per clear, 0 at Reset, restored with a saved game.
    int32_t NumOfpentominoClearTriggerCount() const { return numOfpentominoClearTriggerCount_; }
    int32_t CoinsCollected() const { return coinsCollected_; }
    // The new-high-score celebration of this game has happened (the in-game screen marks it).
    bool NewHighScoreReached() const { return newHighScoreReached_; }
    void MarkNewHighScoreReached() { newHighScoreReached_ = true; }
    // The mode whose stored game this game was restored from, while that record still stands for
    // it: the record stays until the game is saved again, restarted or over, so a killed app
    // finds it again; a new game that leaves the restored one behind deletes it.
    std::optional<GameMode> RestoredFromRecord() const { return restoredFromRecord_; }
    // A tutorial step runs (from SetTUTState with a step until it is set to none).
    bool TutRunning() const { return tutRunning_; }
    // True from a restart or retry until the restarted game reaches Playing.
    static bool IsRestart() { return isRestart_; }

    // The squares the clear being worked out will take, in order (empty once it is cleared).
    const std::vector<Ref<PentominoUnit>>& listToClear() const { return listToClear_; }

    // ---- state -------------------------------------------------------------------------------
    GameState GetGameState() const { return flow_.State(); }
    // Same value: nothing. A move that no row of GameFlow's table allows is refused (logged; the
    // state stays). Otherwise store it and raise GameStateChanged(new, old); then, entering
    // Playing from anything but Paused or PreGameOverWaitForRevive, build a new board, raise
    // OnGridGenerated and start the spawn routine; entering Prepare, ClearAll and stamp
    // GameStartTime.
    void SetGameState(GameState value);

    // ---- game flow ---------------------------------------------------------------------------
    // Parses a mode name (case-sensitive; a number naming a mode is accepted too) and prepares
    // it; anything else prepares Match3.
    void StartGameMode(const std::string& gameModeStr);
    // Ignored while Playing. Otherwise: set the mode, Reset, state Prepare, refresh the
    // leaderboard ranks of the mode.
    void PrepareGameMode(GameMode gameMode);
    // ClearAll; bar, rotation button, score and power-ups reset; per-game counters back to 0 and
    // the tuning read again (MaxReviveCount from the remote configuration).
    void Reset();
    // Ignored while Playing. Otherwise, at the end of this frame: state Playing, isRestart off,
    // the "GridLineEffect" tween replayed.
    void StartGame();
    // Analytics "restart" / "retry" with game_mode, then PrepareReStart. The delay is not used.
    void RestartGame(float delay);
    void RetryGame(float delay);
    // Deletes the saved game, Reset, isRestart on, OnRestartGame, state Prepare, and removes the
    // in-game screen so a fresh one is shown.
    void PrepareReStart();
    // Only a game in play pauses: it is saved, then Paused. Anything else is left as it is (the
    // pause dialog may open over a finished game or the menu).
    void PauseGame();
    // Only a paused game resumes: Playing, on the board it had. Anything else is left as it is
    // (a reward dialog closing during the out-of-moves notice must not start a new board).
    void UnPauseGame();
    // Takes the board away: the cells are hidden and kept for the next board of the same size;
    // every piece holder and every active square in the scene is destroyed.
    void ClearAll();
    void AddCoinsCollected(int32_t value) { coinsCollected_ += value; }
    // Counts games: +1 at every Reset, so an event can say which game it came from.
    uint32_t GameNumber() const { return gameNumber_; }

    // ---- board -------------------------------------------------------------------------------
    // Builds every cell (hidden until the spawn routine reveals them) and centres the board. The
    // cells of the last board are reused, shown empty, when they fit: same size, template and
    // cell sprite.
    void GenerateGrid();
    // Counts the boards built: the cells may stay the same objects from one board to the next,
    // so a late answer tells its board by this number.
    uint32_t BoardNumber() const { return boardNumber_; }
    // Cells of the next board built ahead per frame while the loading screen or the main menu
    // shows and no board is in play.
    static constexpr int32_t kCellsWarmedPerFrame = 20;
    // Shifts the cells so that the board's centre lies on gridPosition.
    void SetGridAtCenter();
    bool IsValidGridIndex(int32_t indexX, int32_t indexY) const;
    // World position of cell (X, Y); the zero vector off the board or when the cell is gone.
    Vec3 GetGridUnitPositionByIndex(int32_t X, int32_t Y) const;
    // The live cell at (row, column), or null.
    GridUnit* GetGridUnit(int32_t indexX, int32_t indexY) const;
    // No square rests on a cell (a destroyed cell counts as empty). The squares of a drop still
    // on their way to free cells are not there yet: the board a clear emptied stays empty until
    // the next piece arrives.
    bool IsGridEmpty() const;
    // Takes every square off the board, model and views, keeping the cells and their recorded
    // colours (the development console's board command starts from this).
    void TakeAllSquaresOff();
    // Destroys every cell object in the scene (the kept ones too).
    void ClearGridUnits();

    // ---- squares and the pool ----------------------------------------------------------------
    // The squares come from the pool and go back to it through GameEffects (the clear effects in
    // play/); these hand the call on for the bar, the saved game and the board's cells.
    // A fresh, active, reset square from the pool; null (logged) when there is no pool.
    PentominoUnit* GetPentoMinoPrefab(ObjectPoolType objectPoolType);
    // Shrinks the square, disables its collider, resets it and returns it to its pool kind
    // 0.15 s later. A square still resting on its cell leaves the board (model and cell) first.
    void PentoUnitReturnToPool(PentominoUnit* pentominoUnit) override;

    // ---- out of moves, game over and revive ----------------------------------------------------
    static constexpr float kAutoGameOverSeconds = 3.0f;     // countdown after a drop that leaves nothing to play
    static constexpr float kOutOfMovesDialogSeconds = 2.0f;
    static constexpr float kReviveDelay = 0.5f;
    static constexpr float kReviveClearDelay = 0.1f;
    static constexpr float kGameOverDelay = 0.3f;           // TILE_BLAST, then the game-over routine
    static constexpr float kGameOverTileStep = 0.03f;
    static constexpr float kClearAllAfterGameOver = 0.78f;

    // Starts the out-of-moves sequence (it acts only while Playing). Called by a refused drop
    // that leaves nothing to play, by the auto-game-over countdown and by a time bomb that ran
    // out.
    void PlayerController_PlayerDied() override;
    // MaxReviveCount > 0, a rewarded video or enough coins (ReviveCoinCost), and score / the
    // mode's best when the game began at least the mode's ReviveScoreConfig (0 without a best).
    bool CanShowRevivePopUp() const;
    // The player took the revive: 0.5 s later the middle cross is cleared and play goes on.
    void ReviveDialog_PlayerRevive();
    // No revive (none offered, declined, or its countdown ran out): the game-over sequence.
    void PlayerController_PlayerDiedFromRevive();
    // Revive offers made in this controller's life (the dump shows it).
    int32_t ReviveOffersShown() const { return reviveOffersShown_; }

    // ---- clearing --------------------------------------------------------------------------------
    // What is cleared, its score and its count are decided here; how it looks (particles, the
    // squares leaving with their bursts, coin and rotation flights) is GameEffects' (play/).
    static constexpr float kGridEmptyCheckDelay = 0.5f;

    // Collects the squares a power-up at gridIndex (row, column; rounded) takes: a rocket its
    // column then its row, a bomb the 3 by 3 block of GetStartIndexForBombPowerup. Off the board:
    // nothing.
    void CheckForPowerUp(PowerUpType powerUpType, Vec2 gridIndex);
    // The Match3 colour group through `grid` (Board::Clears), into listToClear when it has at
    // least numberOfpolyominoUnitStandNextToEachOthers squares. A search starts with
    // sideHasBeenChecked 0; the board runs all of it, so other values do nothing.
    void CheckToClearNew(GridUnit* grid, int32_t sideHasBeenChecked);
    // MatchLine: every full row i, then every full column i, into listToClear.
    void CheckForClearLine();
    // The squares on these cells, in order, into listToClear.
    void AddCellsToListToClear(std::span<const CellIndex> cells);
    // Appends the squares not yet in listToClear, in order.
    void AddToListToClear(const std::vector<Ref<PentominoUnit>>& checkListTemp);
    // Clears listToClear (score, sound, removal, count) and runs the after-drop follow-ups:
    // the grid-empty check, the bar's fit test, the auto-game-over countdown, OnPentoMinosCleared.
    // The points start on the first cleared square of `dropped` (the drop's cells in landing
    // order) when there is one.
    void ClearPentomino(std::span<const Ref<GridUnit>> dropped = {});
    // 0.5 s later, rotatesCollected rotation tokens fly from the board's middle to the rotate
    // button (GameEffects); OnRotateCollected(_TYPE) as each arrives.
    void StartFreeRotateRefill(int32_t rotatesCollected, ROTATE_SOURCE_TYPE _TYPE);

    // ---- saved game and tutorial ---------------------------------------------------------------
    void SaveGamePlayState(bool value);
    void LoadFromSaveState();
    void ClearGamePlaySave();
    // The in-game tutorial of the current mode has not been completed (the spawn routine then
    // starts it instead of loading the saved game).
    bool IsTutPending() const;
    // Cancels the auto-game-over countdown if its handle is set: raises
    // OnStopAutoGameOverTriggered, stops the routine, clears the handle.
    void StopAutoGameoverCoroutine();
    // Handle of the auto-game-over countdown: set when a drop leaves the bar with nothing to play
    // and starts it, kept after the countdown ends until StopAutoGameoverCoroutine clears it.
    const std::optional<RoutineHandle>& autoGameOverCoroutine() const { return autoGameOverCoroutine_; }

    // A screen has come on show: at home the game in play is left; off the board the bar is
    // hidden; at start-up the remote values are fetched.
    void OnScreenShown(const ScreenShown& shown);

    // Stored games-played counter.
    static int GamesPlayed();

    // ---- drag and placement --------------------------------------------------------------------
    // The pointer is polled by the bar's TouchInput, dragged squares find their cells through
    // DragPlacement, and DropLanding counts a drop's squares as they land (all in supply/, on
    // this controller's object); the last square of a drop comes back here as OnDropLanded.
    // A refused drop waits this long before testing whether anything still fits.
    static constexpr float kSnapBackEndGameDelay = 0.6f;

    // The holder's view, or null when the object is gone or holds no piece.
    static const PentominoHolderView* HolderViewOf(Object* holder);
    // The landing count tells the controller about drops still in flight (null: none).
    void SetDropsInFlight(const DropsInFlight* drops) { dropsInFlight_ = drops; }
    const DropsInFlight* GetDropsInFlight() const { return dropsInFlight_; }
    // A square of an accepted drop goes onto the board when the drop is taken, before it lands.
    void TakeDroppedSquare(CellIndex at, const Square& square);
    // A cell is taken when the board holds a square there (also one of a drop still on its way);
    // a null cell counts as taken. The cell search of dragged squares asks this.
    bool CellTaken(const GridUnit* cell) const;

    // Every square of a drop is on the board, on `cells` in landing order: raises OnPieceLanded,
    // runs the clear check and plays BLOCK_PLACED.
    void OnDropLanded(std::span<const Ref<GridUnit>> cells);
    // A refused drop: 0.6 s later, unless a power-up is selected, the end-of-game test; when
    // nothing fits the out-of-moves sequence starts.
    void PentominoHolder_pentominoSnapedBack();
    // The clear check after a completed drop whose squares landed on `dropped` (in landing
    // order; they start the Match3 search); counted in ClearCheckCount.
    void CheckGetPoint(std::span<const Ref<GridUnit>> dropped = {});
    int32_t ClearCheckCount() const { return clearCheckCount_; }

    // Squares of the piece that would land on free cells with its pattern origin on `grid`,
    // turned by rotIndex; stops counting at the first square off the board.
    int32_t GetNumOfPentominoUnitHasPlace(const GridUnit* grid, const std::vector<Ref<PentominoUnit>>& pentominoUnitList,
                                          int32_t rotIndex) const;
    // True when no piece of the bar fits anywhere: MatchLine tries each piece's current turn,
    // Match3 all four; an empty bar is not an end, any other mode is.
    bool CheckEndGame();
    // MatchLine: nothing fits as the pieces lie, but some piece would fit turned (a move the
    // rotate button can still open).
    bool OnlyATurnFits();
    // The piece fits somewhere on the board with turn rotIndex (its pattern origin may lie off
    // the board as long as every square is on it: that is where a drag can drop it).
    bool CanPlaceSquares(const std::vector<Ref<PentominoUnit>>& pentominoUnitList, int32_t rotIndex) const;
    // The board of the game in play, the model the cells and squares show: every square with its
    // colour, health, collectable and power-up, and every cell's recorded colour. A missing cell
    // holds a colourless square, so nothing lands there. The squares of a drop are on it from the
    // moment the drop is taken, while they still glide to their cells. Between games (the board
    // cleared) it has no cells. The reference stays valid; the board changes as the game goes.
    const Board& GetBoard() const { return board_; }
    // Where the board model and what the cells and squares show differ, described; empty when
    // they agree. Squares of a drop still in flight are not compared (call it with none pending).
    std::string BoardViewsDisagreement() const;
    // Development builds compare the model and the views after each drop and each clear; a
    // difference is logged and raised here (tests fail on it).
    inline static Event<std::string> OnBoardViewsDisagree;
    // A selected power-up has done its work: raises OnPowerUpExcecuted (nothing when none is
    // selected).
    void PowerUpExceuted();
    // The bomb's top-left corner around (indexX, indexY); both axes use maxCols.
    static void GetStartIndexForBombPowerup(int32_t maxCols, int32_t indexX, int32_t indexY, int32_t& startIndexX,
                                            int32_t& startIndexY);

    // ---- tutorials ---------------------------------------------------------------------------
    // Between setting a step and its board, piece and pointer appearing.
    static constexpr float kTutorialLoadDelay = 0.5f;

    TUTState GetTUTState() const { return tutState_; }
    // Hides the previous step's markers, stores the step and, for a step other than none, loads
    // its data 0.5 s later (squares placed, OnTutorialStepStarted, then the pointer or the rotate
    // sub-step). none ends the tutorial: TutRunning off, no data.
    void SetTUTState(TUTState value);
    ROTATE_TUTState GetRotateTUTState() const { return rotateTutState_; }
    // Stores the sub-step, raises OnTutorialRotateStepStarted; dragMino shows the pointer.
    void SetTutRotateState(ROTATE_TUTState state);
    // The running step's data, or null (none running, or not loaded yet).
    const TutorialData* CurrentTutorialData() const { return tutorialData_ ? &*tutorialData_ : nullptr; }
    // The three steps of a mode are read from their assets when the first one starts; a missing
    // or malformed one skips the tutorial for this run. Starts the in-game tutorial of the current mode at Tut1; false (nothing started) when one
    // of its step files cannot be read.
    bool StartInGameTutorial();
    // The power-up tutorial (state powerup_tut); false when its data cannot be read or a
    // tutorial already runs.
    bool StartPowerUpTutorial();
    // After every clear: Tut1 -> tut2 -> tut3 -> none (completing the mode's tutorial),
    // powerup_tut -> none (completing the power-up tutorial).
    void SetTheNextTutState();
    // The target markers, then the pointer from the bar's middle slot to the first target.
    void TryShowTutorialAnimation();
    // Takes the pointer away while a tutorial runs (a drag started).
    void TryHideTutorialAnimation();
    void ShowTutHintUnit();
    void HideTutHintUnit();
    // The drop cell is one of the running step's targets.
    bool IsTutorialTarget(int32_t row, int32_t col) const;

    // ---- lifecycle ---------------------------------------------------------------------------
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    // Quitting saves the game in progress as pausing does.
    void OnApplicationQuit() override;

    // ---- BoardHost ---------------------------------------------------------------------------
    GameMode BoardGameMode() const override { return currGameMode_; }
    int32_t BoardClearTriggerCount() const override { return numOfpentominoClearTriggerCount_; }
    void SetBoardBombTileMaxCount(int32_t count) override { bombTileMaxCount_ = count; }
    float BoardTimeoutDuration() const override { return tuning_.timeoutDuration; }
    std::string BoardDefaultMinoSprite() const override { return defaultMinoSprite_; }
    GridUnit* BoardGridUnitAt(int32_t indexX, int32_t indexY) const override { return GetGridUnit(indexX, indexY); }
    bool BoardIsPlaying() const override { return flow_.State() == GameState::Playing; }
    void BoardLandStored(CellIndex at, const Square& square) override { board_.Land(at, square); }
    void BoardSetSquare(CellIndex at, std::optional<Square> square) override { board_.SetSquare(at, std::move(square)); }
    void BoardSetMark(CellIndex at, pentominoColor mark) override { board_.SetMark(at, mark); }
    const Board& BoardModel() const override { return board_; }

private:
    std::vector<std::vector<Ref<GridUnit>>> gridUnitList_;
    std::vector<Ref<PentominoUnit>> listToClear_;
    friend class GameFlow;
    friend void ApplySavedGame(GameManager& gm, GameMode mode, const ::tessera::SaveGamePlayState& record);
    Routine CheckEndGameAfterSnapBack();
    Routine CheckGridEmpty(GridEmptied emptied);
    Routine AutoGameOverRoutine();
    Routine ReviveClear();
    // The revive's clear: the three middle rows and columns, with their line effects.
    void ClearMiddleCross();
    Routine LoadTutorialStep(TUTState value);
    // Places the step's squares on free board cells (LoadFromTutorialData).
    void LoadFromTutorialData(const TutorialData& data);
    void EndTutorial();
    void CollectLine(int32_t row, int32_t col, int32_t dRow, int32_t dCol, std::vector<Ref<PentominoUnit>>& out) const;
    // The board first: each square of the clear loses one health and, with none left, leaves its
    // cell and goes back to the pool; the squares that stay show what is left. Each shows its
    // payout and burst (GameEffects); then the selected power-up is done and OnSquaresRemoved
    // tells the camera and the cheer-up how many went.
    void RemoveCleared(std::vector<Ref<PentominoUnit>> list);
    void LogGameModeEvent(EVT_NAME event);

    inline static Ref<GameManager> instance_;
    inline static bool isRestart_ = false;
    GameMode currGameMode_ = GameMode::None;
    int32_t numOfpentominoClearTriggerCount_ = 0;
    bool tutRunning_ = false;
    std::optional<RoutineHandle> autoGameOverCoroutine_;
    GameFlow flow_{*this};
    GameTuning tuning_;
    int32_t bombTileMaxCount_ = GameTuning{}.BombTileMaxCount;
    int64_t maxReviveCount_ = GameTuning{}.MaxReviveCount;
    int32_t numberOfRows_ = 10;
    int32_t numberOfColumns_ = 10;
    Ref<Object> gridPosition_;
    Template cellTemplate_ = &GridCellTemplate;
    Color gridDefaultColor_ = Color::White();
    Ref<Object> polyominoHolder_;  // root of the bar
    Ref<Object> VFX_;
    std::string defaultMinoSprite_ = "mino_grey";
    std::chrono::system_clock::time_point gameStartTime_{};
    int32_t coinsCollected_ = 0;
    bool newHighScoreReached_ = false;
    std::optional<GameMode> restoredFromRecord_;
    int32_t reviveOffersShown_ = 0;
    int32_t clearCheckCount_ = 0;
    uint32_t gameNumber_ = 0;
    RoutineHandle spawnRoutine_;
    SubscriptionBag enabledSubscriptions_;   // while enabled
    std::vector<const PentominoHolderView*> barScratch_;  // reused by CheckEndGame
    // The board of the game in play: the state. Cells and squares are its views.
    Board board_{0, 0};
    // The cells built last, [row][column], kept hidden between games; with what they were built.
    std::vector<std::vector<Ref<GridUnit>>> keptCells_;
    Template keptTemplate_ = nullptr;
    std::string keptCellSprite_;
    uint32_t boardNumber_ = 0;
    // The kept cells have this board's size and look and can show it; a missing or destroyed
    // one is built when the board is.
    bool KeptCellsShape(int32_t rows, int32_t cols) const;
    // Destroys every cell and starts an empty set of kept cells of this size, for the current
    // cell template and sprite.
    void BuildKeptCellsAnew(int32_t rows, int32_t cols);
    // Between boards: builds up to `budget` of the next board's missing cells, hidden, into the
    // kept cells; true while some are still missing.
    bool WarmSomeCells(int32_t budget);
    // Builds the next board's cells ahead, kCellsWarmedPerFrame a frame (a whole board at once
    // is a frame far over the median).
    Routine WarmCells();
    RoutineHandle warmRoutine_;
    // Hides the kept cells, shown empty, and takes them off the board (gridUnitList empties).
    void StowCells();
    // A square off the board at once: reset, back to its pool (destroyed when there is none).
    static void PutSquareAway(PentominoUnit* unit);
    // In development builds: the model and the views agree (after a drop or a clear, when no
    // drop is in flight); a difference is logged and raised through OnBoardViewsDisagree.
    void CheckBoardViews(const char* after) const;
    Subscription gamesPlayedSubscription_;
    // The landing count of the drops in flight (DropLanding, beside this on its object); none
    // when it is not there.
    const DropsInFlight* dropsInFlight_ = nullptr;
    // Some accepted drop still has squares on their way.
    bool AnyDropInFlight() const;
    int32_t bestAtGameStart_ = 0;  // the mode's stored best when this game was reset
    TUTState tutState_ = TUTState::none;
    ROTATE_TUTState rotateTutState_ = ROTATE_TUTState::none;
    std::optional<TutorialData> tutorialData_;
    // The steps of the in-game tutorial read when it started, by step (Tut1, tut2, tut3), and
    // the power-up step.
    std::vector<TutorialData> inGameSteps_;
    std::optional<TutorialData> powerUpStep_;
    RoutineHandle tutorialLoad_;
};

}  // namespace tessera
