/*
 * Drives one square from the pool through the bar and onto a board cell, and keeps its picture in
 * step with the board model. A drop or a stored square ends in Settle, which raises the snap event
 * and marks the square as down unless a listener took it back. Changes run two ways: the Set
 * methods alter the square and then tell the model, while ShowSquare takes the model's state
 * through the Apply methods and tells nobody. The link to the cell must be in place before Settle
 * runs. Time bombs add two routines that count only playing time.
 */
#include "board/pentomino_unit.h"

#include <cmath>
#include <string>

#include "board/board_host.h"
#include "board/board_look.h"
#include "board/game_play_constants.h"
#include "board/grid_unit.h"
#include "board/pentomino_holder_events.h"
#include "config/sprite_config_manager.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/tween.h"

namespace tessera {
namespace {

// Every bomb's pulse carries this same id, so the code stops a pulse by its target object; killing
// by id would reach other bombs too.
const char* const kTimerDotTweenId = "TimerDot";

// A mark may be absent from a template, so an empty reference is skipped.
void SetShown(const Ref<Object>& o, bool shown) {
    if (o) o->SetActive(shown);
}

}  // namespace

// ---- lifecycle -----------------------------------------------------------------------------

void PentominoUnit::Awake() {
    Object* self = GetObject();
    spriteRenderer_ = self->GetComponent<SpriteRenderer>();
    // A reference that is already set is kept; the search by name only fills the gaps.
    if (!healthLabel) {
        if (Object* o = self->FindChild(kHealthLabelName)) healthLabel = o->GetComponent<WorldText>();
    }
    if (!collectableMark) {
        if (Object* o = self->FindChild(kCollectableMarkName)) collectableMark = o->GetComponent<SpriteRenderer>();
    }
    if (!symbolMark) {
        if (Object* o = self->FindChild(kSymbolMarkName)) symbolMark = o->GetComponent<SpriteRenderer>();
    }
    if (symbolMark) symbolMark->GetObject()->SetActive(false);
    if (!timeOutMark) timeOutMark = self->FindChild(kTimeOutMarkName);
    if (!alarmMark) alarmMark = self->FindChild(kAlarmMarkName);
    if (collectableMark) collectableMark->GetObject()->SetActive(false);
    SetShown(timeOutMark, false);
    SetShown(alarmMark, false);
}

void PentominoUnit::OnEnable() {
    RefreshHealthLabel();
    // Paired with the Clear in OnDisable: a disabled square hears no drops, and enabling it again
    // does not leave it subscribed twice.
    holderSubscriptions_ += PentominoHolderEvents::pentominoSnapToGrid.Subscribe(
        [this](Object* holder) { OnPentominoSnapToGrid(holder); });
}

void PentominoUnit::Start() { SetPentominoUnitSprite(); }

void PentominoUnit::OnDisable() { holderSubscriptions_.Clear(); }

void PentominoUnit::OnDestroy() {
    // A resting square that goes away outside the game's operations leaves the board with it.
    if (RestingCell()) {
        if (BoardHost* host = BoardHost::Current()) host->BoardSetSquare(*RestingCell(), std::nullopt);
    }
    if (IsTimeBombEnabled) {
        StopGameOutTimer();
        TLOG_DEBUG("Alarm block Destroyed");
        TLOG_DEBUG("Alarm block Destroyed executed");
    }
}

// ---- properties ----------------------------------------------------------------------------

std::optional<CellIndex> PentominoUnit::RestingCell() const {
    // The link alone does not prove that the square rests here, because it is already set while
    // the square is still gliding to the cell. Only the cell's occupant settles the question.
    const GridUnit* cell = gridUnitUnderThisPentominoUnit.get();
    // Its cell's square (a square settling is its cell's square before it counts as settled).
    if (!cell || cell->Occupant() != this) return std::nullopt;
    return CellIndex{cell->Row(), cell->Column()};
}

// Callers change their own field first, since ToSquare reads the fields as they are now. Off the
// board RestingCell is empty and nothing is sent.
void PentominoUnit::TellBoard() {
    const std::optional<CellIndex> at = RestingCell();
    if (!at) return;
    if (BoardHost* host = BoardHost::Current()) host->BoardSetSquare(*at, ToSquare());
}

// Uses the Apply methods because the Set methods would write the same square back to the model. If
// the model went from health 3 to 2, only the label changes, from "3" to "2".
void PentominoUnit::ShowSquare(const Square& square, const std::optional<::tessera::PowerUp>& arriving) {
    if (square.health != healthCount_) ApplyHealthCount(square.health);
    if (square.collectable != collectable_) ApplyCollectable(square.collectable);
    if (powerUp_ && !square.powerUp) {
        // Must be cleared before the redraw, which picks the power-up's sprite for as long as this
        // is set.
        powerUp_.reset();
        SetPentominoUnitSprite();
    } else if (square.powerUp && arriving && arriving->powerUpType == *square.powerUp) {
        // Armed by a power-up merged in: it fires at the clear check that follows at once, so
        // the picture stays the square's own.
        powerUp_ = arriving;
    }
}

void PentominoUnit::SetCOLLECTABLE(::tessera::COLLECTABLE value) {
    ApplyCollectable(value);
    TellBoard();
}

void PentominoUnit::SetHealthCount(int32_t value) {
    ApplyHealthCount(value);
    TellBoard();
}

// Changes the state only. The picture follows at the next SetPentominoUnitSprite.
void PentominoUnit::SetPowerUp(std::optional<::tessera::PowerUp> value) {
    powerUp_ = std::move(value);
    TellBoard();
}

void PentominoUnit::ApplyCollectable(::tessera::COLLECTABLE value) {
    // Stored before the check for a mark, so a square without one still carries its collectable
    // into ToSquare.
    collectable_ = value;
    if (!collectableMark) return;
    Object* mark = collectableMark->GetObject();
    if (value == ::tessera::COLLECTABLE::NONE) {
        mark->SetActive(false);
        return;
    }
    if (std::optional<std::string> sprite = SpriteConfigManager::Instance().GetSprite(value)) {
        collectableMark->SetSprite(*sprite);
    } else {
        TLOG_ERROR("PentominoUnit: no sprite for collectable " << EnumName(value));
    }
    mark->SetActive(true);
    // Moves the colour symbol to the corner, now that collectable_ is no longer NONE.
    RefreshSymbolMark();
}

void PentominoUnit::ApplyHealthCount(int32_t value) {
    healthCount_ = value;
    RefreshHealthLabel();
}

bool PentominoUnit::DecreaseHealthCount() {
    // Goes through the setter so that a resting square's new count reaches the model. From 2 the
    // count becomes 1 and the result is false; from 1 it becomes 0 and the result is true.
    SetHealthCount(healthCount_ - 1);
    return healthCount_ < 1;
}

CellIndex PentominoUnit::PatternCell() const {
    // The index is held as floats, with x the row and y the column. Rounding keeps a value such as
    // 1.9999 at 2, where a plain cast would give 1.
    return {static_cast<int32_t>(std::lround(pentominoUnitIndex.x)), static_cast<int32_t>(std::lround(pentominoUnitIndex.y))};
}

std::optional<Piece> PieceOf(const std::vector<Ref<PentominoUnit>>& squares) {
    if (squares.empty()) return std::nullopt;
    Piece piece;
    piece.reserve(squares.size());
    for (const Ref<PentominoUnit>& ref : squares) {
        const PentominoUnit* unit = ref.get();
        // One missing square voids the whole piece; skipping it would yield a smaller shape that
        // might fit where the real one does not.
        if (!unit) return std::nullopt;
        piece.push_back({unit->PatternCell(), unit->ToSquare()});
    }
    return piece;
}

void PentominoUnit::RefreshHealthLabel() {
    if (!healthLabel) return;
    healthLabel->text = healthCount_ < 2 ? std::string() : std::to_string(healthCount_);
}

// ---- operations ----------------------------------------------------------------------------

void PentominoUnit::Reset() {
    // Colour and sprite are left as they were, so whoever reuses the square sets
    // PentominoUnitColor and then calls SetPentominoUnitSprite.
    pentominoDropIndex = {-1, -1};
    pentominoUnitIndex = {-1, -1};
    // The board has let this square go already (or never had it): no word to the model.
    dropedDown = false;
    ApplyCollectable(::tessera::COLLECTABLE::NONE);
    // Settle reads an empty link as a sign that the square was taken back, so this line also stops
    // a landing that is under way from marking it as down.
    gridUnitUnderThisPentominoUnit.reset();
    nearestGrid.reset();
    powerUp_.reset();
    // A bomb that leaves the board (cleared, or its holder discarded) must never go off later.
    StopGameOutTimer();
    IsTimeBombEnabled = false;
    SetShown(timeOutMark, false);
    SetShown(alarmMark, false);
    ApplyHealthCount(0);
}

// Picks the picture in order: the power-up's sprite, then the themed square with its tint, then
// the colour's own sprite.
void PentominoUnit::SetPentominoUnitSprite() {
    SpriteRenderer* r = spriteRenderer_.get();
    if (!r) return;
    // Clears the tint left by DisablePentominoUnit or a theme, which would otherwise colour the
    // next sprite.
    r->color = Color::White();
    RefreshSymbolMark();
    if (!powerUp_) {
        if (std::optional<Color> tint = BoardLook::SquareTint(PentominoUnitColor)) {
            r->SetSprite(BoardLook::themedSquareSprite);
            r->color = *tint;
            return;
        }
    }
    std::optional<std::string> sprite = powerUp_ ? SpriteConfigManager::Instance().GetSprite(powerUp_->powerUpType)
                                                 : SpriteConfigManager::Instance().GetSprite(PentominoUnitColor);
    if (sprite) {
        r->SetSprite(*sprite);
    } else if (powerUp_ || static_cast<int32_t>(PentominoUnitColor) != 0) {
        // Colour 0 is a square nobody has coloured yet; anything else should be in the catalogue.
        TLOG_ERROR("PentominoUnit: no sprite for this square");
    }
}

void PentominoUnit::RefreshSymbolMark() {
    SpriteRenderer* mark = symbolMark.get();
    if (!mark) return;
    const int32_t color = static_cast<int32_t>(PentominoUnitColor);
    BoardHost* host = BoardHost::Current();
    // The range check keeps colour 0 and unknown stored numbers away from SymbolSprite. Without a
    // host the mode is unknown, so the symbol stays hidden.
    const bool show = BoardLook::colourSymbols && !powerUp_ && color >= 1 && color <= 6 && host &&
                      host->BoardGameMode() == GameMode::Match3;
    Object* o = mark->GetObject();
    if (!show) {
        o->SetActive(false);
        return;
    }
    mark->SetSprite(BoardLook::SymbolSprite(PentominoUnitColor));
    // A collectable takes the middle; the symbol steps aside so both stay readable.
    const bool aside = collectable_ != ::tessera::COLLECTABLE::NONE;
    const float size = aside ? BoardLook::symbolCornerSize : BoardLook::symbolMarkSize;
    mark->size = {size, size};
    const Vec3 at = aside ? BoardLook::symbolCornerOffset : Vec3{};
    o->SetLocalPosition({at.x, at.y, BoardLook::markZ});
    o->SetActive(true);
}

// Changes the renderer only; PentominoUnitColor is kept, so SetPentominoUnitSprite can bring the
// normal look back.
void PentominoUnit::DisablePentominoUnit() {
    SpriteRenderer* r = spriteRenderer_.get();
    if (!r) return;
    BoardHost* host = BoardHost::Current();
    r->SetSprite(host ? host->BoardDefaultMinoSprite() : std::string("mino_grey"));
    r->color = BoardLook::disabledSquareTint;
}

void PentominoUnit::OnPentominoSnapToGrid(Object* pentominoHolder) {
    if (!IsActiveAndEnabled() || !pentominoHolder || !pentominoHolder->IsAlive() || dropedDown) return;
    Object* self = GetObject();
    // The event reaches every enabled square, so the parent tells which ones belong to the dropped
    // holder. This has to be checked before the square detaches below.
    if (self->Parent() != pentominoHolder) return;
    self->SetParent(nullptr, true);
    GridUnit* cell = gridUnitUnderThisPentominoUnit.get();
    if (!cell) {
        // The holder accepts a drop only when every square is over a cell; a square without one
        // has nowhere to go and must not be left floating.
        TLOG_ERROR("PentominoUnit: dropped without a cell under it; back to the pool");
        if (BoardHost* host = BoardHost::Current()) host->PentoUnitReturnToPool(this);
        return;
    }
    Vec3 from = self->Position();
    Vec3 at = cell->GetObject()->Position();
    // The glide outlasts this call, and either object may be gone when it ends, so the callback
    // holds references it can test instead of raw pointers.
    Ref<PentominoUnit> me = this;
    Ref<GridUnit> target = cell;
    Tweens::Move(self, {at.x, at.y, from.z + 1}, GamePlayConstants::PENTOMINO_SNAP_DELAY)
        .SetEase(Ease::OutQuad)
        .OnComplete([me, target] {
            if (!me) return;
            if (!target) {
                TLOG_ERROR("PentominoUnit: its cell went away while it was landing");
                return;
            }
            me->Settle(target.get());
            // The bomb starts only once the square is really down. A square that merged into an
            // occupied cell was reset inside Settle, and dropedDown is still false.
            if (me && me->dropedDown) me->StartGameOutTimer();
        });
}

void PentominoUnit::LoadFromPentoUnitData(const PentoUnitData& pentoUnitData) {
    const int32_t x = pentoUnitData.gridUnitData.indexX;
    const int32_t y = pentoUnitData.gridUnitData.indexY;
    // The stored x is the row and y the column, the same order as CellIndex.
    pentominoDropIndex = {static_cast<float>(x), static_cast<float>(y)};
    PentominoUnitColor = pentoUnitData.pentominoColor;
    SetCOLLECTABLE(pentoUnitData.COLLECTABLE);
    SetPentominoUnitSprite();
    BoardHost* host = BoardHost::Current();
    GridUnit* cell = host ? host->BoardGridUnitAt(x, y) : nullptr;
    if (!cell) {
        TLOG_ERROR("PentominoUnit: no cell (" << x << ", " << y << ") for a stored square");
        return;
    }
    // The board takes the square first; the cell and this square then show it.
    host->BoardLandStored({x, y}, ToSquare());
    // Has to come before Settle, which returns early on an empty link and would leave the square
    // not marked as down.
    gridUnitUnderThisPentominoUnit = cell;
    Object* self = GetObject();
    Vec3 own = self->Position();
    Vec3 at = cell->GetObject()->Position();
    self->SetPosition({at.x, at.y, own.z + 1});
    Settle(cell);
}

void PentominoUnit::Settle(GridUnit* cell) {
    // Listeners may reset or destroy this square during Raise, so its own fields are read again
    // only after this reference has been tested.
    Ref<PentominoUnit> me = this;
    PentominoUnitSnapedToGrid.Raise(this, cell);
    // A power-up square that merged into an occupied cell has been reset and handed back.
    if (!me || !gridUnitUnderThisPentominoUnit) return;
    dropedDown = true;
    SetAnimatorTrigger("Snap");
}

// ---- time bomb -----------------------------------------------------------------------------

void PentominoUnit::StartGameOutTimer() {
    if (!IsTimeBombEnabled) return;
    if (!GetObject()->ActiveInHierarchy()) return;
    // A second start begins the full time again instead of running two countdowns side by side.
    StopGameOutTimer();
    SetShown(timeOutMark, true);
    SetShown(alarmMark, false);
    countdown_ = StartRoutine(CountdownRoutine());
    alarm_ = StartRoutine(AlarmRoutine());
    if (timeOutMark) {
        // Pulses between scale 1.0 and 1.2, taking 0.35 seconds each way. StopGameOutTimer ends it
        // and restores 1.0, so the next pulse starts from the normal size.
        Tweens::Scale(timeOutMark.get(), 1.2f, 0.35f)
            .SetEase(Ease::InOutSine)
            .SetLoops(-1, LoopType::Yoyo)
            .SetId(kTimerDotTweenId);
    }
}

void PentominoUnit::StopGameOutTimer() {
    countdown_.Stop();
    alarm_.Stop();
    if (timeOutMark) {
        Tweens::KillTarget(timeOutMark.get());
        timeOutMark->SetLocalScale(1.0f);
    }
}

// Adds up frame times, so the wait can overrun by part of a frame. For 1 second at 0.25 a frame it
// takes 4 frames, or 6 if the game is paused for two of them. Zero seconds returns without waiting
// a frame, and a missing host counts as playing.
Routine PentominoUnit::WaitPlayingTime(float seconds) {
    float played = 0;
    while (played < seconds) {
        co_await NextFrame();
        BoardHost* host = BoardHost::Current();
        if (!host || host->BoardIsPlaying()) played += Time::deltaTime();
    }
}

Routine PentominoUnit::CountdownRoutine() {
    BoardHost* host = BoardHost::Current();
    co_await WaitPlayingTime(host ? host->BoardTimeoutDuration() : 0);
    if (!IsTimeBombEnabled) co_return;
    // The call below can start the game-over sequence, which may reset or remove this square, so
    // both are tested again afterwards.
    Ref<PentominoUnit> me = this;
    if (BoardHost* h = BoardHost::Current()) h->PlayerController_PlayerDied();
    // The game-over sequence may already have taken the square back.
    if (!me || !IsTimeBombEnabled) co_return;
    // Spent: an ordinary square from now on, still holding its cell.
    IsTimeBombEnabled = false;
    // Stops the alarm alone: StopGameOutTimer would also stop countdown_, the routine that is
    // running this line.
    alarm_.Stop();
    if (timeOutMark) {
        Tweens::KillTarget(timeOutMark.get());
        timeOutMark->SetLocalScale(1.0f);
    }
    SetShown(timeOutMark, false);
    SetShown(alarmMark, false);
}

Routine PentominoUnit::AlarmRoutine() {
    BoardHost* host = BoardHost::Current();
    // With a timeout of 20 seconds the alarm shows after 20 * 0.555 = 11.1 seconds of play,
    // leaving about 8.9 until the countdown ends.
    co_await WaitPlayingTime((host ? host->BoardTimeoutDuration() : 0) * kAlarmShare);
    SetShown(alarmMark, true);
    SetShown(timeOutMark, false);
}

// ---- animation -----------------------------------------------------------------------------

void PentominoUnit::SetAnimatorTrigger(std::string_view trigger) {
    Object* self = GetObject();
    if (trigger == "New") {
        // Sets the starting size outright, so a pooled square that "Destroy" shrank to 0 becomes
        // visible again.
        self->SetLocalScale(0.6f);
        Tweens::Scale(self, 1.0f, 0.2f).SetEase(Ease::OutBack);
    } else if (trigger == "Snap") {
        Tweens::Scale(self, 1.0f, 0.1f).SetEase(Ease::OutQuad);
    } else if (trigger == "Destroy") {
        // Only shrinks the picture; returning the square to the pool is left to the caller.
        Tweens::Scale(self, 0.0f, 0.15f).SetEase(Ease::InQuad);
    }
}

}  // namespace tessera
