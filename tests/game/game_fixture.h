#pragma once
// A game controller, a board anchor and an object pool in a fresh world, with empty hooks and a
// clean games-played counter. Shared by the board, game and pool tests.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "board/board_templates.h"
#include "board/grid_unit.h"
#include "board/pentomino_holder_events.h"
#include "board/pentomino_unit.h"
#include "config/game_config_manager.h"
#include "game/game_manager.h"
#include "game/holder_view.h"
#include "platform/storage/prefs.h"
#include "game/object_pool.h"
#include "play/clear_effects.h"
#include "play/pool_templates.h"
#include "supply/drag_placement.h"
#include "supply/drop_landing.h"
#include "supply/touch_input.h"
#include "support/engine_fixture.h"

namespace tessera::testing {

// A stand-in for the bar's holder: its squares in order and a turn.
class FakeHolder : public Component, public PentominoHolderView {
public:
    std::vector<Ref<PentominoUnit>> squares;
    int32_t rotation = 0;
    const std::vector<Ref<PentominoUnit>>& HolderSquares() const override { return squares; }
    int32_t HolderRotatePosition() const override { return rotation; }
};

class GameTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Prefs::DeleteKey(GameManager::kGamesPlayedKey);
        std::vector<ObjectToPool> rows = DefaultObjectToPools();
        for (ObjectToPool& row : rows) row.initialCount = 0;
        poolObject = Object::Create("Pool");
        pool = poolObject->AddComponent<ObjectPoolingManager>(rows);
        anchor = Object::Create("GridPosition");
        anchor->SetPosition({0, 0, 5});
        // The squares come from the pool, and clears show, as in the game.
        Wired<GameEffects>::Set(&clearEffects);
        gm = Object::Create("GameManager")->AddComponent<GameManager>();
        touch = gm->GetObject()->AddComponent<TouchInput>();
        gm->GetObject()->AddComponent<DragPlacement>();
        landing = gm->GetObject()->AddComponent<DropLanding>();
        gm->SetGridPosition(anchor);
    }
    void TearDown() override {
        EngineTest::TearDown();
        Wired<GameEffects>::Set(nullptr);
        GameConfigManager::SetInstanceForTests(nullptr);
    }

    // Prepare, start and let the start routine run: the state is Playing with a new board.
    void StartPlaying(GameMode mode = GameMode::Match3) {
        gm->PrepareGameMode(mode);
        gm->StartGame();
        Frames(1);
        ASSERT_EQ(gm->GetGameState(), GameState::Playing);
    }

    // A square from the pool placed on (row, column) the way a saved game places it.
    PentominoUnit* PlaceSquare(int row, int column, pentominoColor color = pentominoColor::Color_1,
                               ObjectPoolType kind = ObjectPoolType::MINO_PREFAB) {
        PentominoUnit* unit = gm->GetPentoMinoPrefab(kind);
        EXPECT_NE(unit, nullptr);
        if (!unit) return nullptr;
        PentoUnitData data;
        data.gridUnitData = {row, column};
        data.pentominoColor = color;
        unit->LoadFromPentoUnitData(data);
        return unit;
    }

    // A holder carrying `unit`, which is over cell (row, column), as a drag leaves it; its view
    // lists its squares in the order they were added.
    Object* HoldOver(PentominoUnit* unit, int row, int column, Object* holder = nullptr) {
        if (!holder) holder = Object::Create("Holder");
        FakeHolder* view = holder->GetComponent<FakeHolder>();
        if (!view) view = holder->AddComponent<FakeHolder>();
        view->squares.emplace_back(unit);
        unit->GetObject()->SetParent(holder, true);
        unit->gridUnitUnderThisPentominoUnit = gm->GetGridUnit(row, column);
        unit->pentominoDropIndex = {static_cast<float>(row), static_cast<float>(column)};
        return holder;
    }

    // Fills `row` and runs the clear a drop's clear check runs on it: one clear of this game.
    void ClearARow(int row) {
        for (int c = 0; c < gm->NumberOfColumns(); ++c) PlaceSquare(row, c);
        gm->CheckForClearLine();
        gm->ClearPentomino();
    }

    Object* poolObject = nullptr;
    ObjectPoolingManager* pool = nullptr;
    Object* anchor = nullptr;
    ClearEffects clearEffects;
    GameManager* gm = nullptr;
    TouchInput* touch = nullptr;
    DropLanding* landing = nullptr;
};

}  // namespace tessera::testing
