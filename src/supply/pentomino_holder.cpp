/*
 * Builds one supply piece from pooled squares, keeps its look in step with whether it fits the
 * board, and turns, drags and drops it. Start lays out the squares; Post_CreatePentoMino then
 * colours, centres and turns them, which leads to the first fit test. Touch states drive the rest:
 * a press claims the shared drag reference, a move past the threshold starts a drag that Update
 * carries on, and a release drops the piece or, without a drag, turns it. A drop the board accepts
 * is announced and ends the holder; a refused one slides back to its slot.
 */
#include "supply/pentomino_holder.h"

#include <algorithm>
#include <cmath>

#include "board/game_play_constants.h"
#include "board/grid_unit.h"
#include "board/pentomino_infor.h"
#include "board/pentomino_unit.h"
#include "game/analytics.h"
#include "game/game_sounds.h"
#include "game/holder_layer.h"
#include "game/object_pool.h"
#include "game/power_up_events.h"
#include "game/power_up_selection.h"
#include "game/score_keeper.h"
#include "game/tutorial_pointer.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/scene/camera.h"
#include "platform/scene/sprite_renderer.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "supply/pentomino_bar.h"
#include "supply/rotation_holder.h"
#include "supply/rotation_holder_events.h"
#include "supply/supply_look.h"
#include "supply/touch_input.h"

