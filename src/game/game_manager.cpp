#include "game/game_manager.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "board/game_play_constants.h"
#include "board/grid_unit.h"
#include "board/pentomino_holder_events.h"
#include "board/pentomino_unit.h"
#include "config/game_config_manager.h"
#include "game/ad_events.h"
#include "game/analytics.h"
#include "game/drops_in_flight.h"
#include "game/game_effects.h"
#include "game/game_sounds.h"
#include "game/holder_view.h"
#include "game/object_pool.h"
#include "game/piece_supply.h"
#include "game/power_up_selection.h"
#include "game/score_keeper.h"
#include "game/wallet.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene/sprite_renderer.h"
#include "platform/storage/prefs.h"
#include "platform/tween.h"

namespace tessera {
namespace {


bool IsNamedMode(GameMode mode) {
    return mode == GameMode::Match3 || mode == GameMode::MatchLine || mode == GameMode::None;
}

}  // namespace

// ---- lifecycle -----------------------------------------------------------------------------

void GameManager::Awake() {
    GameManager* old = instance_.get();
    // A restart in progress belongs to the controller that began it; a new one starts with none.
    if (old != this) isRestart_ = false;
    if (!old) {
        instance_ = this;
    } else if (old != this) {
        // The newer controller replaces the older one (a reloaded game scene), and the old one
        // goes at once: deactivated now so it stops listening and running routines this frame.
        instance_ = this;
        old->gamesPlayedSubscription_.Unsubscribe();
        Object* oldObject = old->GetObject();
        if (oldObject == GetObject() || GetObject()->IsDescendantOf(oldObject)) {
            old->SetEnabled(false);
            Object::Destroy(old);
        } else {
            oldObject->SetActive(false);
            Object::Destroy(oldObject);
        }
    }
    BoardHost::Install(this, this);
    ReadTuning();
    gamesPlayedSubscription_ = GameStateChanged.Subscribe([](GameState now, GameState) {
        if (now == GameState::Playing) Prefs::SetInt(kGamesPlayedKey, Prefs::GetInt(kGamesPlayedKey, 0) + 1);
    });
}

void GameManager::OnEnable() {
    enabledSubscriptions_ += ScreenShownEvents::OnScreenShown.Subscribe([this](const ScreenShown& s) { OnScreenShown(s); });
    enabledSubscriptions_ += PentominoHolderEvents::pentominoSnapedBack.Subscribe(
        [this] { PentominoHolder_pentominoSnapedBack(); });
}

void GameManager::OnDisable() { enabledSubscriptions_.Clear(); }

void GameManager::Start() {
    Engine::SetTargetFrameRate(tuning_.targetFrameRate);
    Wired<ScoreKeeper>::Get().ResetScore();
    Wired<GameSounds>::Get().PlayLaunchMusic();
}

void GameManager::OnDestroy() {
    if (instance_.get() == this) instance_.reset();
    BoardHost::Remove(this);
    gamesPlayedSubscription_.Unsubscribe();
}

void GameManager::OnApplicationPause(bool paused) { SaveGamePlayState(paused); }

void GameManager::OnApplicationQuit() { SaveGamePlayState(true); }

int GameManager::GamesPlayed() { return Prefs::GetInt(kGamesPlayedKey, 0); }

// ---- state ---------------------------------------------------------------------------------

void GameManager::SetGameState(GameState value) { flow_.MoveTo(value); }

// ---- game flow -----------------------------------------------------------------------------

void GameManager::StartGameMode(const std::string& gameModeStr) {
    GameMode mode = GameMode::Match3;
    GameMode parsed{};
    if (TryParseEnum(gameModeStr, parsed) && IsNamedMode(parsed)) {
        mode = parsed;
    } else {
        TLOG_INFO("GameManager: \"" << gameModeStr << "\" is not a game mode; starting Match3");
    }
    PrepareGameMode(mode);
}

void GameManager::PrepareGameMode(GameMode gameMode) {
    // A second tap on a mode button while a game runs must not start another.
    if (!GameFlow::Target(FlowStep::PrepareGameMode, flow_.State())) return;
    // The restored game is left without being saved again: its record has had its one restore.
    if (restoredFromRecord_) {
        const GameMode restored = *restoredFromRecord_;
        restoredFromRecord_.reset();
        const GameMode current = currGameMode_;
        currGameMode_ = restored;
        ClearGamePlaySave();
        currGameMode_ = current;
    }
    currGameMode_ = gameMode;
    Reset();
    flow_.Take(FlowStep::PrepareGameMode);
    OnGamePrepared.Raise(GamePrepared{gameMode, gameNumber_, false});
}

void GameManager::ReadTuning() {
    const GameConfigManager& config = GameConfigManager::Instance();
    tuning_ = ReadGameTuning(config.Tuning(), config.RemoteConfig());
}

void GameManager::Reset() {
    ClearAll();
    // A tutorial left half-way is not kept: the next game of the mode starts it from step 1.
    EndTutorial();
    ++gameNumber_;
    Wired<ScoreKeeper>::Get().ResetScore();
    bestAtGameStart_ = Wired<ScoreKeeper>::Get().HighScore();
    OnGameReset.Raise(GameReset{currGameMode_, gameNumber_});
    numOfpentominoClearTriggerCount_ = 0;
    ReadTuning();
    maxReviveCount_ = tuning_.MaxReviveCount;
    coinsCollected_ = 0;
    newHighScoreReached_ = false;
}

void GameManager::StartGame() {
    if (!GameFlow::Target(FlowStep::StartGame, flow_.State())) return;
    if (!GetObject()->ActiveInHierarchy()) {
        TLOG_ERROR("GameManager: StartGame on an inactive controller is ignored");
        return;
    }
    StartRoutine(flow_.StartRoutine());
}

void GameManager::LogGameModeEvent(EVT_NAME event) {
    Analytics::Get().LogEvent(event, {{EVT_PARAM_NAME::game_mode, EnumName(currGameMode_)}});
}

void GameManager::RestartGame(float /*delay*/) {
    LogGameModeEvent(EVT_NAME::restart);
    PrepareReStart();
}

void GameManager::RetryGame(float /*delay*/) {
    LogGameModeEvent(EVT_NAME::retry);
    PrepareReStart();
}

void GameManager::PrepareReStart() {
    ClearGamePlaySave();
    Reset();
    isRestart_ = true;
    OnRestartGame.Raise();
    flow_.Take(FlowStep::PrepareReStart);
    OnGamePrepared.Raise(GamePrepared{currGameMode_, gameNumber_, true});
}

void GameManager::PauseGame() {
    if (!GameFlow::Target(FlowStep::PauseGame, flow_.State())) {
        if (flow_.State() != GameState::Paused) TLOG_INFO("GameManager: no game in play to pause (" << EnumName(flow_.State()) << ")");
        return;
    }
    SaveGamePlayState(true);
    flow_.Take(FlowStep::PauseGame);
}

void GameManager::UnPauseGame() {
    if (!GameFlow::Target(FlowStep::UnPauseGame, flow_.State())) {
        if (flow_.State() != GameState::Playing) TLOG_INFO("GameManager: no paused game to resume (" << EnumName(flow_.State()) << ")");
        return;
    }
    flow_.Take(FlowStep::UnPauseGame);
}

void GameManager::ClearAll() {
    // A board that is being cleared must not be revealed, loaded or announced later.
    spawnRoutine_.Stop();
    board_.Reset(0, 0);
    StowCells();
    // Every square goes back to the pool, the bar's too (before their holders go): the next game
    // takes them from there instead of building new ones.
    for (PentominoUnit* unit : Scene::Current().FindAll<PentominoUnit>(false)) PutSquareAway(unit);
    Wired<PieceSupply>::Get().DestroyAllHolders();
}

// ---- board ---------------------------------------------------------------------------------

void GameManager::GenerateGrid() {
    const int32_t rows = numberOfRows_ > 0 ? numberOfRows_ : 0;
    const int32_t cols = numberOfColumns_ > 0 ? numberOfColumns_ : 0;
    // [row][column]; sized by rows then columns so a non-square board stays addressable.
    gridUnitList_.assign(static_cast<size_t>(rows), std::vector<Ref<GridUnit>>(static_cast<size_t>(cols)));
    board_.Reset(rows, cols);
    ++boardNumber_;
    if (!cellTemplate_) cellTemplate_ = &GridCellTemplate;
    if (!gridPosition_) TLOG_ERROR("GameManager: no gridPosition; the board is centred on the origin");
    // Building a board's cells costs a frame far over the median: the last board's are shown
    // afresh when they fit, and cells built ahead (WarmCells) are taken, the rest built now.
    const bool reuse = KeptCellsShape(rows, cols);
    if (!reuse) BuildKeptCellsAnew(rows, cols);
    const Vec3 anchor = gridPosition_ ? gridPosition_->Position() : Vec3{};
    for (int32_t i = 0; i < rows; ++i) {
        for (int32_t j = 0; j < cols; ++j) {
            const float spacing = tuning_.spacing;
            Vec3 position = anchor + Vec3{spacing * static_cast<float>(j), -spacing * static_cast<float>(i), 1};
            GridUnit* cell = reuse ? keptCells_[static_cast<size_t>(i)][static_cast<size_t>(j)].get() : nullptr;
            if (cell && cell->GetObject()->IsDestroyQueued()) cell = nullptr;
            Object* o = cell ? cell->GetObject() : nullptr;
            if (cell) {
                o->SetPosition(position);
                cell->ResetView();
            } else {
                o = Instantiate(cellTemplate_, position, GetObject());
                cell = o ? o->GetComponent<GridUnit>() : nullptr;
            }
            if (!cell) {
                TLOG_ERROR("GameManager: the cell template built no GridUnit");
                if (o) Object::Destroy(o);
                board_.SetSquare({i, j}, Square{});  // nothing lands where there is no cell
                continue;
            }
            gridUnitList_[static_cast<size_t>(i)][static_cast<size_t>(j)] = cell;
            keptCells_[static_cast<size_t>(i)][static_cast<size_t>(j)] = cell;
            o->SetActive(false);
            cell->gridUnitIndex = {static_cast<float>(i), static_cast<float>(j)};
            if (auto* sprite = o->GetComponent<SpriteRenderer>()) sprite->color = gridDefaultColor_;
        }
    }
    SetGridAtCenter();
}

void GameManager::SetGridAtCenter() {
    const int32_t rows = static_cast<int32_t>(gridUnitList_.size());
    const int32_t cols = rows > 0 ? static_cast<int32_t>(gridUnitList_[0].size()) : 0;
    if (rows == 0 || cols == 0) return;
    GridUnit* topLeft = GetGridUnit(0, 0);
    GridUnit* topRight = GetGridUnit(0, cols - 1);
    GridUnit* bottomLeft = GetGridUnit(rows - 1, 0);
    if (!topLeft || !topRight || !bottomLeft) {
        TLOG_ERROR("GameManager: the board's corner cells are missing; it is not centred");
        return;
    }
    // World positions throughout, so the board lands on the anchor wherever the controller sits.
    const Vec3 anchor = gridPosition_ ? gridPosition_->Position() : Vec3{};
    const float left = topLeft->GetObject()->Position().x;
    const float right = topRight->GetObject()->Position().x;
    const float top = topLeft->GetObject()->Position().y;
    const float bottom = bottomLeft->GetObject()->Position().y;
    const Vec3 shift{(left + right) * 0.5f - anchor.x, (top + bottom) * 0.5f - anchor.y, 0};
    for (const auto& row : gridUnitList_) {
        for (const Ref<GridUnit>& cell : row) {
            if (!cell) continue;
            Object* o = cell->GetObject();
            o->SetPosition(o->Position() - shift);
        }
    }
}

bool GameManager::IsValidGridIndex(int32_t indexX, int32_t indexY) const {
    if (indexX < 0 || indexY < 0) return false;
    if (indexX >= static_cast<int32_t>(gridUnitList_.size())) return false;
    return indexY < static_cast<int32_t>(gridUnitList_[static_cast<size_t>(indexX)].size());
}

GridUnit* GameManager::GetGridUnit(int32_t indexX, int32_t indexY) const {
    if (!IsValidGridIndex(indexX, indexY)) return nullptr;
    return gridUnitList_[static_cast<size_t>(indexX)][static_cast<size_t>(indexY)].get();
}

Vec3 GameManager::GetGridUnitPositionByIndex(int32_t X, int32_t Y) const {
    GridUnit* cell = GetGridUnit(X, Y);
    return cell ? cell->GetObject()->Position() : Vec3{};
}

bool GameManager::IsGridEmpty() const {
    const int32_t arriving = dropsInFlight_ ? dropsInFlight_->SquaresArriving() : 0;
    int32_t squares = 0;
    for (int32_t i = 0; i < board_.Rows(); ++i) {
        for (int32_t j = 0; j < board_.Cols(); ++j) {
            if (board_.SquareAt({i, j}) && GetGridUnit(i, j)) ++squares;
        }
    }
    // The cells a pending drop is still flying to were free when it was taken and hold its squares.
    return squares <= arriving;
}

void GameManager::ClearGridUnits() {
    // The array keeps referring to the cells; they read as absent once the destruction takes
    // effect at the end of the frame.
    for (GridUnit* cell : Scene::Current().FindAll<GridUnit>(true)) Object::Destroy(cell->GetObject());
    keptCells_.clear();
}

// ---- squares and the pool ------------------------------------------------------------------

PentominoUnit* GameManager::GetPentoMinoPrefab(ObjectPoolType objectPoolType) {
    return Wired<GameEffects>::Get().GetPentoMinoPrefab(objectPoolType);
}

void GameManager::PentoUnitReturnToPool(PentominoUnit* pentominoUnit) {
    if (!pentominoUnit || !pentominoUnit->IsAlive()) return;
    // Still its cell's square: it leaves the board.
    if (GridUnit* cell = pentominoUnit->gridUnitUnderThisPentominoUnit.get()) cell->TakeOff(pentominoUnit);
    Wired<GameEffects>::Get().PentoUnitReturnToPool(pentominoUnit);
}

// ---- hooks ---------------------------------------------------------------------------------

void GameManager::PlayerController_PlayerDied() {
    if (!GetObject()->ActiveInHierarchy()) return;
    StartRoutine(flow_.PreOutOfMoves());
}

bool GameManager::CanShowRevivePopUp() const {
    const int32_t score = Wired<ScoreKeeper>::Get().CurrentScore();
    // The best the player had when this game began: the running best already includes this
    // game, which would offer a revive in a mode's very first game.
    const int32_t high = bestAtGameStart_;
    const float ratio = high > 0 ? static_cast<float>(score) / static_cast<float>(high) : 0.0f;
    const GameConfigManager& config = GameConfigManager::Instance();
    const bool video = RewardedVideos::Get().IsRewardedAdReady();
    const int64_t coins = Wired<Wallet>::Get().Coins();
    const bool affordable = video || coins >= config.RemoteConfig().ReviveCoinCost;
    return maxReviveCount_ > 0 && affordable && ratio >= config.GetScorePercentageForReviveByMode(currGameMode_);
}

void GameManager::ReviveDialog_PlayerRevive() {
    flow_.ForgetReviveOffer();
    if (!GetObject()->ActiveInHierarchy()) return;
    StartRoutine(flow_.PlayerRevive());
}

void GameManager::PlayerController_PlayerDiedFromRevive() {
    flow_.ForgetReviveOffer();
    Wired<GameSounds>::Get().PlaySfx("TILE_BLAST");
    if (!GetObject()->ActiveInHierarchy()) return;
    StartRoutine(flow_.GameOverAfterDelay());
}

void GameManager::StopAutoGameoverCoroutine() {
    if (!autoGameOverCoroutine_) return;
    OnStopAutoGameOverTriggered.Raise();
    Wired<GameSounds>::Get().StopAllSfx();
    autoGameOverCoroutine_->Stop();
    autoGameOverCoroutine_.reset();
}

void GameManager::OnScreenShown(const ScreenShown& shown) {
    if (shown.home) {
        // Home in the middle of a tutorial: its board, markers and pointer go with the game.
        EndTutorial();
        flow_.Take(FlowStep::MainMenu);
        currGameMode_ = GameMode::None;
    }
    if (!shown.board && polyominoHolder_) polyominoHolder_->SetActive(false);
    // The services are up once the loading screen shows: the remote values are fetched here,
    // before the first game can start.
    if (shown.startUp) GameConfigManager::Instance().SetDefaultsForRemoteConfigAsync();
    // While no board is in play, the next board's cells are built ahead, a few a frame.
    if ((shown.startUp || shown.home) && gridUnitList_.empty() && !warmRoutine_.Running() &&
        GetObject()->ActiveInHierarchy()) {
        warmRoutine_ = StartRoutine(WarmCells());
    }
}

}  // namespace tessera

