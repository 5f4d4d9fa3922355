#pragma once
// PentominoUnit: one unit square of a piece. It carries a colour, maybe a collectable, a health
// count, maybe a power-up and maybe a time-bomb countdown; it settles onto a board cell and goes
// back to the object pool when cleared. Squares come from the pool through
// GameManager::GetPentoMinoPrefab and return through GameManager::PentoUnitReturnToPool.
//
// The square's object (see board/board_templates.h) has a SpriteRenderer and a BoxCollider2D,
// and children found by name: "HealthLabel" (WorldText), "CollectableMark" (SpriteRenderer),
// "TimeOutMark" and "AlarmMark" (time-bomb pictures), "SymbolMark" (the colour's symbol).
#include <optional>
#include <string_view>

#include "board/board.h"
#include "board/grid_unit_data.h"
#include "config/board_enums.h"
#include "config/power_up.h"
#include "platform/event.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/scene/sprite_renderer.h"
#include "config/object_pool_type.h"

namespace tessera {

class GridUnit;

class PentominoUnit : public Component {
public:
    // A square has settled on a cell; every cell listens and the target registers it.
    inline static Event<PentominoUnit*, GridUnit*> PentominoUnitSnapedToGrid;

    // Names of the child objects the square looks up when created.
    static constexpr std::string_view kHealthLabelName = "HealthLabel";
    static constexpr std::string_view kCollectableMarkName = "CollectableMark";
    static constexpr std::string_view kTimeOutMarkName = "TimeOutMark";
    static constexpr std::string_view kAlarmMarkName = "AlarmMark";
    static constexpr std::string_view kSymbolMarkName = "SymbolMark";
    // Share of timeoutDuration after which the alarm replaces the countdown picture.
    static constexpr float kAlarmShare = 0.555f;

    pentominoColor PentominoUnitColor{};
    // Set by the bar on fresh pieces.
    bool IsTimeBombEnabled = false;
    // (pattern row, pattern column) within the shape; (-1, -1) when reset.
    Vec2 pentominoUnitIndex{-1, -1};
    // Board (row, column) the square is over or rests on; (-1, -1) when none.
    Vec2 pentominoDropIndex{-1, -1};
    Ref<GridUnit> gridUnitUnderThisPentominoUnit;
    Ref<GridUnit> nearestGrid;  // working value of the drag search
    bool dropedDown = false;    // has settled on the board
    // The pool kind this square came from (set per template).
    ::tessera::ObjectPoolType ObjectPoolType = ::tessera::ObjectPoolType::MINO_PREFAB;

    Ref<Object> timeOutMark;
    Ref<Object> alarmMark;
    Ref<WorldText> healthLabel;
    Ref<SpriteRenderer> collectableMark;
    // The colour's symbol (BoardLook::colourSymbols, Match3 only).
    Ref<SpriteRenderer> symbolMark;

    // The setters below change the square itself. On a square resting on the board they change
    // the board model's square too (the model is the state, this square shows it); on a square
    // of the bar or in flight they only change what the drop will carry.

    // Collectable carried; anything but NONE shows the mark with that collectable's sprite.
    ::tessera::COLLECTABLE GetCOLLECTABLE() const { return collectable_; }
    void SetCOLLECTABLE(::tessera::COLLECTABLE value);

    // Clears needed to remove the square; the label shows the count from 2 up.
    int32_t GetHealthCount() const { return healthCount_; }
    void SetHealthCount(int32_t value);
    // One clear of this square: HealthCount drops by 1. True when the square must now leave the
    // board (the count is below 1), so a square whose count was never set leaves at its first
    // clear and one with 3 survives two.
    bool DecreaseHealthCount();

    // The power-up a carrier square brings (decides its sprite; fired by the clear check).
    const std::optional<::tessera::PowerUp>& GetPowerUp() const { return powerUp_; }
    void SetPowerUp(std::optional<::tessera::PowerUp> value);

    // The square as the board rules see it: colour, health, collectable, power-up type.
    Square ToSquare() const {
        Square s{PentominoUnitColor, healthCount_, collectable_};
        if (powerUp_) s.powerUp = powerUp_->powerUpType;
        return s;
    }
    // The cell of the pattern this square was built on (pentominoUnitIndex, whole numbers).
    CellIndex PatternCell() const;
    // The board cell this square rests on: the square its cell holds. None for a square of the
    // bar, one in flight or one on its way back to the pool.
    std::optional<CellIndex> RestingCell() const;
    // Shows the board model's square after a change the model made (a clear's health step, a
    // spent power-up, a power-up merged in): health, collectable, and the power-up: dropped when
    // the model's square has none, `arriving` shown when it gained one. The model is not told: it
    // already holds this.
    void ShowSquare(const Square& square, const std::optional<::tessera::PowerUp>& arriving = std::nullopt);

    // Back to the state of a new square: no cell, no indices, no collectable, no power-up, no
    // time bomb (its countdown stopped and marks hidden), no health.
    void Reset();
    // White tint; the power-up's sprite on a carrier, else the colour's sprite.
    void SetPentominoUnitSprite();
    // Greyed out: the default square sprite in grey (a piece that fits nowhere).
    void DisablePentominoUnit();
    // Shows the colour's symbol when colour-blind help is on, the game is Match3 and the square
    // has a colour and no power-up; hides it otherwise.
    void RefreshSymbolMark();

    // Handler of the holder's accepted drop: a square of that holder, not yet settled, detaches
    // from it and glides onto its cell, then settles (see Settle).
    void OnPentominoSnapToGrid(Object* pentominoHolder);
    // Places a stored square (saved game, tutorial) on its cell at once. No countdown starts.
    void LoadFromPentoUnitData(const PentoUnitData& pentoUnitData);

    // The time-bomb countdown, when this square is a time bomb: shows the countdown picture,
    // swaps it for the alarm after kAlarmShare of the time, and when the time is up ends the game
    // (GameManager::PlayerController_PlayerDied). The time counts only while the game is being
    // played (a pause or a revive offer holds it). A bomb that went off is spent: the square
    // stays on its cell as an ordinary square, so what is drawn is what the board holds.
    void StartGameOutTimer();

    // Animations by trigger name: "New" (fresh from the pool), "Snap" (settled on a cell),
    // "Destroy" (on its way out). Unknown names do nothing.
    void SetAnimatorTrigger(std::string_view trigger);

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    SpriteRenderer* Renderer() const { return spriteRenderer_.get(); }
    bool TimerRunning() const { return countdown_.Running(); }

private:
    void Settle(GridUnit* cell);
    // Own state and picture only (no word to the board model).
    void ApplyCollectable(::tessera::COLLECTABLE value);
    void ApplyHealthCount(int32_t value);
    // A resting square changed by one of the public setters: the model takes its new square.
    void TellBoard();
    void StopGameOutTimer();
    void RefreshHealthLabel();
    Routine CountdownRoutine();
    Routine AlarmRoutine();
    // Waits `seconds` of game time during which the game is being played.
    static Routine WaitPlayingTime(float seconds);

    ::tessera::COLLECTABLE collectable_ = ::tessera::COLLECTABLE::NONE;
    int32_t healthCount_ = 0;
    std::optional<::tessera::PowerUp> powerUp_;
    Ref<SpriteRenderer> spriteRenderer_;
    RoutineHandle countdown_;
    RoutineHandle alarm_;
    SubscriptionBag holderSubscriptions_;
};

// The piece made of these squares, in their order; none when a square is gone (a piece that lost
// a square can no longer be placed whole) or the list is empty.
std::optional<Piece> PieceOf(const std::vector<Ref<PentominoUnit>>& squares);

}  // namespace tessera