namespace tessera {
namespace {


constexpr float kSnapBackSeconds = 0.33f;
// Used where a piece takes its turn without animation; an animated turn is tested as soon as it
// ends.
constexpr float kFinishedFitDelay = 0.3f;
constexpr int32_t kColorCount = 6;  // pentominoColor values

// Signed shortest turn from `from` to `to`, in (-180, 180].
float DeltaAngle(float from, float to) {
    // fmod leaves a value between -360 and 360, so one correction is enough. Turning from 180 to
    // -90 gives -270, which becomes 90. A half turn comes out as 180 and never as -180, which
    // matters to RotateRoutine because it stops on a remaining angle that is not positive.
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

// Brings an angle into the same range as DeltaAngle's result: 188 becomes -172, and -180 becomes
// 180.
float NormalizeAngle(float a) {
    a = std::fmod(a, 360.0f);
    if (a > 180.0f) a -= 360.0f;
    if (a <= -180.0f) a += 360.0f;
    return a;
}

// Without a game manager this and the next helper answer none, so the tutorial checks built on
// them need no null test of their own.
TUTState TutorialState() {
    GameManager* gm = GameManager::Instance();
    return gm ? gm->GetTUTState() : TUTState::none;
}
ROTATE_TUTState RotateTutorialState() {
    GameManager* gm = GameManager::Instance();
    return gm ? gm->GetRotateTUTState() : ROTATE_TUTState::none;
}
// The running step's data; an empty step while none is loaded.
const TutorialData& StepData() {
    // Static because the function returns a reference, which has to outlive the call.
    static const TutorialData kNone;
    GameManager* gm = GameManager::Instance();
    const TutorialData* data = gm ? gm->CurrentTutorialData() : nullptr;
    return data ? *data : kNone;
}

}  // namespace

// ---- lifecycle -----------------------------------------------------------------------------

void PentominoHolder::Awake() {
    gameMgrInstance = GameManager::Instance();
    // The handlers capture this, so OnDestroy has to clear the subscriptions before the holder
    // goes.
    subscriptions_ += TouchInput::TouchStateChange.Subscribe([this](GameManager::TouchState s) { OnTouchStateChange(s); });
    subscriptions_ += GameManager::GameStateChanged.Subscribe([](GameState, GameState) {});
    subscriptions_ += pentominoBar::CheckPentominoCanBePlaced.Subscribe(
        [this](float delay) { CheckPentominoCanBePlaced(delay); });
    subscriptions_ += RotationHolderEvents::OnEnableRotatePentoMinos.Subscribe([this] { ShowRotateMarker(); });
    subscriptions_ += OnDisableRotatePentoMinos.Subscribe([this] { HideRotateMarker(); });
    subscriptions_ += GameManager::OnTutorialRotateStepStarted.Subscribe([this](ROTATE_TUTState state) {
        if (state == ROTATE_TUTState::rotate_mino) Wired<TutorialPointer>::Get().PointAt(GetObject()->Position());
    });
}

// RotateRoutine lowers this flag only at its own end. Left up by a turn that was cut short, it
// would keep Update from calling Drag.
void PentominoHolder::OnEnable() { isRotating = false; }

// isPowerup, and dealt for a dealt piece, must be set before this runs, since the kind of piece is
// decided here.
void PentominoHolder::Start() {
    if (isPowerup) {
        BuildPowerUpPiece();
    } else {
        BuildPiece();
    }
}

// Lets go of what outlives the holder: its event handlers, the shared drag reference if it names
// this holder, and the rotate marker, which is not made a child and so has to be returned to the
// pool explicitly.
void PentominoHolder::OnDestroy() {
    subscriptions_.Clear();
    if (pentominoObjectBeingDrag.get() == GetObject()) pentominoObjectBeingDrag.reset();
    if (Object* marker = rotateSprite.get()) {
        if (ObjectPoolingManager* pool = ObjectPoolingManager::Instance()) {
            pool->PutBack(ObjectPoolType::RORATE_HOLDER_PREFAB, marker);
        } else {
            Object::Destroy(marker);
        }
    }
    rotateSprite.reset();
}

// ---- building ------------------------------------------------------------------------------

int32_t PentominoHolder::Randompolyomino() {
    // The bag is shared between holders and a draw removes one entry, so duplicates act as
    // weights: from 3, 3, 7 the 3 comes up two times in three and leaves 3, 7. An empty bag yields
    // shape 0; nothing here refills it.
    std::vector<int32_t>& bag = PentominoInfor::pentiminoHolderPolyMinoList;
    if (bag.empty()) return 0;
    const int32_t picked = bag[static_cast<size_t>(Random::Range(0, static_cast<int>(bag.size())))];
    bag.erase(std::find(bag.begin(), bag.end(), picked));
    return picked;
}

// Returns the exclusive upper bound for a colour draw, not a count: 5 means colours 1 to 4. With
// numberOfStartColor 3, a step of 1000 and a score of 2500, low is 4 and extra is 2, so the bound
// is 6 and colours 1 to 5 can come up.
int32_t PentominoHolder::GetColorWithUserScore() const {
    GameManager* gm = GameManager::Instance();
    if (!gm || !gm->Tuning().increaseNumberOfColorBaseOnPlayerScore) return 5;
    const int32_t score = Wired<ScoreKeeper>::Get().CurrentScore();
    const int32_t step = gm->Tuning().colorIncreasementStep;
    // A step of zero or less switches the growth off and avoids a division by zero.
    const int32_t extra = step > 0 ? score / step : 0;
    const int32_t low = gm->Tuning().numberOfStartColor + 1;
    // The usual ceiling of 7 lets in all six colours. Taking the larger of low and 7 keeps the
    // range valid when low is above it, since std::clamp requires that its lower bound not exceed
    // the upper.
    return std::clamp(low + extra, low, std::max(low, kColorCount + 1));
}

// Chooses shape, turn and colours, then places one pooled square per positive code. A dealt piece
// takes precedence over the tutorial and the random shape; its turn and colour are optional and
// drawn when absent. The squares stay inactive until Post_CreatePentoMino shows them. Spwaned
// tells that building is over, and it is set even without a game, when no squares were added.
void PentominoHolder::BuildPiece() {
    GameManager* gm = GameManager::Instance();
    if (!gm) {
        TLOG_ERROR("PentominoHolder: no game; the piece stays empty");
        Spwaned = true;
        return;
    }
    Tweens::Restart("HolderLineEffect");
    const bool tutorial = gm->TutRunning() && !dealt;
    std::vector<int32_t> codes;
    if (tutorial) {
        codes = StepData().HolderCodes();
        shapeIndex = -1;
    } else {
        shapeIndex = dealt ? dealt->shape : Randompolyomino();
        codes = PentominoInfor::GetShape(gm->CurrGameMode(), shapeIndex);
        if (shapeIndex < 0 || shapeIndex >= static_cast<int32_t>(PentominoInfor::ShapeTable(gm->CurrGameMode()).size())) {
            shapeIndex = 0;
        }
    }
    const int32_t limit = GetColorWithUserScore();
    // The double modulo brings a dealt turn into 0 to 3, negative ones included: -1 becomes 3 and
    // 6 becomes 2. In a tutorial nothing is drawn and rotatePosition keeps the value it already
    // has.
    if (!tutorial) rotatePosition = dealt && dealt->rotation ? ((*dealt->rotation % 4) + 4) % 4 : Random::Range(0, 4);
    const int32_t color = dealt && dealt->color ? *dealt->color : Random::Range(1, limit);
    const bool match3 = gm->CurrGameMode() == GameMode::Match3;
    const Vec3 origin = GetObject()->Position();
    for (int32_t c : codes) {
        if (c <= 0) continue;
        PentominoUnit* unit = gm->GetPentoMinoPrefab(ObjectPoolType::MINO_PREFAB);
        if (!unit) continue;
        Object* o = unit->GetObject();
        o->SetActive(false);
        o->SetParent(GetObject(), true);
        const float col = static_cast<float>(PentominoInfor::CodeColumn(c));
        const float row = static_cast<float>(PentominoInfor::CodeRow(c));
        // Rows grow downwards, hence the minus: with a spacing of 1, row 2 and column 1 land at
        // (1, -2) from the holder.
        o->SetPosition(origin + Vec3{gm->Tuning().spacing * col, -gm->Tuning().spacing * row, 0});
        pentominoUnitList.emplace_back(unit);
        unit->pentominoUnitIndex = {row, col};
        // In Match3 these draws are provisional, as Post_CreatePentoMino colours the squares
        // again; a dealt colour goes to the whole piece in either mode.
        const int32_t own = match3 && !(dealt && dealt->color) ? Random::Range(1, limit) : color;
        unit->PentominoUnitColor = static_cast<pentominoColor>(own);
    }
    Spwaned = true;
    // Scaled after the squares are placed, so the gaps shrink along with them and open up again
    // when StartDrag sets the scale to 1.
    GetObject()->SetLocalScale(gm->Tuning().polyominoHolderDefaultScale);
    // A refused drop slides back to this point, and Drag takes its depth from it.
    defaultPosition = GetObject()->Position();
}

// A power-up is a single square, shown at once without waiting for Post_CreatePentoMino. It takes
// the power-up selected at this moment, so the choice must be made before Start runs. The holder
// is not scaled down here, which is why the release code leaves a power-up's scale alone.
void PentominoHolder::BuildPowerUpPiece() {
    GameManager* gm = GameManager::Instance();
    if (!gm) {
        TLOG_ERROR("PentominoHolder: no game; the power-up piece stays empty");
        Spwaned = true;
        return;
    }
    Tweens::Restart("HolderLineEffect");
    shapeIndex = -1;
    pentominoUnitList.clear();
    rotatePosition = Random::Range(0, 4);
    const int32_t color = Random::Range(1, GetColorWithUserScore());
    PentominoUnit* unit = gm->GetPentoMinoPrefab(ObjectPoolType::MINO_POWERUP_PREFAB);
    if (unit) {
        Object* o = unit->GetObject();
        o->SetParent(GetObject(), true);
        o->SetPosition(GetObject()->Position());
        pentominoUnitList.emplace_back(unit);
        unit->pentominoUnitIndex = {0, 0};
        unit->PentominoUnitColor = static_cast<pentominoColor>(color);
        unit->SetEnabled(true);
        if (auto* collider = o->GetComponent<BoxCollider2D>()) collider->SetEnabled(true);
        o->SetActive(true);
        unit->SetAnimatorTrigger("New");
        unit->SetPowerUp(Wired<PowerUpSelection>::Get().Selected());
        unit->SetPentominoUnitSprite();
        SetPentominoUnitAtCenter();
    }
    Spwaned = true;
    defaultPosition = GetObject()->Position();
}

// Works on the list that BuildPiece fills during Start; called before Spwaned is set, it could
// find no squares. Final colours are settled here for tutorials and for Match3 pieces without a
// dealt colour; other pieces keep those from BuildPiece.
void PentominoHolder::Post_CreatePentoMino() {
    for (const Ref<PentominoUnit>& ref : pentominoUnitList) {
        PentominoUnit* unit = ref.get();
        if (!unit) continue;
        Object* o = unit->GetObject();
        unit->SetEnabled(true);
        if (auto* collider = o->GetComponent<BoxCollider2D>()) collider->SetEnabled(true);
        unit->SetPentominoUnitSprite();
        o->SetActive(true);
        unit->SetAnimatorTrigger("New");
    }
    GameManager* gm = GameManager::Instance();
    if (gm && gm->TutRunning() && !dealt) {
        const std::vector<PentoUnitData>& targets = StepData().targetGirdUnitData;
        // Square i takes the colour of target i; if the lists differ in length, the surplus of the
        // longer one is left alone.
        for (size_t i = 0; i < pentominoUnitList.size() && i < targets.size(); ++i) {
            if (PentominoUnit* unit = pentominoUnitList[i].get()) {
                unit->PentominoUnitColor = targets[i].pentominoColor;
                unit->SetPentominoUnitSprite();
            }
        }
    } else if (gm && gm->CurrGameMode() == GameMode::Match3 && !(dealt && dealt->color)) {
        GenerateColorsForPentoUnits();
    }
    // Centring is needed because the holder turns about its own position: an off-centre piece
    // would swing around it instead of turning in place.
    SetPentominoUnitAtCenter();
    CalculateAndRotateHolder(false);
}

// Colours the squares in pairs by list order. Five squares draw three distinct colours and use
// them as 0, 0, 1, 1, 2; four squares also draw three but use only two.
void PentominoHolder::GenerateColorsForPentoUnits() {
    const size_t n = pentominoUnitList.size();
    if (n == 0) return;
    // The cap also guarantees that the loop below ends, because a seventh distinct colour could
    // never be found.
    const size_t wanted = std::min<size_t>(n / 2 + 1, kColorCount);
    std::vector<int32_t> distinct;
    while (distinct.size() < wanted) {
        const int32_t c = Random::Range(1, kColorCount + 1);
        if (std::find(distinct.begin(), distinct.end(), c) == distinct.end()) distinct.push_back(c);
    }
    for (size_t i = 0; i < n; ++i) {
        PentominoUnit* unit = pentominoUnitList[i].get();
        if (!unit) continue;
        const size_t k = std::min(n / 2, i / 2);
        // From 13 squares on, k reaches 6 while only six colours exist; the min lets the last
        // squares share the sixth.
        unit->PentominoUnitColor = static_cast<pentominoColor>(distinct[std::min(k, distinct.size() - 1)]);
        unit->SetPentominoUnitSprite();
    }
}

// Moves the squares so that their mean lies at the holder's origin. A row at x 0, 1 and 2 has mean
// 1 and ends at -1, 0 and 1. Lost squares are neither moved nor counted, and without squares the
// return avoids a division by zero.
void PentominoHolder::SetPentominoUnitAtCenter() {
    Vec3 sum{};
    int n = 0;
    for (const Ref<PentominoUnit>& ref : pentominoUnitList) {
        if (PentominoUnit* unit = ref.get()) {
            sum += unit->GetObject()->LocalPosition();
            ++n;
        }
    }
    if (n == 0) return;
    const Vec3 mean = sum / static_cast<float>(n);
    for (const Ref<PentominoUnit>& ref : pentominoUnitList) {
        if (PentominoUnit* unit = ref.get()) {
            Object* o = unit->GetObject();
            o->SetLocalPosition(o->LocalPosition() - mean);
        }
    }
}

// A lost square is reported as 0 instead of being skipped, so indexes still match the list.
std::vector<int32_t> PentominoHolder::SquareColors() const {
    std::vector<int32_t> colors;
    for (const Ref<PentominoUnit>& ref : pentominoUnitList) {
        colors.push_back(ref ? static_cast<int32_t>(ref->PentominoUnitColor) : 0);
    }
    return colors;
}

// ---- fit -----------------------------------------------------------------------------------

bool PentominoHolder::CanPlacePentomino() const {
    GameManager* gm = GameManager::Instance();
    if (!gm || pentominoUnitList.empty()) return false;
    // In a MatchLine tutorial the board is not asked: the piece counts as fitting once it has the
    // turn the step wants.
    if (gm->CurrGameMode() == GameMode::MatchLine && gm->TutRunning()) return rotatePosition == StepData().rotatePosition;
    const std::optional<Piece> piece = PieceOf(pentominoUnitList);
    if (!piece) return false;
    // Match3 tries all four turns (a tap turns a piece for free); MatchLine, and a board outside
    // the two modes, the piece's own turn.
    const GameMode mode = gm->CurrGameMode() == GameMode::Match3 ? GameMode::Match3 : GameMode::MatchLine;
    return gm->GetBoard().FitsAnywhereInMode(*piece, mode, rotatePosition);
}

void PentominoHolder::CheckPentominoCanBePlaced(float delay) {
    if (!GetObject()->ActiveInHierarchy()) {
        // Hidden holders (a power-up in use) cannot run routines; show the answer at once.
        ApplyFitDisplay();
        return;
    }
    // The latest request wins: a test still waiting out 0.6 s is dropped when a new one arrives
    // with 0.3 s.
    fitDisplay_.Stop();
    fitDisplay_ = StartRoutine(FitDisplayRoutine(delay));
}

Routine PentominoHolder::FitDisplayRoutine(float delay) {
    co_await Wait(delay);
    ApplyFitDisplay();
}

// The fit is worked out here, after the delay, so it reflects the board and the turn at this
// moment and not those at the time of the request.
void PentominoHolder::ApplyFitDisplay() {
    const bool fits = CanPlacePentomino();
    for (const Ref<PentominoUnit>& ref : pentominoUnitList) {
        PentominoUnit* unit = ref.get();
        if (!unit) continue;
        if (fits) {
            unit->SetPentominoUnitSprite();
        } else {
            unit->DisablePentominoUnit();
        }
    }
}

// ---- turning -------------------------------------------------------------------------------

void PentominoHolder::RotatePentominoHolder() {
    GameManager* gm = GameManager::Instance();
    const GameMode mode = gm ? gm->CurrGameMode() : GameMode::None;
    Analytics::Get().LogEvent(EVT_NAME::pentomino_rotate, {{EVT_PARAM_NAME::game_mode, EnumName(mode)}});
    Wired<GameSounds>::Get().PlaySfx("TAP_TO_TURN");
    // The new turn counts from here on, ahead of the animation, so the tutorial check below can
    // compare it while the piece is still moving.
    rotatePosition = (rotatePosition + 1) % GamePlayConstants::MAX_ROTATIONS;
    CalculateAndRotateHolder(true);
    if (gm && gm->TutRunning() && mode == GameMode::MatchLine && TutorialState() == TUTState::tut3 &&
        RotateTutorialState() == ROTATE_TUTState::rotate_mino) {
        // Reaching the wanted turn moves the step on to dragMino, the state CanStartDrag waits
        // for.
        if (rotatePosition == StepData().rotatePosition) gm->SetTutRotateState(ROTATE_TUTState::dragMino);
    }
}

void PentominoHolder::CalculateAndRotateHolder(bool animate) {
    const float a = static_cast<float>(rotatePosition * 90);
    // Maps turns 0, 1, 2 and 3 to 0, 90, 180 and -90, the range NormalizeAngle keeps the rotation
    // in.
    rotateZAngle = (a < 179.0f || a == 180.0f) ? a : a - 360.0f;
    if (!animate || !GetObject()->ActiveInHierarchy()) {
        GetObject()->SetLocalRotation(rotateZAngle);
        CheckPentominoCanBePlaced(kFinishedFitDelay);
        return;
    }
    StartRoutine(RotateRoutine());
}

// Turns forward only and slows down as the angle closes: at speed 6 and a frame of 0.016 s, 90
// degrees left give a step of 8.64, and the next step starts from 81.36. An overshoot makes the
// remaining angle negative and so ends the loop too. While isRotating is up, Update does not drag
// the piece.
Routine PentominoHolder::RotateRoutine() {
    isRotating = true;
    GameManager* gm = GameManager::Instance();
    const float speed = gm ? gm->Tuning().rotateSpeed : 6.0f;
    Object* self = GetObject();
    while (true) {
        const float remaining = DeltaAngle(self->LocalRotation(), rotateZAngle);
        if (remaining <= 0.01f) break;
        const float step = speed * std::clamp(std::fabs(remaining), 0.0f, 90.0f) * Time::deltaTime();
        self->SetLocalRotation(NormalizeAngle(self->LocalRotation() + step));
        co_await NextFrame();
    }
    isRotating = false;
    CheckPentominoCanBePlaced(0);
}

// In Match3 only a tutorial can forbid a turn; MatchLine also needs a rotation button that says it
// can rotate. Outside these two modes a tap does nothing.
bool PentominoHolder::TurningAllowed() const {
    GameManager* gm = GameManager::Instance();
    if (!gm) return false;
    const bool tutorialAllows = !gm->TutRunning() || RotateTutorialState() == ROTATE_TUTState::rotate_mino;
    if (gm->CurrGameMode() == GameMode::Match3) return tutorialAllows;
    if (gm->CurrGameMode() == GameMode::MatchLine) {
        const RotationHolder* button = RotationHolder::Instance();
        return tutorialAllows && button && button->CanRotate();
    }
    return false;
}

// ---- touch ---------------------------------------------------------------------------------

bool PentominoHolder::CanStartDrag() const {
    // Dragging is held back only in the MatchLine tutorial step tut3, until the piece has been
    // turned as asked; any one of the other conditions is enough to let it start.
    GameManager* gm = GameManager::Instance();
    if (!gm) return false;
    return !gm->TutRunning() || gm->CurrGameMode() != GameMode::MatchLine || TutorialState() != TUTState::tut3 ||
           RotateTutorialState() == ROTATE_TUTState::dragMino;
}

void PentominoHolder::OnTouchStateChange(GameManager::TouchState state) {
    GameManager* gm = GameManager::Instance();
    const TouchInput* touch = TouchInput::Current();
    if (!gm || !touch) return;
    Object* self = GetObject();
    switch (state) {
        case GameManager::TouchState::Enter: {
            if (!self->ActiveInHierarchy()) return;
            BoxCollider2D* hit = Physics2D::OverlapPoint(touch->LastRayPos.xy(), HolderLayer::kIndex);
            // Whoever claims the press keeps it until release, so overlapping holders cannot both
            // be picked up.
            if (hit && hit->GetObject() == self && !pentominoObjectBeingDrag) {
                pentominoObjectBeingDrag = self;
                pressPoint = touch->LastRayPos;
            }
            break;
        }
        case GameManager::TouchState::Move: {
            // The travel since the press, not one frame's step: a slow drag still picks the
            // piece up, and only a finger that stayed near its press point is a tap.
            if (pentominoObjectBeingDrag.get() != self || beingDrag) return;
            if (Vec3::Distance(touch->LastRayPos, pressPoint) <= gm->Tuning().touchOrDragThresHold) return;
            if (!CanStartDrag()) return;
            StartDrag();
            break;
        }
        case GameManager::TouchState::Exit: {
            if (pentominoObjectBeingDrag.get() != self) return;
            if (beingDrag) {
                PentominoHolderDroped.Raise(self);
                CheckAndSnap();
                for (const Ref<PentominoUnit>& ref : pentominoUnitList) {
                    if (ref) ref->nearestGrid.reset();
                }
                HideHighlights();
                if (!AllSquaresOverCells()) ClearShadow();
                beingDrag = false;
                // After an accepted drop the boost is already off and this call changes nothing;
                // after a refused one it is what lowers the piece again.
                SetDragBoost(false);
                if (!isPowerup) self->SetLocalScale(gm->Tuning().polyominoHolderDefaultScale);
            } else if (TurningAllowed()) {
                RotatePentominoHolder();
            }
            pentominoObjectBeingDrag.reset();
            break;
        }
    }
}

void PentominoHolder::StartDrag() {
    Wired<GameSounds>::Get().PlaySfx(isPowerup ? "POWERUP_DRAGED" : "BLOCK_SELECTED");
    if (GameManager* gm = GameManager::Instance()) gm->TryHideTutorialAnimation();
    beingDrag = true;
    Tweens::KillTarget(GetObject());  // a snap-back still under way stops here
    GetObject()->SetLocalScale(1.0f);
    SetDragBoost(true);
    // The other holders listen to this event too, so their rotate markers disappear along with
    // this one's.
    OnDisableRotatePentoMinos.Raise();
}

void PentominoHolder::Update() {
    if (beingDrag && !isRotating) Drag();
}

void PentominoHolder::Drag() {
    GameManager* gm = GameManager::Instance();
    const TouchInput* input = TouchInput::Current();
    if (!gm || !input) return;
    Object* self = GetObject();
    const Vec3 touch = input->LastRayPos;
    // The depth comes from the slot and not from the touch, so it stays the same throughout the
    // drag.
    targetPosition = Vec3{touch.x, touch.y, defaultPosition.z - 2} + gm->Tuning().movingOffset;
    const Vec3 position = self->Position();
    const float d = Vec3::Distance(position, targetPosition);
    // Close enough counts as arrived: while the finger rests there is no move, no event and no new
    // highlight.
    if (d <= dragThreshold) return;
    // The share of the way covered grows with the distance. At distance 2, a frame of 0.016 s and
    // dragSpeed 10, t is 0.32 and the piece moves 0.64. The cap of 1 keeps a long frame from
    // carrying it past the target.
    const float t = std::min(1.0f, d * Time::deltaTime() * gm->Tuning().dragSpeed);
    self->SetPosition(Vec3::Lerp(position, targetPosition, t));
    PentominoHolderMoved.Raise(self);
    HighLightGridUnits();
    for (const Ref<PentominoUnit>& ref : pentominoUnitList) {
        if (ref) ref->nearestGrid.reset();
    }
    if (!AllSquaresOverCells()) ClearShadow();
}

bool PentominoHolder::AllSquaresOverCells() const {
    // Without this an empty piece would pass the loop and count as ready to drop. CheckAndSnap and
    // HighLightGridUnits rely on a true answer when they use the squares and their cells without
    // null tests.
    if (pentominoUnitList.empty()) return false;
    for (const Ref<PentominoUnit>& ref : pentominoUnitList) {
        if (!ref || !ref->gridUnitUnderThisPentominoUnit) return false;
    }
    return true;
}

// The flag makes repeated calls harmless, so both CheckAndSnap and the release code may switch the
// boost off. With a boost of 100, an order of 5 goes to 105 and back to 5 exactly once. Inactive
// children are included so that they do not fall out of step.
void PentominoHolder::SetDragBoost(bool on) {
    if (on == dragBoost_) return;
    dragBoost_ = on;
    const int delta = on ? SupplyLook::dragSortingBoost : -SupplyLook::dragSortingBoost;
    for (const Ref<PentominoUnit>& ref : pentominoUnitList) {
        PentominoUnit* unit = ref.get();
        if (!unit) continue;
        std::vector<SpriteRenderer*> sprites;
        unit->GetObject()->GetComponentsInChildren(sprites, true);
        for (SpriteRenderer* s : sprites) s->sortingOrder += delta;
        std::vector<WorldText*> texts;
        unit->GetObject()->GetComponentsInChildren(texts, true);
        for (WorldText* t : texts) t->sortingOrder += delta;
    }
}

// ---- release -------------------------------------------------------------------------------

void PentominoHolder::CheckAndSnap() {
    GameManager* gm = GameManager::Instance();
    bool snap = AllSquaresOverCells() && gm;
    if (snap) {
        // The cells the squares are over take the drop when the board's rule says so.
        const std::optional<Piece> piece = PieceOf(pentominoUnitList);
        std::vector<CellIndex> cells;
        for (const Ref<PentominoUnit>& ref : pentominoUnitList) {
            const GridUnit* cell = ref->gridUnitUnderThisPentominoUnit.get();
            cells.push_back({cell->Row(), cell->Column()});
        }
        snap = piece && gm->GetBoard().Accepts(*piece, cells);
    }
    // In a tutorial a legal drop is not enough: the whole piece must lie on the step's target
    // cells. The power-up step is exempt.
    if (snap && gm && gm->TutRunning() && TutorialState() != TUTState::powerup_tut) {
        for (const Ref<PentominoUnit>& ref : pentominoUnitList) {
            GridUnit* cell = ref->gridUnitUnderThisPentominoUnit.get();
            if (!gm->IsTutorialTarget(cell->Row(), cell->Column())) {
                snap = false;
                break;
            }
        }
    }
    if (!snap) {
        SnapBackTpDefaultPosition();
        return;
    }
    // The squares land on a board drawn below a dragged piece; they keep the board's order.
    SetDragBoost(false);
    Object* picked = pentominoObjectBeingDrag ? pentominoObjectBeingDrag.get() : GetObject();
    // Listeners are told before the holder is destroyed, because the placed object is what they
    // are handed.
    pentominoSnapToGrid.Raise(picked);
    // The release code goes on using this holder after the return, so it relies on Destroy not
    // deleting it on the spot.
    Object::Destroy(GetObject());
}

void PentominoHolder::SnapBackTpDefaultPosition() {
    Wired<GameSounds>::Get().PlaySfx("BLOCK_SNAP_BACK");
    Tweens::Move(GetObject(), defaultPosition, kSnapBackSeconds).SetEase(Ease::InSine);
    pentominoSnapedBack.Raise();
}

// Called when the piece is not fully over cells; it resets the shadows under the squares that
// still are, so that no partial shadow stays behind.
void PentominoHolder::ClearShadow() {
    for (const Ref<PentominoUnit>& ref : pentominoUnitList) {
        if (!ref) continue;
        if (GridUnit* cell = ref->gridUnitUnderThisPentominoUnit.get()) {
            if (cell->PentominoUnitShadow) cell->PentominoUnitShadow->ResetShadow();
        }
    }
}

// ---- highlight -----------------------------------------------------------------------------

void PentominoHolder::HideHighlights() {
    // The list records which cells this holder has lit, so it is walked before it is emptied, and
    // HighLightGridUnits calls this before refilling it.
    for (const Ref<GridUnit>& cell : finalListToHighLight) {
        if (cell && cell->PentominoUnitHint) cell->PentominoUnitHint->ResetHighlight();
    }
    finalListToHighLight.clear();
}

void PentominoHolder::HighLightGridUnits() {
    HideHighlights();
    GameManager* gm = GameManager::Instance();
    if (!gm || !AllSquaresOverCells()) return;
    const std::optional<Piece> piece = PieceOf(pentominoUnitList);
    if (!piece) return;
    std::vector<CellIndex> cells;
    for (const Ref<PentominoUnit>& ref : pentominoUnitList) {
        const GridUnit* cell = ref->gridUnitUnderThisPentominoUnit.get();
        cells.push_back({cell->Row(), cell->Column()});
    }
    // Exactly what the clear check would take after this drop: the board as it would be, asked
    // the same question.
    Board& after = previewBoard_;
    // A copy, so landing the squares below leaves the real board as it is.
    after = gm->GetBoard();
    if (!after.Accepts(*piece, cells)) return;
    // Square i lands on cell i. The whole piece lands before Clears is asked, since a clear may
    // need several of its squares together.
    for (size_t i = 0; i < cells.size(); ++i) after.Land(cells[i], (*piece)[i].square);
    const std::vector<CellIndex> marked =
        after.Clears(gm->CurrGameMode(), cells, gm->Tuning().numberOfpolyominoUnitStandNextToEachOthers);
    for (const CellIndex& c : marked) {
        GridUnit* cell = gm->GetGridUnit(c.row, c.col);
        if (!cell) continue;
        finalListToHighLight.emplace_back(cell);
        if (cell->PentominoUnitHint) cell->PentominoUnitHint->ShowHighlightOnGrid();
    }
}

// ---- rotate marker -------------------------------------------------------------------------

void PentominoHolder::ShowRotateMarker() {
    // The marker is fetched on the first showing and kept until OnDestroy; later calls only switch
    // it on and do not move it. If none can be had, the next event tries again.
    if (!rotateSprite) {
        ObjectPoolingManager* pool = ObjectPoolingManager::Instance();
        Object* marker = pool ? pool->Get(ObjectPoolType::RORATE_HOLDER_PREFAB) : nullptr;
        if (!marker) return;
        marker->SetPosition(GetObject()->Position() + Vec3{0, 0, SupplyLook::rotateMarkerZ});
        rotateSprite = marker;
    }
    rotateSprite->SetActive(true);
}

// The marker is hidden but not given back, so ShowRotateMarker can reuse it.
void PentominoHolder::HideRotateMarker() {
    if (rotateSprite) rotateSprite->SetActive(false);
}

}  // namespace tessera
