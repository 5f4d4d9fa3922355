// The controller's board model is the state of the game in play; the cells and squares show it.
// A drop is on the model from the moment it is taken, its squares catch up as they arrive, and
// whatever changes a resting square changes the model with it.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "board/pentomino_holder_events.h"
#include "game/game_fixture.h"
#include "support/game_flow_watch.h"

namespace tessera {
namespace {

using testing::FakeHolder;
using testing::GameTest;

class BoardViewsTest : public GameTest {
protected:
    // A holder whose squares (colour 3) hang over these cells, as a release leaves them.
    FakeHolder* HolderOver(const std::vector<CellIndex>& cells) {
        Object* o = Object::Create("Holder");
        auto* h = o->AddComponent<FakeHolder>();
        for (const CellIndex& c : cells) {
            PentominoUnit* u = gm->GetPentoMinoPrefab(ObjectPoolType::MINO_PREFAB);
            u->PentominoUnitColor = pentominoColor::Color_3;
            HoldOver(u, c.row, c.col, o);
        }
        return h;
    }
    void Drop(FakeHolder* h) { PentominoHolderEvents::pentominoSnapToGrid.Raise(h->GetObject()); }
};

TEST_F(BoardViewsTest, ADropIsOnTheBoardWhenTakenAndItsSquaresShowItAsTheyArrive) {
    StartPlaying(GameMode::MatchLine);  // three squares fill no line: nothing clears
    const std::vector<CellIndex> cells = {{6, 1}, {6, 2}, {7, 2}};
    Drop(HolderOver(cells));
    for (const CellIndex& c : cells) {
        SCOPED_TRACE(std::to_string(c.row) + ", " + std::to_string(c.col));
        const Square* square = gm->GetBoard().SquareAt(c);
        ASSERT_NE(square, nullptr) << "the model holds the square while it is in flight";
        EXPECT_EQ(square->color, pentominoColor::Color_3);
        EXPECT_TRUE(gm->CellTaken(gm->GetGridUnit(c.row, c.col))) << "no other drop may take its cell";
        EXPECT_FALSE(gm->GetGridUnit(c.row, c.col)->HasUnit()) << "the cell shows it once it arrives";
    }
    EXPECT_TRUE(gm->IsGridEmpty()) << "nothing has arrived yet";
    EXPECT_NE(gm->BoardViewsDisagreement(), "") << "the views are behind while the squares fly";

    Seconds(0.2);
    for (const CellIndex& c : cells) EXPECT_TRUE(gm->GetGridUnit(c.row, c.col)->HasUnit());
    EXPECT_FALSE(gm->IsGridEmpty());
    EXPECT_EQ(gm->BoardViewsDisagreement(), "");
}

// A line finished by two drops in flight together: the first to land waits for the second, so
// the clear takes every square of the line once all are there, and none is left behind.
TEST_F(BoardViewsTest, DropsInFlightTogetherClearOnlyOnceEverySquareHasArrived) {
    StartPlaying(GameMode::MatchLine);
    for (int32_t c = 0; c < 8; ++c) PlaceSquare(5, c);
    std::vector<int32_t> cleared;
    int landings = 0;
    Subscription onCleared = GameManager::OnCleared.Subscribe([&](const Cleared& e) { cleared.push_back(e.squares); });
    Subscription onLanded = GameManager::OnPieceLanded.Subscribe([&](const PieceLanded&) { ++landings; });

    Drop(HolderOver({{5, 8}}));
    Frames(2);
    Drop(HolderOver({{5, 9}}));
    Seconds(0.3);

    EXPECT_EQ(landings, 2);
    EXPECT_EQ(cleared, std::vector<int32_t>{10});
    for (int32_t c = 0; c < 10; ++c) EXPECT_FALSE(gm->GetGridUnit(5, c)->HasUnit()) << "column " << c;
    EXPECT_EQ(gm->GetBoard().SquareCount(), 0);
    EXPECT_TRUE(gm->IsGridEmpty());
    EXPECT_EQ(gm->BoardViewsDisagreement(), "");
}

TEST_F(BoardViewsTest, WhatChangesARestingSquareChangesTheBoard) {
    struct Case {
        const char* name;
        std::function<void(PentominoUnit*, GameManager*)> change;
        std::optional<Square> expected;  // on (2, 3); none: the cell is free
    };
    const Square plain{pentominoColor::Color_2, 0, COLLECTABLE::NONE, std::nullopt};
    auto with = [plain](auto edit) {
        Square s = plain;
        edit(s);
        return s;
    };
    const std::vector<Case> cases = {
        {"health", [](PentominoUnit* u, GameManager*) { u->SetHealthCount(3); }, with([](Square& s) { s.health = 3; })},
        {"a coin", [](PentominoUnit* u, GameManager*) { u->SetCOLLECTABLE(COLLECTABLE::COIN); },
         with([](Square& s) { s.collectable = COLLECTABLE::COIN; })},
        {"a rocket", [](PentominoUnit* u, GameManager*) { u->SetPowerUp(PowerUp{0, PowerUpType::ROCKET, 0, 0}); },
         with([](Square& s) { s.powerUp = PowerUpType::ROCKET; })},
        {"handed back to the pool", [](PentominoUnit* u, GameManager* g) { g->PentoUnitReturnToPool(u); }, std::nullopt},
        {"destroyed", [](PentominoUnit* u, GameManager*) { Object::Destroy(u->GetObject()); }, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartPlaying();
        PentominoUnit* unit = PlaceSquare(2, 3, pentominoColor::Color_2);
        ASSERT_NE(gm->GetBoard().SquareAt({2, 3}), nullptr) << "a stored square is on the model";
        c.change(unit, gm);
        Frames(1);
        const Square* now = gm->GetBoard().SquareAt({2, 3});
        EXPECT_EQ(now ? std::optional<Square>(*now) : std::nullopt, c.expected);
        EXPECT_EQ(gm->GetBoard().At({2, 3}).mark, pentominoColor::Color_2) << "the cell keeps its colour";
        EXPECT_EQ(gm->BoardViewsDisagreement(), "");
        testing::EndTheGame(*gm);  // the next round starts a new game
    }
}

TEST_F(BoardViewsTest, ASquareOfTheBarChangesNothingOnTheBoardAndACellsColourIsRecordedOnIt) {
    StartPlaying();
    PentominoUnit* carried = gm->GetPentoMinoPrefab(ObjectPoolType::MINO_PREFAB);
    HoldOver(carried, 4, 4);  // over a free cell, not on it
    carried->SetHealthCount(3);
    carried->SetCOLLECTABLE(COLLECTABLE::COIN);
    EXPECT_TRUE(gm->GetBoard().Empty());
    gm->GetGridUnit(4, 5)->RecordColour(pentominoColor::Color_4);
    EXPECT_EQ(gm->GetBoard().At({4, 5}).mark, pentominoColor::Color_4);
    EXPECT_EQ(gm->BoardViewsDisagreement(), "");
}

TEST_F(BoardViewsTest, ABoardClearedBetweenGamesHasNoCellsAndANewOneStartsEmpty) {
    StartPlaying();
    PlaceSquare(0, 0);
    gm->SetGameState(GameState::Prepare);
    EXPECT_EQ(gm->GetBoard().Rows(), 0);
    EXPECT_TRUE(gm->IsGridEmpty());
    gm->StartGame();
    Frames(1);
    EXPECT_EQ(gm->GetBoard().Rows(), gm->NumberOfRows());
    EXPECT_EQ(gm->GetBoard().Cols(), gm->NumberOfColumns());
    EXPECT_TRUE(gm->GetBoard().Empty());
    EXPECT_EQ(gm->BoardViewsDisagreement(), "");
}

}  // namespace
}  // namespace tessera
