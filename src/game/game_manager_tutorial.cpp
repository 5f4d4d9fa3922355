// The controller's part of the tutorials: the in-game steps, their data, the target markers and
// where the pointer goes. Which steps are completed is TutorialProgress's; the pointer itself is
// the shell's (TutorialPointer).
#include <algorithm>

#include "board/grid_overlays.h"
#include "board/grid_unit.h"
#include "game/game_manager.h"
#include "game/save_game_play_state.h"
#include "game/tutorial_pointer.h"
#include "game/tutorial_progress.h"
#include "platform/log.h"

namespace tessera {

bool GameManager::IsTutPending() const { return TutorialProgress::Get().IsInGameTutorialPending(currGameMode_); }

bool GameManager::StartInGameTutorial() {
    // All three steps are read up front: a step that fails half-way would leave an empty bar.
    std::vector<TutorialData> steps;
    // LoadTutorialStep finds a step by its position, so the list has to keep this order.
    for (TUTState step : {TUTState::Tut1, TUTState::tut2, TUTState::tut3}) {
        std::optional<TutorialData> data = LoadTutorialData(TutorialDataPath(currGameMode_, step), true);
        if (!data) return false;
        steps.push_back(std::move(*data));
    }
    inGameSteps_ = std::move(steps);
    SetTUTState(TUTState::Tut1);
    return true;
}

bool GameManager::StartPowerUpTutorial() {
    // SetTUTState would replace a running step, so a power-up tutorial is refused while another
    // tutorial runs or outside play.
    if (tutRunning_ || flow_.State() != GameState::Playing) return false;
    std::optional<TutorialData> data = LoadTutorialData(TutorialDataPath(currGameMode_, TUTState::powerup_tut), false);
    if (!data) return false;
    powerUpStep_ = std::move(*data);
    SetTUTState(TUTState::powerup_tut);
    return true;
}

// Drops the old step's hints and pending load, then starts a delayed load of the new step. Until
// that load delivers, tutorialData_ is empty, so there is no hint, pointer or target.
void GameManager::SetTUTState(TUTState value) {
    // Must come first: the hints are found through tutorialData_ and tutRunning_, which change
    // below.
    HideTutHintUnit();
    tutState_ = value;
    // A load still waiting for the previous step would otherwise put its data over the new step's.
    tutorialLoad_.Stop();
    if (value == TUTState::none) {
        tutRunning_ = false;
        tutorialData_.reset();
        rotateTutState_ = ROTATE_TUTState::none;
        return;
    }
    tutRunning_ = true;
    tutorialData_.reset();
    if (!GetObject()->ActiveInHierarchy()) {
        TLOG_ERROR("GameManager: a tutorial step on an inactive controller is not loaded");
        return;
    }
    tutorialLoad_ = StartRoutine(LoadTutorialStep(value));
}

// Sets the step's data before raising OnTutorialStepStarted, so a listener can already ask
// IsTutorialTarget.
Routine GameManager::LoadTutorialStep(TUTState value) {
    co_await Wait(kTutorialLoadDelay);
    const TutorialData* source = nullptr;
    if (value == TUTState::powerup_tut) {
        if (powerUpStep_) source = &*powerUpStep_;
    } else {
        // Relies on Tut1 to tut3 having the values 1 to 3, so that tut2 reaches entry 1.
        const size_t index = static_cast<size_t>(value) - 1;
        if (index < inGameSteps_.size()) source = &inGameSteps_[index];
    }
    if (!source) {
        // Steps set by hand (tests) read their asset now.
        std::optional<TutorialData> read = LoadTutorialData(TutorialDataPath(currGameMode_, value), value != TUTState::powerup_tut);
        if (!read) {
            EndTutorial();
            co_return;
        }
        tutorialData_ = std::move(read);
    } else {
        // A copy, so clearing the stored steps leaves the running step's data alone.
        tutorialData_ = *source;
    }
    LoadFromTutorialData(*tutorialData_);
    OnTutorialStepStarted.Raise(value);
    if (value == TUTState::powerup_tut) co_return;
    // This step opens with the rotate button; hints and pointer wait until SetTutRotateState is
    // given dragMino.
    if (value == TUTState::tut3 && currGameMode_ == GameMode::MatchLine) {
        SetTutRotateState(ROTATE_TUTState::rotate_btn);
    } else {
        TryShowTutorialAnimation();
    }
}

void GameManager::LoadFromTutorialData(const TutorialData& data) {
    // Cells off the board or already holding a square are skipped (a power-up tutorial comes in
    // the middle of a game).
    LoadFromSaveStateCoroutinue(*this, data.pentoUnits);
}

// Breaks a tutorial off: unlike SetTheNextTutState, it saves no progress and raises no finished
// event.
void GameManager::EndTutorial() {
    // Has to precede the state change, because the pointer is removed only while tutRunning_
    // holds.
    TryHideTutorialAnimation();
    SetTUTState(TUTState::none);
    inGameSteps_.clear();
    powerUpStep_.reset();
}

void GameManager::SetTutRotateState(ROTATE_TUTState state) {
    rotateTutState_ = state;
    OnTutorialRotateStepStarted.Raise(state);
    if (state == ROTATE_TUTState::dragMino) TryShowTutorialAnimation();
}

// Moves from Tut1 through tut2 and tut3 to none. Finishing tut3 saves two entries, the in-game and
// the main-menu one of the same mode; a power-up tutorial is a single step with one entry. With no
// tutorial running it does nothing.
void GameManager::SetTheNextTutState() {
    switch (tutState_) {
        case TUTState::Tut1: SetTUTState(TUTState::tut2); break;
        case TUTState::tut2: SetTUTState(TUTState::tut3); break;
        case TUTState::tut3: {
            const bool matchLine = currGameMode_ == GameMode::MatchLine;
            // Cleared before OnTutorialFinshed is raised, so its listeners see no tutorial
            // running.
            SetTUTState(TUTState::none);
            inGameSteps_.clear();
            TutorialProgress& progress = TutorialProgress::Get();
            const TUT_STEP inGame = matchLine ? TUT_STEP::TUT_INGAME_DODUZEVUZI : TUT_STEP::TUT_INGAME_ZEZARURAV;
            progress.SaveTutStep(inGame);
            progress.SaveTutStep(matchLine ? TUT_STEP::TUT_MAINMENU_DODU_ZEVUZI : TUT_STEP::TUT_MAINMENU_ZEZAR_URAV);
            OnTutorialFinshed.Raise(inGame);
            break;
        }
        case TUTState::powerup_tut:
            TutorialProgress::Get().SaveTutStep(TUT_STEP::TUT_POWERUP);
            // Raised while the state is still powerup_tut, unlike the in-game ending above.
            OnTutorialFinshed.Raise(TUT_STEP::TUT_POWERUP);
            SetTUTState(TUTState::none);
            powerUpStep_.reset();
            break;
        case TUTState::none: break;
    }
}

// Lights the hints on the target cells, but the pointer leads only to the first target. A power-up
// step gets the pointer without hints.
void GameManager::TryShowTutorialAnimation() {
    ShowTutHintUnit();
    if (!tutRunning_ || !tutorialData_ || tutorialData_->targetGirdUnitData.empty()) return;
    const GridUnitData& first = tutorialData_->targetGirdUnitData.front().gridUnitData;
    if (!IsValidGridIndex(first.indexX, first.indexY)) return;
    Wired<TutorialPointer>::Get().PointFromBarTo(GetGridUnitPositionByIndex(first.indexX, first.indexY));
}

void GameManager::TryHideTutorialAnimation() {
    if (tutRunning_) Wired<TutorialPointer>::Get().RemovePointer();
}

void GameManager::ShowTutHintUnit() {
    HideTutHintUnit();
    if (!tutRunning_ || !tutorialData_ || tutState_ == TUTState::powerup_tut) return;
    for (const PentoUnitData& d : tutorialData_->targetGirdUnitData) {
        GridUnit* cell = GetGridUnit(d.gridUnitData.indexX, d.gridUnitData.indexY);
        if (cell && cell->PentominoUnitTutHint) cell->PentominoUnitTutHint->ShowHint();
    }
}

void GameManager::HideTutHintUnit() {
    if (!tutRunning_ || !tutorialData_) return;
    for (const PentoUnitData& d : tutorialData_->targetGirdUnitData) {
        GridUnit* cell = GetGridUnit(d.gridUnitData.indexX, d.gridUnitData.indexY);
        if (cell && cell->PentominoUnitTutHint) cell->PentominoUnitTutHint->HideHint();
    }
}

// Compares row with indexX and col with indexY. With no step data, as during the load delay, no
// cell is a target.
bool GameManager::IsTutorialTarget(int32_t row, int32_t col) const {
    if (!tutorialData_) return false;
    return std::any_of(tutorialData_->targetGirdUnitData.begin(), tutorialData_->targetGirdUnitData.end(),
                       [row, col](const PentoUnitData& d) { return d.gridUnitData.indexX == row && d.gridUnitData.indexY == col; });
}

}  // namespace tessera
