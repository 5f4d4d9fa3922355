#include "game/game_manager.h"

#include "board/grid_unit.h"
#include "board/pentomino_unit.h"
#include "config/game_config_manager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene/sprite_renderer.h"
#include "platform/storage/prefs.h"
#include "platform/tween.h"
#include "play/object_pool.h"

namespace tessera {
namespace {

GameHooks& Hooks() { return GameHooks::Get(); }

bool IsNamedMode(GameMode mode) {
    return mode == GameMode::Match3 || mode == GameMode::MatchLine || mode == GameMode::None;
}

}  // namespace

// ---- lifecycle -----------------------------------------------------------------------------

void GameManager::Awake() {
    GameManager* old = instance_.get();
    if (!old) {
        instance_ = this;
        if (Hooks().subscribeAutoGameOverCancellers) {
            Hooks().subscribeAutoGameOverCancellers(instanceSubscriptions_, [this] { StopAutoGameoverCoroutine(); });
        }
    } else if (old != this) {
        // The newer controller replaces the older one (a reloaded game scene), and the old one
        // goes at once: deactivated now so it stops listening and running routines this frame.
        instance_ = this;
        old->instanceSubscriptions_.Clear();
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
    gamesPlayedSubscription_ = GameStateChanged.Subscribe([](GameState now, GameState) {
        if (now == GameState::Playing) Prefs::SetInt(kGamesPlayedKey, Prefs::GetInt(kGamesPlayedKey, 0) + 1);
    });
    if (Hooks().keepScreenOn) Hooks().keepScreenOn();
}

void GameManager::OnEnable() {
    enabledSubscriptions_ += ScreenEvents::ShowScreenEvent.Subscribe([this](SCREENS s) { OnShowScreen(s); });
}

void GameManager::OnDisable() { enabledSubscriptions_.Clear(); }

void GameManager::Start() {
    Engine::SetTargetFrameRate(targetFrameRate);
    if (Hooks().resetScore) Hooks().resetScore();
    if (Hooks().playLaunchMusic) Hooks().playLaunchMusic();
}

void GameManager::OnDestroy() {
    if (instance_.get() == this) {
        instance_.reset();
        instanceSubscriptions_.Clear();
    }
    BoardHost::Remove(this);
    gamesPlayedSubscription_.Unsubscribe();
}

void GameManager::OnApplicationPause(bool paused) { SaveGamePlayState(paused); }

int GameManager::GamesPlayed() { return Prefs::GetInt(kGamesPlayedKey, 0); }

// ---- state ---------------------------------------------------------------------------------

void GameManager::SetGameState(GameState value) {
    if (value == gameState_) return;
    const GameState old = gameState_;
    gameState_ = value;
    const bool newBoard =
        value == GameState::Playing && old != GameState::Paused && old != GameState::PreGameOverWaitForRevive;
    // Listeners of a new game see no board yet: the old cells are gone (or on their way out).
    if (newBoard) {
        for (auto& row : gridUnitList) {
            for (Ref<GridUnit>& cell : row) cell.reset();
        }
    }
    GameStateChanged.Raise(value, old);
    if (newBoard) {
        gridUnitList.clear();
        GenerateGrid();
        OnGridGenerated.Raise();
        spawnRoutine_.Stop();
        if (GetObject()->ActiveInHierarchy()) spawnRoutine_ = StartRoutine(SpwanGrid());
    }
    if (value == GameState::Prepare) {
        ClearAll();
        GameStartTime = std::chrono::system_clock::now();
    }
}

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
    if (gameState_ == GameState::Playing) return;
    CurrGameMode = gameMode;
    Reset();
    SetGameState(GameState::Prepare);
    if (Hooks().refreshLeaderboardRanks) Hooks().refreshLeaderboardRanks(gameMode);
}

void GameManager::Reset() {
    ClearAll();
    if (Hooks().resetBar) Hooks().resetBar();
    if (Hooks().resetRotation) Hooks().resetRotation();
    if (Hooks().resetScore) Hooks().resetScore();
    if (Hooks().resetPowerUps) Hooks().resetPowerUps();
    NumOfpentominoClearTriggerCount = 0;
    numberOfPentominiUnitHasSetInPlace = 0;
    MaxReviveCount = GameConfigManager::Instance().RemoteConfig().MaxReviveCount;
    CoinsCollected = 0;
    NewHighScoreReached = false;
}

void GameManager::StartGame() {
    if (gameState_ == GameState::Playing) return;
    if (!GetObject()->ActiveInHierarchy()) {
        TLOG_ERROR("GameManager: StartGame on an inactive controller is ignored");
        return;
    }
    StartRoutine(StartGameRoutine());
}

Routine GameManager::StartGameRoutine() {
    co_await EndOfFrame();
    SetGameState(GameState::Playing);
    isRestart = false;
    Tweens::Restart("GridLineEffect");
}

void GameManager::LogGameModeEvent(const char* event) {
    if (Hooks().logAnalytics) Hooks().logAnalytics(event, {{"game_mode", EnumName(CurrGameMode)}});
}

void GameManager::RestartGame(float /*delay*/) {
    LogGameModeEvent("restart");
    PrepareReStart();
}

void GameManager::RetryGame(float /*delay*/) {
    LogGameModeEvent("retry");
    PrepareReStart();
}

void GameManager::PrepareReStart() {
    ClearGamePlaySave();
    Reset();
    isRestart = true;
    OnRestartGame.Raise();
    SetGameState(GameState::Prepare);
    if (Hooks().removeInGameScreen) Hooks().removeInGameScreen();
}

void GameManager::PauseGame() {
    SaveGamePlayState(true);
    SetGameState(GameState::Paused);
}

void GameManager::UnPauseGame() { SetGameState(GameState::Playing); }

void GameManager::ClearAll() {
    // A board that is being cleared must not be revealed, loaded or announced later.
    spawnRoutine_.Stop();
    ClearGridUnits();
    if (Hooks().destroyAllHolders) Hooks().destroyAllHolders();
    for (PentominoUnit* unit : Scene::Current().FindAll<PentominoUnit>(false)) Object::Destroy(unit->GetObject());
    for (PentominoUnitRemains* r : Scene::Current().FindAll<PentominoUnitRemains>(true)) {
        Object::Destroy(r->GetObject());
    }
}

Routine GameManager::SpwanGrid() {
    co_await Wait(kGridRevealDelay);
    for (const auto& row : gridUnitList) {
        for (const Ref<GridUnit>& cell : row) {
            if (cell) cell->GetObject()->SetActive(true);
        }
    }
    TutRunning = false;
    if (IsTutPending()) {
        if (Hooks().startTutorial) Hooks().startTutorial();
    } else {
        LoadFromSaveState();
    }
    co_await Wait(kGridSpawnedDelay);
    OnGridSpawn.Raise();
}

// ---- board ---------------------------------------------------------------------------------

void GameManager::GenerateGrid() {
    const int32_t rows = numberOfRows > 0 ? numberOfRows : 0;
    const int32_t cols = numberOfColumns > 0 ? numberOfColumns : 0;
    // [row][column]; sized by rows then columns so a non-square board stays addressable.
    gridUnitList.assign(static_cast<size_t>(rows), std::vector<Ref<GridUnit>>(static_cast<size_t>(cols)));
    if (!cellTemplate) cellTemplate = &GridCellTemplate;
    if (!gridPosition) TLOG_ERROR("GameManager: no gridPosition; the board is centred on the origin");
    const Vec3 anchor = gridPosition ? gridPosition->Position() : Vec3{};
    for (int32_t i = 0; i < rows; ++i) {
        for (int32_t j = 0; j < cols; ++j) {
            Vec3 position = anchor + Vec3{spacing * static_cast<float>(j), -spacing * static_cast<float>(i), 1};
            Object* o = Instantiate(cellTemplate, position, GetObject());
            GridUnit* cell = o ? o->GetComponent<GridUnit>() : nullptr;
            if (!cell) {
                TLOG_ERROR("GameManager: the cell template built no GridUnit");
                if (o) Object::Destroy(o);
                continue;
            }
            gridUnitList[static_cast<size_t>(i)][static_cast<size_t>(j)] = cell;
            o->SetActive(false);
            cell->gridUnitIndex = {static_cast<float>(i), static_cast<float>(j)};
            if (auto* sprite = o->GetComponent<SpriteRenderer>()) sprite->color = gridDefaultColor;
        }
    }
    SetGridAtCenter();
}

void GameManager::SetGridAtCenter() {
    const int32_t rows = static_cast<int32_t>(gridUnitList.size());
    const int32_t cols = rows > 0 ? static_cast<int32_t>(gridUnitList[0].size()) : 0;
    if (rows == 0 || cols == 0) return;
    GridUnit* topLeft = GetGridUnit(0, 0);
    GridUnit* topRight = GetGridUnit(0, cols - 1);
    GridUnit* bottomLeft = GetGridUnit(rows - 1, 0);
    if (!topLeft || !topRight || !bottomLeft) {
        TLOG_ERROR("GameManager: the board's corner cells are missing; it is not centred");
        return;
    }
    // World positions throughout, so the board lands on the anchor wherever the controller sits.
    const Vec3 anchor = gridPosition ? gridPosition->Position() : Vec3{};
    const float left = topLeft->GetObject()->Position().x;
    const float right = topRight->GetObject()->Position().x;
    const float top = topLeft->GetObject()->Position().y;
    const float bottom = bottomLeft->GetObject()->Position().y;
    const Vec3 shift{(left + right) * 0.5f - anchor.x, (top + bottom) * 0.5f - anchor.y, 0};
    for (const auto& row : gridUnitList) {
        for (const Ref<GridUnit>& cell : row) {
            if (!cell) continue;
            Object* o = cell->GetObject();
            o->SetPosition(o->Position() - shift);
        }
    }
}

bool GameManager::IsValidGridIndex(int32_t indexX, int32_t indexY) const {
    if (indexX < 0 || indexY < 0) return false;
    if (indexX >= static_cast<int32_t>(gridUnitList.size())) return false;
    return indexY < static_cast<int32_t>(gridUnitList[static_cast<size_t>(indexX)].size());
}

GridUnit* GameManager::GetGridUnit(int32_t indexX, int32_t indexY) const {
    if (!IsValidGridIndex(indexX, indexY)) return nullptr;
    return gridUnitList[static_cast<size_t>(indexX)][static_cast<size_t>(indexY)].get();
}

Vec3 GameManager::GetGridUnitPositionByIndex(int32_t X, int32_t Y) const {
    GridUnit* cell = GetGridUnit(X, Y);
    return cell ? cell->GetObject()->Position() : Vec3{};
}

bool GameManager::IsGridEmpty() const {
    for (const auto& row : gridUnitList) {
        for (const Ref<GridUnit>& cell : row) {
            if (cell && cell->HasUnit()) return false;
        }
    }
    return true;
}

void GameManager::InstantiateLineClearParticle(int32_t indexX, int32_t indexY, ObjectPoolType objectPoolType) {
    ObjectPoolingManager* pool = ObjectPoolingManager::Instance();
    if (!pool) {
        TLOG_ERROR("GameManager: no object pool for " << EnumName(objectPoolType));
        return;
    }
    Object* effect = pool->Get(objectPoolType);
    if (!effect) return;
    effect->SetPosition(GetGridUnitPositionByIndex(indexX, indexY));
    effect->SetActive(true);
}

void GameManager::ClearGridUnits() {
    // The array keeps referring to the cells; they read as absent once the destruction takes
    // effect at the end of the frame.
    for (GridUnit* cell : Scene::Current().FindAll<GridUnit>(true)) Object::Destroy(cell->GetObject());
}

// ---- squares and the pool ------------------------------------------------------------------

PentominoUnit* GameManager::GetPentoMinoPrefab(ObjectPoolType objectPoolType) {
    ObjectPoolingManager* pool = ObjectPoolingManager::Instance();
    if (!pool) {
        TLOG_ERROR("GameManager: no object pool; no square of kind " << EnumName(objectPoolType));
        return nullptr;
    }
    Object* o = pool->Get(objectPoolType);
    if (!o) return nullptr;
    PentominoUnit* unit = o->GetComponent<PentominoUnit>();
    if (!unit) {
        TLOG_ERROR("GameManager: pool kind " << EnumName(objectPoolType) << " holds no squares");
        pool->PutBack(objectPoolType, o);
        return nullptr;
    }
    // Back to the template's pose: whatever shrink or pop was playing when it left is dropped.
    Tweens::KillTarget(o);
    o->SetLocalScale(1.0f);
    unit->SetEnabled(true);
    if (auto* collider = o->GetComponent<BoxCollider2D>()) collider->SetEnabled(true);
    unit->Reset();
    o->SetActive(true);
    unit->SetAnimatorTrigger("New");
    return unit;
}

void GameManager::PentoUnitReturnToPool(PentominoUnit* pentominoUnit) {
    if (!pentominoUnit || !pentominoUnit->IsAlive()) return;
    Object* o = pentominoUnit->GetObject();
    o->SetLocalScale(o->LocalScale() * kReturnScale);
    if (auto* collider = o->GetComponent<BoxCollider2D>()) collider->SetEnabled(false);
    pentominoUnit->Reset();
    if (ObjectPoolingManager* pool = ObjectPoolingManager::Instance()) {
        pool->ReturnToPool(pentominoUnit->ObjectPoolType, o, kReturnDelay);
    } else {
        TLOG_ERROR("GameManager: no object pool; the square is hidden instead");
        o->SetActive(false);
    }
}

// ---- hooks ---------------------------------------------------------------------------------

void GameManager::PlayerController_PlayerDied() {
    if (Hooks().playerDied) {
        Hooks().playerDied();
    } else {
        TLOG_INFO("GameManager: out of moves, but no out-of-moves sequence is installed");
    }
}

void GameManager::SaveGamePlayState(bool value) {
    if (Hooks().saveGame) Hooks().saveGame(value);
}

void GameManager::LoadFromSaveState() {
    if (Hooks().loadSavedGame) Hooks().loadSavedGame();
}

void GameManager::ClearGamePlaySave() {
    if (Hooks().clearSave) Hooks().clearSave();
}

bool GameManager::IsTutPending() const {
    return Hooks().isTutPending ? Hooks().isTutPending(CurrGameMode) : false;
}

void GameManager::StopAutoGameoverCoroutine() {
    if (!autoGameOverCoroutine) return;
    OnStopAutoGameOverTriggered.Raise();
    autoGameOverCoroutine->Stop();
    autoGameOverCoroutine.reset();
}

void GameManager::OnShowScreen(SCREENS s) {
    if (s == SCREENS::MAINMENU) {
        SetGameState(GameState::none);
        CurrGameMode = GameMode::None;
    }
    if (s != SCREENS::INGAME && polyominoHolder) polyominoHolder->SetActive(false);
    if (s == SCREENS::LOADING && Hooks().isAnalyticsReady && Hooks().isAnalyticsReady()) {
        GameConfigManager::Instance().SetDefaultsForRemoteConfigAsync();
    }
}

}  // namespace tessera