namespace tessera {

// ---- landing -------------------------------------------------------------------------------

const PentominoHolderView* GameManager::HolderViewOf(Object* holder) {
    return holder && holder->IsAlive() ? holder->GetComponent<PentominoHolderView>() : nullptr;
}

void GameManager::TakeDroppedSquare(CellIndex at, const Square& square) {
    // The board takes the square now; the square glides there to show it.
    board_.Land(at, square);
}

bool GameManager::CellTaken(const GridUnit* cell) const {
    // The squares of a pending drop are on the model already: their cells are taken.
    return !cell || !board_.Free({cell->Row(), cell->Column()});
}

bool GameManager::AnyDropInFlight() const { return dropsInFlight_ && dropsInFlight_->AnyInFlight(); }

void GameManager::OnDropLanded(std::span<const Ref<GridUnit>> cells) {
    if (cells.empty()) return;
    const GridUnit* last = cells.back().get();
    const Vec3 at = last ? last->GetObject()->Position() : Vec3{};
    OnPieceLanded.Raise(PieceLanded{currGameMode_, static_cast<int32_t>(cells.size()), at, gameNumber_, tutRunning_});
    CheckGetPoint(cells);
    Wired<GameSounds>::Get().PlaySfx("BLOCK_PLACED");
    CheckBoardViews("a drop");
}

void GameManager::CheckGetPoint(std::span<const Ref<GridUnit>> dropped) {
    ++clearCheckCount_;
    // The board decides what goes: every power-up resting on it, then the mode's rule from the
    // cells the drop landed on. The power-ups' effects show where they fired.
    const Board& board = board_;
    for (int32_t i = 0; i < board.Rows(); ++i) {
        for (int32_t j = 0; j < board.Cols(); ++j) {
            const Square* square = board.SquareAt({i, j});
            if (square && square->powerUp) {
                TLOG_ERROR("CheckForPowerUp " << i << ", " << j);
                Wired<GameEffects>::Get().ShowPowerUpEffect(*this, *square->powerUp, {i, j});
            }
        }
    }
    std::vector<CellIndex> placed;
    placed.reserve(dropped.size());
    for (const Ref<GridUnit>& cell : dropped) {
        if (cell) placed.push_back({cell->Row(), cell->Column()});
    }
    AddCellsToListToClear(board.Clears(currGameMode_, placed, tuning_.numberOfpolyominoUnitStandNextToEachOthers));
    ClearPentomino(dropped);
}

void GameManager::PentominoHolder_pentominoSnapedBack() {
    if (tutRunning_) TryShowTutorialAnimation();
    if (Wired<PowerUpSelection>::Get().Selected()) return;
    if (!GetObject()->ActiveInHierarchy()) return;
    StartRoutine(CheckEndGameAfterSnapBack());
}

Routine GameManager::CheckEndGameAfterSnapBack() {
    co_await Wait(kSnapBackEndGameDelay);
    if (CheckEndGame()) {
        StopAutoGameoverCoroutine();
        PlayerController_PlayerDied();
    }
}

// ---- fit -----------------------------------------------------------------------------------

int32_t GameManager::GetNumOfPentominoUnitHasPlace(const GridUnit* grid,
                                                   const std::vector<Ref<PentominoUnit>>& pentominoUnitList,
                                                   int32_t rotIndex) const {
    if (!grid) return 0;
    std::vector<CellIndex> pattern;
    for (const Ref<PentominoUnit>& ref : pentominoUnitList) {
        if (const PentominoUnit* unit = ref.get()) pattern.push_back(unit->PatternCell());
    }
    return GetBoard().CountFreeAt(pattern, rotIndex, {grid->Row(), grid->Column()});
}

bool GameManager::CanPlaceSquares(const std::vector<Ref<PentominoUnit>>& pentominoUnitList, int32_t rotIndex) const {
    const std::optional<Piece> piece = PieceOf(pentominoUnitList);
    return piece && GetBoard().FitsAnywhere(*piece, rotIndex);
}

bool GameManager::CheckEndGame() {
    barScratch_.clear();
    Wired<PieceSupply>::Get().BarPieces(barScratch_);
    if (barScratch_.empty()) return false;
    if (currGameMode_ != GameMode::MatchLine && currGameMode_ != GameMode::Match3) return true;
    const Board& board = board_;
    for (const PentominoHolderView* view : barScratch_) {
        if (!view) continue;
        const std::optional<Piece> piece = PieceOf(view->HolderSquares());
        if (piece && board.FitsAnywhereInMode(*piece, currGameMode_, view->HolderRotatePosition())) return false;
    }
    return true;
}

bool GameManager::OnlyATurnFits() {
    if (currGameMode_ != GameMode::MatchLine || !CheckEndGame()) return false;
    const Board& board = board_;
    for (const PentominoHolderView* view : barScratch_) {
        if (!view) continue;
        const std::optional<Piece> piece = PieceOf(view->HolderSquares());
        // Every turn is tried, as Match3 does.
        if (piece && board.FitsAnywhereInMode(*piece, GameMode::Match3, 0)) return true;
    }
    return false;
}

void GameManager::PowerUpExceuted() {
    if (Wired<PowerUpSelection>::Get().Selected()) OnPowerUpExcecuted.Raise();
}

void GameManager::GetStartIndexForBombPowerup(int32_t maxCols, int32_t indexX, int32_t indexY, int32_t& startIndexX,
                                              int32_t& startIndexY) {
    startIndexX = Board::BombCorner(maxCols, indexX);
    startIndexY = Board::BombCorner(maxCols, indexY);
}

}  // namespace tessera
