/*
 * Follows a single square through its life: dropped or loaded onto a cell, counting down as a time
 * bomb, losing health, showing its marks and sprite, and going back to the pool for reuse. The
 * fixture cuts the countdown to one second, and the tests let simulated time pass around that
 * limit. A counter of game-ending signals tells whether a bomb went off. The last test needs no
 * game and checks how a stored square is written to and read from JSON.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "config/sprite_config_manager.h"
#include "game/game_fixture.h"
#include "platform/tween.h"
#include "support/out_of_moves_counter.h"
#include "support/tuning.h"

namespace tessera {
namespace {

using testing::GameTest;

class PentominoUnitTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // One second keeps the waits short; the game manager is already set up by then, so it has
        // to read the tuning again.
        testing::UseTuning([](GameTuning& t) { t.timeoutDuration = 1.0f; });
        gm->ReadTuning();
    }

    // A time bomb dropped from a holder onto (row, column); its countdown starts on landing.
    PentominoUnit* DropTimeBomb(int row, int column) {
        PentominoUnit* unit = gm->GetPentoMinoPrefab(ObjectPoolType::MINO_PREFAB);
        unit->PentominoUnitColor = pentominoColor::Color_3;
        // Set before the drop, because the landing is the moment that decides whether a countdown
        // starts.
        unit->IsTimeBombEnabled = true;
        Object* holder = HoldOver(unit, row, column);
        PentominoHolderEvents::pentominoSnapToGrid.Raise(holder);
        // The holder is no longer needed once the snap is raised; the square glides on and lands
        // without it.
        Object::Destroy(holder);
        Frames(7);  // past the 0.1 s glide
        return unit;
    }

    testing::OutOfMovesCounter outOfMoves;
    // An alias for the counter's own number, so writing 0 to it resets the counter. It stands
    // after outOfMoves because members are initialised in the order they are declared.
    int& playerDied = outOfMoves.count;
};

TEST_F(PentominoUnitTest, TimeBombEndsTheGameUnlessClearedFirst) {
    struct Case {
        const char* name;
        std::optional<double> clearAfter;  // seconds after landing
        bool fires;
    };
    const Case cases[] = {
        {"left alone", std::nullopt, true},
        {"cleared early", 0.2, false},
        // Cleared just before the time is up: its trip back to the pool (0.15 s) outlasts the
        // countdown, which must not go off in between.
        {"cleared at the last moment", 0.85, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        playerDied = 0;
        StartPlaying();
        PentominoUnit* bomb = DropTimeBomb(2, 3);
        // The references tell whether square and object still exist, and are checked before the
        // plain pointer is used again after the wait.
        Ref<PentominoUnit> bombRef = bomb;
        Ref<Object> bombObject = bomb->GetObject();
        GridUnit* cell = gm->GetGridUnit(2, 3);
        ASSERT_EQ(cell->Occupant(), bomb);
        ASSERT_TRUE(bomb->TimerRunning());
        if (c.clearAfter) {
            Seconds(*c.clearAfter);
            gm->PentoUnitReturnToPool(bomb);
        }
        // Three seconds go well past the one-second countdown in every case, so a bomb that was
        // going to fire has done so.
        Seconds(3);
        EXPECT_EQ(playerDied, c.fires ? 1 : 0);
        if (c.fires) {
            // Spent: what is drawn stays what the board holds, an ordinary square.
            ASSERT_TRUE(bombRef);
            EXPECT_EQ(cell->Occupant(), bomb) << "its cell still holds it";
            EXPECT_FALSE(bomb->IsTimeBombEnabled);
            EXPECT_FALSE(bomb->TimerRunning());
            // Going to Prepare starts the clear-out; one frame later the spent square's object is
            // still there but inactive.
            gm->SetGameState(GameState::Prepare);
            Frames(1);
            ASSERT_TRUE(bombObject);
            EXPECT_FALSE(bombObject->ActiveSelf()) << "the next clear-out takes the picture back to the pool";
            EXPECT_FALSE(bomb->TimerRunning());
        } else {
            ASSERT_TRUE(bombRef);
            EXPECT_FALSE(bomb->TimerRunning());
            EXPECT_FALSE(bomb->IsTimeBombEnabled);
        }
        gm->SetGameState(GameState::none);
    }
}

TEST_F(PentominoUnitTest, AlarmReplacesTheCountdownPicturePartWay) {
    StartPlaying();
    PentominoUnit* bomb = DropTimeBomb(0, 0);
    ASSERT_TRUE(bomb->timeOutMark && bomb->alarmMark);
    EXPECT_TRUE(bomb->timeOutMark->ActiveSelf());
    EXPECT_FALSE(bomb->alarmMark->ActiveSelf());
    // Pause reports how many tweens it stopped, which shows that one with this name is running;
    // Play then lets it go on.
    EXPECT_GE(Tweens::Pause("TimerDot"), 1) << "the countdown dot animates";
    Tweens::Play("TimerDot");
    Seconds(0.5);  // 0.1 + 0.5 s < 0.555 s after landing... plus the glide frames
    EXPECT_FALSE(bomb->alarmMark->ActiveSelf());
    // That makes 0.6 s since the helper returned: past the switch of pictures, still short of the
    // one-second end.
    Seconds(0.1);
    EXPECT_TRUE(bomb->alarmMark->ActiveSelf());
    EXPECT_FALSE(bomb->timeOutMark->ActiveSelf());
}

TEST_F(PentominoUnitTest, OrdinarySquaresAndStoredSquaresStartNoCountdown) {
    StartPlaying();
    PentominoUnit* plain = gm->GetPentoMinoPrefab(ObjectPoolType::MINO_PREFAB);
    Object* holder = HoldOver(plain, 1, 1);
    PentominoHolderEvents::pentominoSnapToGrid.Raise(holder);
    Seconds(0.2);
    EXPECT_TRUE(plain->dropedDown);
    EXPECT_FALSE(plain->TimerRunning());

    PentominoUnit* stored = gm->GetPentoMinoPrefab(ObjectPoolType::MINO_PREFAB);
    // The bomb flag is on, yet a square loaded from a record lands without starting a countdown.
    // The wait of 2 s is twice the time a bomb would need.
    stored->IsTimeBombEnabled = true;
    PentoUnitData data;
    data.gridUnitData = {6, 2};
    data.pentominoColor = pentominoColor::Color_4;
    stored->LoadFromPentoUnitData(data);
    EXPECT_TRUE(stored->dropedDown);
    EXPECT_EQ(gm->GetGridUnit(6, 2)->Occupant(), stored);
    EXPECT_FALSE(stored->TimerRunning());
    Seconds(2);
    EXPECT_EQ(playerDied, 0);
}

TEST_F(PentominoUnitTest, StoredSquareLandsOnItsCellOrNowhere) {
    StartPlaying();
    PentominoUnit* unit = gm->GetPentoMinoPrefab(ObjectPoolType::MINO_PREFAB);
    // Loading takes x and y from the cell but moves z one unit on from where the square was, so
    // the old position is needed for the check.
    Vec3 before = unit->GetObject()->Position();
    PentoUnitData data;
    data.gridUnitData = {3, 8};
    data.pentominoColor = pentominoColor::Color_2;
    data.COLLECTABLE = COLLECTABLE::COIN;
    unit->LoadFromPentoUnitData(data);
    Vec3 cellAt = gm->GetGridUnitPositionByIndex(3, 8);
    EXPECT_EQ(unit->GetObject()->Position(), (Vec3{cellAt.x, cellAt.y, before.z + 1}));
    EXPECT_EQ(unit->pentominoDropIndex, (Vec2{3, 8}));
    EXPECT_EQ(unit->PentominoUnitColor, pentominoColor::Color_2);
    EXPECT_EQ(unit->GetCOLLECTABLE(), COLLECTABLE::COIN);
    EXPECT_EQ(gm->GetGridUnit(3, 8)->RecordedColour(), pentominoColor::Color_2);

    PentominoUnit* lost = gm->GetPentoMinoPrefab(ObjectPoolType::MINO_PREFAB);
    // The rest of the record stays valid and only the row, one past the last row 9, is wrong. The
    // square is then left undropped and without a cell.
    data.gridUnitData = {10, 0};
    lost->LoadFromPentoUnitData(data);
    EXPECT_FALSE(lost->dropedDown);
    EXPECT_FALSE(lost->gridUnitUnderThisPentominoUnit);
}

TEST_F(PentominoUnitTest, HealthDecidesHowManyClearsASquareSurvives) {
    struct Case {
        int32_t health;
        std::vector<std::string> labelsAfterEachClear;  // the last clear removes it
    };
    // Health 3 shows "3", then "2", then nothing while one clear is left, and the third clear
    // removes the square. Health 0 and 1 both go at the first clear.
    const Case cases[] = {
        {0, {""}},
        {1, {""}},
        {3, {"2", "", ""}},
    };
    StartPlaying();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.health);
        PentominoUnit* unit = PlaceSquare(0, 0);
        unit->SetHealthCount(c.health);
        // The label appears from 2 upwards, so a square on its last clear looks like an ordinary
        // one.
        EXPECT_EQ(unit->healthLabel->text, c.health >= 2 ? std::to_string(c.health) : std::string());
        for (size_t i = 0; i < c.labelsAfterEachClear.size(); ++i) {
            const bool leaves = unit->DecreaseHealthCount();
            // The return value is true only for the clear that removes the square; the caller then
            // has to send it back itself.
            EXPECT_EQ(leaves, i + 1 == c.labelsAfterEachClear.size()) << "clear " << i + 1;
            EXPECT_EQ(unit->healthLabel->text, c.labelsAfterEachClear[i]);
        }
        // Frees cell 0,0 for the next case.
        gm->PentoUnitReturnToPool(unit);
    }
}

TEST_F(PentominoUnitTest, CollectableMarkShowsTheCollectablesSprite) {
    StartPlaying();
    PentominoUnit* unit = PlaceSquare(5, 5);
    ASSERT_TRUE(unit->collectableMark);
    Object* mark = unit->collectableMark->GetObject();
    EXPECT_FALSE(mark->ActiveSelf());
    // NONE comes last, so the mark has to be switched off after it was on, not merely stay off.
    for (COLLECTABLE c : {COLLECTABLE::ROTATE, COLLECTABLE::COIN, COLLECTABLE::STAR, COLLECTABLE::NONE}) {
        SCOPED_TRACE(EnumName(c));
        unit->SetCOLLECTABLE(c);
        EXPECT_EQ(mark->ActiveSelf(), c != COLLECTABLE::NONE);
        if (c != COLLECTABLE::NONE) {
            EXPECT_EQ(unit->collectableMark->sprite, SpriteConfigManager::Instance().GetSprite(c).value());
        }
    }
}

TEST_F(PentominoUnitTest, SpriteFollowsPowerUpThenColourAndGreysWhenDisabled) {
    StartPlaying();
    PentominoUnit* unit = gm->GetPentoMinoPrefab(ObjectPoolType::MINO_PREFAB);
    unit->PentominoUnitColor = pentominoColor::Color_4;
    // Disabling swaps in the default sprite and a grey tint; setting the sprite again must undo
    // both.
    unit->DisablePentominoUnit();
    EXPECT_EQ(unit->Renderer()->sprite, gm->BoardDefaultMinoSprite());
    EXPECT_EQ(unit->Renderer()->color, (Color{0.5f, 0.5f, 0.5f, 1}));
    unit->SetPentominoUnitSprite();
    EXPECT_EQ(unit->Renderer()->color, Color::White());
    EXPECT_EQ(unit->Renderer()->sprite, SpriteConfigManager::Instance().GetSprite(pentominoColor::Color_4).value());
    // The colour is still Color_4, so the bomb sprite shows that a power-up takes precedence over
    // it.
    unit->SetPowerUp(PowerUp{0, PowerUpType::BOMB, 0, 0});
    unit->SetPentominoUnitSprite();
    EXPECT_EQ(unit->Renderer()->sprite, SpriteConfigManager::Instance().GetSprite(PowerUpType::BOMB).value());
}

TEST_F(PentominoUnitTest, SquareReusedFromThePoolIsAnOrdinarySquare) {
    StartPlaying();
    PentominoUnit* unit = gm->GetPentoMinoPrefab(ObjectPoolType::MINO_PREFAB);
    // Bomb flag, health, collectable, power-up and index are all set to unusual values, and each
    // has its check after the reuse.
    unit->IsTimeBombEnabled = true;
    unit->SetHealthCount(3);
    unit->SetCOLLECTABLE(COLLECTABLE::COIN);
    unit->SetPowerUp(PowerUp{0, PowerUpType::ROCKET, 0, 0});
    unit->pentominoUnitIndex = {1, 2};
    Object* holder = HoldOver(unit, 7, 7);
    PentominoHolderEvents::pentominoSnapToGrid.Raise(holder);
    Seconds(0.2);
    ASSERT_TRUE(unit->dropedDown);
    ASSERT_TRUE(unit->TimerRunning());
    gm->PentoUnitReturnToPool(unit);
    Seconds(0.3);
    // With exactly one square waiting, the next request has to hand out this same object, which
    // the test relies on.
    ASSERT_EQ(pool->WaitingCount(ObjectPoolType::MINO_PREFAB), 1u);

    PentominoUnit* again = gm->GetPentoMinoPrefab(ObjectPoolType::MINO_PREFAB);
    ASSERT_EQ(again, unit);
    // Time passes before the checks, so that anything left over from the trip to the pool, such as
    // a late hide or shrink, would show up on the reused square.
    Seconds(0.5);
    EXPECT_TRUE(again->GetObject()->ActiveSelf());
    EXPECT_TRUE(again->Enabled());
    EXPECT_TRUE(again->GetObject()->GetComponent<BoxCollider2D>()->Enabled());
    EXPECT_EQ(again->GetObject()->LocalScale(), Vec3::One());
    EXPECT_FALSE(again->IsTimeBombEnabled);
    EXPECT_FALSE(again->TimerRunning());
    EXPECT_FALSE(again->timeOutMark->ActiveSelf());
    EXPECT_FALSE(again->alarmMark->ActiveSelf());
    EXPECT_EQ(again->GetHealthCount(), 0);
    EXPECT_EQ(again->healthLabel->text, "");
    EXPECT_EQ(again->GetCOLLECTABLE(), COLLECTABLE::NONE);
    EXPECT_FALSE(again->collectableMark->GetObject()->ActiveSelf());
    EXPECT_FALSE(again->GetPowerUp().has_value());
    EXPECT_FALSE(again->dropedDown);
    EXPECT_FALSE(again->gridUnitUnderThisPentominoUnit);
    // An index of -1, -1 means not set; 0, 0 would be a real cell.
    EXPECT_EQ(again->pentominoUnitIndex, (Vec2{-1, -1}));
    EXPECT_EQ(again->pentominoDropIndex, (Vec2{-1, -1}));
    // Longer than the countdown, so a timer that survived the pool would have ended the game by
    // now.
    Seconds(2);
    EXPECT_EQ(playerDied, 0);
}

TEST(GridUnitDataJson, MembersByNameCollectableByNameColourByNumber) {
    PentoUnitData d;
    d.gridUnitData = {3, 9};
    d.pentominoColor = pentominoColor::Color_6;
    // The life count is not kept: 5 goes in, 0 is written, and 0 comes back.
    d.lifeCount = 5;
    d.COLLECTABLE = COLLECTABLE::STAR;
    nlohmann::json j = d;
    EXPECT_EQ(j, nlohmann::json::parse(
                     R"({"gridUnitData":{"indexX":3,"indexY":9},"pentominoColor":6,"lifeCount":0,"COLLECTABLE":"STAR"})"));
    PentoUnitData back = j.get<PentoUnitData>();
    EXPECT_EQ(back.gridUnitData, d.gridUnitData);
    EXPECT_EQ(back.pentominoColor, d.pentominoColor);
    EXPECT_EQ(back.COLLECTABLE, COLLECTABLE::STAR);
    EXPECT_EQ(back.lifeCount, 0);
    // A damaged record still reads, with defaults where it is damaged.
    PentoUnitData damaged = nlohmann::json::parse(
        R"({"gridUnitData":{"indexX":"x","indexY":4},"pentominoColor":2,"COLLECTABLE":"GOLD"})").get<PentoUnitData>();
    // Damage stays within its own member: the text in indexX becomes 0 while indexY keeps its 4,
    // and the unknown collectable name becomes NONE while the colour is still read.
    EXPECT_EQ(damaged.gridUnitData, (GridUnitData{0, 4}));
    EXPECT_EQ(damaged.pentominoColor, pentominoColor::Color_2);
    EXPECT_EQ(damaged.COLLECTABLE, COLLECTABLE::NONE);
}

}  // namespace
}  // namespace tessera
