/*
 * Drives the board through whole games: cells are built, revealed, dropped onto, cleared and
 * reused. Tests start a game, then either rest a square on a cell directly or hang it from a
 * holder and raise the snap event. Gliding, landing and the trip back to the pool take simulated
 * time, so the checks depend on how much of it has passed. What the cells show, what the board
 * model holds and what waits in the pool are read separately, because they must agree.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "board/board_look.h"
#include "game/game_fixture.h"
#include "support/game_flow_watch.h"
#include "platform/scene/sprite_renderer.h"

namespace tessera {
namespace {

using testing::GameTest;

class GridTest : public GameTest {};

void ExpectNear(Vec3 actual, Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST_F(GridTest, CellsEndCentredOnTheAnchor) {
    struct Case {
        Vec3 anchorAt;
        Vec3 controllerAt;
        int row, column;
        Vec3 expected;
    };
    // Cells lie 2 units apart, row 0 at the top, so x = anchor.x + 2 * column - 9, y = anchor.y +
    // 9 - 2 * row and z = anchor.z + 1. Cell 4,5 on an anchor at the origin gives x = 10 - 9 = 1
    // and y = 9 - 8 = 1.
    const Case cases[] = {
        {{0, 0, 5}, {0, 0, 0}, 0, 0, {-9, 9, 6}},
        {{0, 0, 5}, {0, 0, 0}, 9, 9, {9, -9, 6}},
        {{0, 0, 5}, {0, 0, 0}, 0, 9, {9, 9, 6}},
        {{0, 0, 5}, {0, 0, 0}, 9, 0, {-9, -9, 6}},
        {{0, 0, 5}, {0, 0, 0}, 4, 5, {1, 1, 6}},
        // Anchor and controller away from the origin: the board still lands on the anchor.
        {{3, -2, 0}, {10, 4, 0}, 0, 0, {-6, 7, 1}},
        {{3, -2, 0}, {10, 4, 0}, 9, 9, {12, -11, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "cell " << c.row << "," << c.column);
        // Anchor and controller move before the cells are generated, and to different places, so a
        // position taken from the controller by mistake would show.
        anchor->SetPosition(c.anchorAt);
        gm->GetObject()->SetPosition(c.controllerAt);
        gm->GenerateGrid();
        ExpectNear(gm->GetGridUnitPositionByIndex(c.row, c.column), c.expected);
        // The cells are dropped and a frame passes, so the next case builds its own board at its
        // own anchor.
        gm->ClearGridUnits();
        Frames(1);
    }
}

TEST_F(GridTest, NewCellsAreIndexedTintedTaggedAndHiddenUntilTheSpawn) {
    // The colour is chosen before the game starts, because the cells take their tint when they are
    // made.
    gm->SetGridDefaultColor(Color{0.2f, 0.4f, 0.6f, 1});
    StartPlaying();
    GridUnit* cell = gm->GetGridUnit(3, 7);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->gridUnitIndex, (Vec2{3, 7}));
    EXPECT_EQ(cell->GetObject()->GetComponent<SpriteRenderer>()->color, gm->GridDefaultColor());
    EXPECT_EQ(GridUnit::gridUnitTag, cell->GetObject()->Tag());
    EXPECT_FALSE(GridUnit::gridUnitTag.empty());
    ASSERT_TRUE(cell->PentominoUnitShadow && cell->PentominoUnitHint && cell->PentominoUnitTutHint);
    EXPECT_FALSE(cell->PentominoUnitShadow->IsShown());
    EXPECT_FALSE(cell->GetObject()->ActiveSelf());
    // Just after the start the cell exists but is inactive; by 1.25 s the reveal has switched it
    // on.
    Seconds(1.25);
    EXPECT_TRUE(cell->GetObject()->ActiveSelf());
}

TEST_F(GridTest, IndexValidityFollowsTheBoardsOwnSize) {
    EXPECT_FALSE(gm->IsValidGridIndex(0, 0)) << "no board yet";
    // Asking for a position without a board, or outside it, gives the zero vector instead of
    // failing.
    EXPECT_EQ(gm->GetGridUnitPositionByIndex(0, 0), Vec3{});
    StartPlaying();
    struct Case {
        int x, y;
        bool valid;
    };
    // Indices run from 0 to 9 on both axes. Each bad case breaks one axis only, so a bound missing
    // on either of them is noticed.
    for (Case c : {Case{10, 0, false}, Case{0, 10, false}, Case{-1, 0, false}, Case{0, -1, false},
                   Case{9, 9, true}, Case{0, 0, true}, Case{9, 0, true}}) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(gm->IsValidGridIndex(c.x, c.y), c.valid);
        if (!c.valid) {
            EXPECT_EQ(gm->GetGridUnitPositionByIndex(c.x, c.y), Vec3{});
        }
    }
}

TEST_F(GridTest, IsGridEmptyUntilASquareRests) {
    EXPECT_TRUE(gm->IsGridEmpty());
    StartPlaying();
    EXPECT_TRUE(gm->IsGridEmpty());
    PentominoUnit* unit = PlaceSquare(9, 9);
    EXPECT_FALSE(gm->IsGridEmpty());
    // The cell is free as soon as the square is handed back: no time passes before the checks,
    // although the trip to the pool is still going on.
    gm->PentoUnitReturnToPool(unit);
    EXPECT_TRUE(gm->IsGridEmpty()) << "a square handed back to the pool has left its cell";
    EXPECT_FALSE(gm->GetGridUnit(9, 9)->HasUnit());
    unit = PlaceSquare(9, 9);
    EXPECT_FALSE(gm->IsGridEmpty());
    // Nobody tells the cell about this; after a frame it must have noticed by itself that its
    // square no longer exists.
    Object::Destroy(unit->GetObject());
    Frames(1);
    EXPECT_TRUE(gm->IsGridEmpty()) << "a destroyed square reads as absent";
}

// A square glides from a dropped holder onto its cell; the cell then shows what the board took.
// A power-up fires at the clear check that follows its landing, so what the cell shows is read
// as the drop is counted, before that check.
TEST_F(GridTest, SnapShowsTheSquareOrArmsTheOccupant) {
    struct Case {
        const char* name;
        bool occupied;
        bool powerUp;
    };
    const Case cases[] = {
        {"plain square on a free cell", false, false},
        {"power-up on a free cell", false, true},
        {"power-up on an occupied cell", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartPlaying(GameMode::MatchLine);  // one square fills no line
        // Occupant and arrival differ in colour, so the recorded Color_5 below proves that the
        // arrival's colour wins even where the occupant stays on the cell.
        PentominoUnit* occupant = c.occupied ? PlaceSquare(4, 7, pentominoColor::Color_2) : nullptr;
        ObjectPoolType kind = c.powerUp ? ObjectPoolType::MINO_POWERUP_PREFAB : ObjectPoolType::MINO_PREFAB;
        PentominoUnit* arriving = gm->GetPentoMinoPrefab(kind);
        ASSERT_NE(arriving, nullptr);
        arriving->PentominoUnitColor = pentominoColor::Color_5;
        if (c.powerUp) arriving->SetPowerUp(PowerUp{10, PowerUpType::ROCKET, 0, 1});
        Object* holder = HoldOver(arriving, 4, 7);
        // Counted after the arriving square has left the pool, so a carrier that goes back raises
        // it by exactly one.
        const size_t waitingBefore = pool->WaitingCount(kind);
        GridUnit* cell = gm->GetGridUnit(4, 7);

        std::vector<GridUnit*> settled;
        // Both handlers in this loop write to locals of the iteration by reference, so the
        // subscriptions must not outlive it.
        Subscription sub = GridUnit::aPentominoHasSetInPlace.Subscribe([&](GridUnit* g) { settled.push_back(g); });
        PentominoUnit* shown = nullptr;
        std::optional<PowerUpType> shownPowerUp;
        Vec3 arrivedAt{};
        // Starts as the holder, not null, so the check for a detached square fails if the landing
        // is never heard.
        Object* parentAtLanding = holder;
        Subscription landed = GameManager::OnPieceLanded.Subscribe([&](const PieceLanded&) {
            shown = cell->Occupant();
            // The type is copied out here because the power-up is spent soon afterwards and could
            // not be read once the wait is over.
            if (shown && shown->GetPowerUp()) shownPowerUp = shown->GetPowerUp()->powerUpType;
            arrivedAt = arriving->GetObject()->Position();
            parentAtLanding = arriving->GetObject()->Parent();
            EXPECT_EQ(gm->BoardViewsDisagreement(), "");
        });
        PentominoHolderEvents::pentominoSnapToGrid.Raise(holder);
        EXPECT_TRUE(settled.empty()) << "it glides for 0.1 s first";
        Seconds(0.4);

        ASSERT_EQ(settled.size(), 1u);
        EXPECT_EQ(settled[0], cell);
        EXPECT_EQ(cell->RecordedColour(), pentominoColor::Color_5);
        EXPECT_EQ(shownPowerUp, c.powerUp ? std::optional(PowerUpType::ROCKET) : std::nullopt);
        // An occupied cell keeps its square. The power-up passes to that occupant, and the
        // arriving square, now without it, is only a carrier to be put away.
        if (c.occupied) {
            EXPECT_EQ(shown, occupant) << "the occupant shows the power-up the board armed it with";
            EXPECT_FALSE(arriving->GetObject()->ActiveSelf());
            EXPECT_EQ(pool->WaitingCount(kind), waitingBefore + 1) << "the carrier went back to the pool";
            EXPECT_FALSE(arriving->GetPowerUp().has_value());
        } else {
            EXPECT_EQ(shown, arriving);
            EXPECT_EQ(parentAtLanding, nullptr) << "detached from the holder";
            Vec3 at = cell->GetObject()->Position();
            EXPECT_NEAR(arrivedAt.x, at.x, 1e-4f);
            EXPECT_NEAR(arrivedAt.y, at.y, 1e-4f);
        }
        // By now the clear check has run. A power-up has emptied the cell in the view and in the
        // board model alike, while a plain square is still resting there.
        if (c.powerUp) {
            EXPECT_FALSE(cell->HasUnit()) << "the rocket fired at once and took its own cell";
            EXPECT_EQ(gm->GetBoard().SquareAt({4, 7}), nullptr);
        } else {
            EXPECT_EQ(cell->Occupant(), arriving);
            EXPECT_TRUE(arriving->dropedDown);
        }
        // Leaving the game state at none closes this game before the next case starts another.
        Object::Destroy(holder);
        gm->SetGameState(GameState::none);
    }
}

// Only what the board took is drawn: a square that settles where the board holds none (nothing
// took it) is not shown and goes back to the pool; its landing is still heard once.
TEST_F(GridTest, ASquareTheBoardDidNotTakeIsNotShown) {
    StartPlaying();
    PentominoUnit* stray = gm->GetPentoMinoPrefab(ObjectPoolType::MINO_PREFAB);
    // A plain object plays the part of the holder, so the square glides and lands as usual
    // although the board model was never given it.
    Object* bare = Object::Create("NotAHolder");
    stray->GetObject()->SetParent(bare, true);
    // The target cell is set by hand, so the glide has somewhere to go.
    stray->gridUnitUnderThisPentominoUnit = gm->GetGridUnit(2, 2);
    int settled = 0;
    Subscription sub = GridUnit::aPentominoHasSetInPlace.Subscribe([&](GridUnit*) { ++settled; });
    PentominoHolderEvents::pentominoSnapToGrid.Raise(bare);
    Seconds(0.4);
    EXPECT_EQ(settled, 1);
    EXPECT_FALSE(gm->GetGridUnit(2, 2)->HasUnit());
    EXPECT_EQ(gm->GetBoard().SquareAt({2, 2}), nullptr);
    EXPECT_FALSE(stray->dropedDown);
    EXPECT_EQ(pool->WaitingCount(ObjectPoolType::MINO_PREFAB), 1u);
    EXPECT_EQ(gm->BoardViewsDisagreement(), "");
}

TEST_F(GridTest, OnlySquaresOfTheDroppedHolderSettleAndNeverTwice) {
    StartPlaying();
    PentominoUnit* a1 = gm->GetPentoMinoPrefab(ObjectPoolType::MINO_PREFAB);
    PentominoUnit* a2 = gm->GetPentoMinoPrefab(ObjectPoolType::MINO_PREFAB);
    PentominoUnit* b = gm->GetPentoMinoPrefab(ObjectPoolType::MINO_PREFAB);
    Object* holderA = HoldOver(a1, 0, 0);
    // a1 and a2 share one holder while b hangs from another. The snap names only holderA, so two
    // landings are due and b must keep its parent.
    HoldOver(a2, 0, 1, holderA);
    Object* holderB = HoldOver(b, 5, 5);
    int settled = 0;
    Subscription sub = GridUnit::aPentominoHasSetInPlace.Subscribe([&](GridUnit*) { ++settled; });
    PentominoHolderEvents::pentominoSnapToGrid.Raise(holderA);
    Seconds(0.3);
    EXPECT_EQ(settled, 2);
    EXPECT_FALSE(b->dropedDown);
    EXPECT_EQ(b->GetObject()->Parent(), holderB);
    // A second snap of the same holder (the squares are settled and detached) changes nothing.
    a1->GetObject()->SetParent(holderA, true);
    // a1 is a child of holderA once more, so being detached cannot be what keeps the count at two.
    PentominoHolderEvents::pentominoSnapToGrid.Raise(holderA);
    Seconds(0.3);
    EXPECT_EQ(settled, 2);
}

TEST_F(GridTest, LineClearEffectAppearsOnItsCellAndGoesBackByItself) {
    StartPlaying();
    const size_t before = pool->WaitingCount(ObjectPoolType::LINECLEAR_PARTICLE_EFFECT_H);
    clearEffects.InstantiateLineClearParticle(*gm, 4, 5, ObjectPoolType::LINECLEAR_PARTICLE_EFFECT_H);
    // No square is in play, so the effect is the single active pool object in the scene.
    std::vector<PoolObject*> effects = Scene::Current().FindAll<PoolObject>();
    ASSERT_EQ(effects.size(), 1u);
    Object* effect = effects[0]->GetObject();
    ExpectNear(effect->Position(), gm->GetGridUnitPositionByIndex(4, 5));
    // Nobody returns the effect; within this second it has hidden itself and raised the waiting
    // count back by one.
    Seconds(1.0);
    EXPECT_FALSE(effect->ActiveSelf());
    EXPECT_EQ(pool->WaitingCount(ObjectPoolType::LINECLEAR_PARTICLE_EFFECT_H), before + 1);
}

// Between games the board is gone, but not its parts: the cells wait hidden for the next board
// and every square, resting, on its way back or in the bar, is back in the pool.
TEST_F(GridTest, ClearAllHidesTheCellsAndSendsEverySquareBackToThePool) {
    StartPlaying();
    PlaceSquare(1, 1);
    PentominoUnit* returning = PlaceSquare(2, 2);
    gm->PentoUnitReturnToPool(returning);  // due back 0.15 s later
    Object* bar = HoldOver(gm->GetPentoMinoPrefab(ObjectPoolType::MINO_PREFAB), 5, 5);
    gm->ClearAll();
    Frames(1);
    EXPECT_EQ(gm->GetGridUnit(0, 0), nullptr) << "no board between games";
    // Passing true includes inactive objects, which is needed here because the 10 * 10 cells are
    // all hidden.
    const std::vector<GridUnit*> cells = Scene::Current().FindAll<GridUnit>(true);
    EXPECT_EQ(cells.size(), 100u);
    for (const GridUnit* cell : cells) {
        EXPECT_FALSE(cell->GetObject()->ActiveSelf());
        EXPECT_FALSE(cell->HasUnit());
    }
    EXPECT_TRUE(Scene::Current().FindAll<PentominoUnit>(false).empty());
    // One resting square, one on its way back and one from the bar make three, all home after a
    // single frame.
    EXPECT_EQ(pool->WaitingCount(ObjectPoolType::MINO_PREFAB), 3u);
    Object::Destroy(bar);
    // This outlasts the return that was pending at 0.15 s; its late end must not put the same
    // square in the pool a second time.
    Seconds(0.3);
    EXPECT_EQ(pool->WaitingCount(ObjectPoolType::MINO_PREFAB), 3u) << "the square on its way back is counted once";
}

// A new board of the same size is shown on the last board's cells, emptied: no square, no ghost,
// no clear mark, no tutorial target, hidden until the reveal, where a fresh board would put them.
// A board whose cells no longer fit (another cell sprite, cells destroyed) is built anew.
TEST_F(GridTest, ANewBoardOfTheSameSizeShowsTheLastBoardsCellsEmptied) {
    StartPlaying();
    // Filled row by row and read back below in the same order, so first[i] belongs to cell i / 10,
    // i % 10.
    std::vector<Object*> first;
    for (int r = 0; r < 10; ++r) {
        for (int c = 0; c < 10; ++c) first.push_back(gm->GetGridUnit(r, c)->GetObject());
    }
    PlaceSquare(3, 3);
    // This cell gets a ghost, a clear mark and a tutorial target, and 3,3 gets a square, so that
    // there is something to wipe when the cells are reused.
    GridUnit* marked = gm->GetGridUnit(4, 4);
    marked->PentominoUnitShadow->AddShadowOnGrid(pentominoColor::Color_2);
    marked->PentominoUnitHint->ShowHighlightOnGrid();
    marked->PentominoUnitTutHint->ShowHint();
    // Position and board number are read while the game still runs, since between games there is
    // no board to ask.
    const Vec3 at = gm->GetGridUnitPositionByIndex(9, 0);
    const uint32_t board = gm->BoardNumber();
    testing::EndTheGame(*gm);
    Seconds(1);
    StartPlaying();

    // The number goes up although the cells are the same objects: it counts boards, not sets of
    // cells.
    EXPECT_EQ(gm->BoardNumber(), board + 1);
    size_t i = 0;
    for (int r = 0; r < 10; ++r) {
        for (int c = 0; c < 10; ++c) {
            SCOPED_TRACE(::testing::Message() << "cell " << r << "," << c);
            GridUnit* cell = gm->GetGridUnit(r, c);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->GetObject(), first[i++]) << "the same cell";
            EXPECT_EQ(cell->gridUnitIndex, (Vec2{static_cast<float>(r), static_cast<float>(c)}));
            EXPECT_FALSE(cell->HasUnit());
            EXPECT_FALSE(cell->PentominoUnitShadow->IsShown());
            EXPECT_FALSE(cell->PentominoUnitHint->IsShown());
            EXPECT_FALSE(cell->PentominoUnitTutHint->IsShown());
            EXPECT_FALSE(cell->GetObject()->ActiveSelf()) << "hidden until the reveal";
        }
    }
    ExpectNear(gm->GetGridUnitPositionByIndex(9, 0), at);
    EXPECT_TRUE(gm->GetBoard().Empty());
    EXPECT_EQ(gm->BoardViewsDisagreement(), "");
    Seconds(1.25);
    EXPECT_TRUE(gm->GetGridUnit(4, 4)->GetObject()->ActiveSelf());

    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    // The cell sprite is shared by all boards, so it is saved here and put back at the end.
    const std::string plainSprite = BoardLook::cellSprite;
    const Change changes[] = {
        {"another cell sprite", [] { BoardLook::cellSprite = "cell_tint"; }},
        {"cells destroyed", [this] { gm->ClearGridUnits(); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        Object* before = gm->GetGridUnit(0, 0)->GetObject();
        testing::EndTheGame(*gm);
        Seconds(1);
        // Applied between two games, when the old board is gone and the next one has yet to decide
        // whether the waiting cells still fit.
        change.apply();
        Frames(1);
        StartPlaying();
        GridUnit* cell = gm->GetGridUnit(0, 0);
        ASSERT_NE(cell, nullptr);
        EXPECT_NE(cell->GetObject(), before) << "built anew";
        EXPECT_EQ(cell->GetObject()->GetComponent<SpriteRenderer>()->sprite, BoardLook::cellSprite);
        // Hidden cells count too, so old cells left beside the new ones would make this 200.
        EXPECT_EQ(Scene::Current().FindAll<GridUnit>(true).size(), 100u) << "the old cells are gone";
    }
    BoardLook::cellSprite = plainSprite;
}

}  // namespace
}  // namespace tessera
