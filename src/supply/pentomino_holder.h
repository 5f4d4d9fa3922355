#pragma once
// PentominoHolder: one slot's piece in the bar. It builds its piece from a shape, picks the
// piece's colours and turn, tests whether it fits anywhere on the board (greying it when not),
// turns on a tap, follows the finger while dragged (at full scale, movingOffset above it), marks
// on the board what a drop would clear, and on release hands the piece to the placement logic
// (pentominoSnapToGrid, then the holder object goes) or glides back to its slot in 0.33 s.
//
// The holder object (supply/supply_templates.h) carries a BoxCollider2D on the holder layer
// (game/holder_layer.h) that touches are tested against, and the squares as its children until
// they land. The single-square power-up piece is a holder too, with isPowerup set.
#include <cstdint>
#include <optional>
#include <vector>

#include "board/board.h"
#include "board/pentomino_holder_events.h"
#include "game/game_manager.h"
#include "game/holder_view.h"
#include "platform/event.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace tessera {

class GridUnit;
class PentominoUnit;

// A piece chosen by the caller instead of drawn (the development fixture `deal`): a shape index
// of the mode's table, and optionally the turn and one colour for every square.
struct DealtPiece {
    int32_t shape = 0;
    std::optional<int32_t> rotation;
    std::optional<int32_t> color;
};

class PentominoHolder : public Component, public PentominoHolderView {
public:
    // ---- static events (aliases of the board's holder events) --------------------------------
    inline static Event<Object*>& PentominoHolderMoved = PentominoHolderEvents::PentominoHolderMoved;
    inline static Event<Object*>& PentominoHolderDroped = PentominoHolderEvents::PentominoHolderDroped;
    inline static Event<Object*>& pentominoSnapToGrid = PentominoHolderEvents::pentominoSnapToGrid;
    inline static Event<>& pentominoSnapedBack = PentominoHolderEvents::pentominoSnapedBack;
    // A drag started: rotate mode ends and rotate markers go.
    inline static Event<> OnDisableRotatePentoMinos;

    // The holder picked by the current touch; cleared on every release.
    inline static Ref<Object> pentominoObjectBeingDrag;
    // The game controller, cached by every holder when it is created.
    inline static Ref<GameManager> gameMgrInstance;

    // ---- fields --------------------------------------------------------------------------
    std::vector<Ref<PentominoUnit>> pentominoUnitList;
    float dragThreshold = 0.2f;  // the piece moves only while farther than this from its target
    Vec3 defaultPosition{};      // the slot position, taken when the piece is built
    int32_t rotatePosition = 0;  // the piece is turned by rotatePosition x 90 degrees
    bool isRotating = false;
    bool isPowerup = false;      // set by the power-up holder's template
    Ref<Object> rotateSprite;    // the rotate marker, from the pool on first need
    bool Spwaned = false;
    bool beingDrag = false;
    std::vector<Ref<GridUnit>> finalListToHighLight;
    std::vector<Ref<GridUnit>> listGridsHaveBeenChecked;
    float rotateZAngle = 0;      // target angle of the current turn: 0, 90, 180 or -90
    Vec3 targetPosition{};       // current drag target
    Vec3 pressPoint{};           // where the finger went down on this piece

    // Which slot of the bar this holder sits in, and the shape index it was built from (-1 for
    // tutorial and power-up pieces); read by the bar and the state dump.
    int32_t slotIndex = 0;
    int32_t shapeIndex = -1;
    // Set right after creation to build a chosen piece instead of a drawn one.
    std::optional<DealtPiece> dealt;

    bool IsPowerup() const { return isPowerup; }

    // ---- operations ----------------------------------------------------------------------
    // Whether the piece fits somewhere now: Match3 with any turn, MatchLine with its own turn
    // (in a tutorial: exactly when its turn is the tutorial's).
    bool CanPlacePentomino() const;
    // Shows the squares, gives them their final colours, centres the piece on the holder and
    // starts its first fit display (0.3 s).
    void Post_CreatePentoMino();
    // After `delay` seconds: normal sprites when the piece fits, grey squares when it does not.
    void CheckPentominoCanBePlaced(float delay);
    // Upper bound (exclusive) of colour draws: 5 without score-based colours, else
    // numberOfStartColor + 1 + score / colorIncreasementStep, clamped to [numberOfStartColor + 1, 7].
    int32_t GetColorWithUserScore() const;
    // A shape index from the bag (removing it); 0 from an empty bag.
    int32_t Randompolyomino();
    // Match3: n / 2 + 1 distinct random colours, square i taking number min(n / 2, i / 2)
    // (a five-square piece is a a b b c).
    void GenerateColorsForPentoUnits();
    void SetPentominoUnitAtCenter();
    // One quarter turn (counter-clockwise), animated; logs pentomino_rotate, plays TAP_TO_TURN.
    void RotatePentominoHolder();
    void CalculateAndRotateHolder(bool animate);
    // Release: hand the piece over when every square is over an allowed cell, else snap back.
    void CheckAndSnap();
    void SnapBackTpDefaultPosition();
    // Marks the cells a drop here would clear (rows/columns, colour groups, power-up areas).
    void HighLightGridUnits();
    void ClearShadow();

    // Every square has a board cell under it.
    bool AllSquaresOverCells() const;
    // Colours of the squares in order (0 for a missing square).
    std::vector<int32_t> SquareColors() const;
    // The handler of the game's TouchStateChange.
    void OnTouchStateChange(GameManager::TouchState state);

    // ---- PentominoHolderView -----------------------------------------------------------
    const std::vector<Ref<PentominoUnit>>& HolderSquares() const override { return pentominoUnitList; }
    int32_t HolderRotatePosition() const override { return rotatePosition; }

    // ---- lifecycle -----------------------------------------------------------------------
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void BuildPiece();
    void BuildPowerUpPiece();
    void ApplyFitDisplay();
    void HideHighlights();
    void SetDragBoost(bool on);
    bool TurningAllowed() const;
    bool CanStartDrag() const;
    void StartDrag();
    void Drag();
    void ShowRotateMarker();
    void HideRotateMarker();
    Routine FitDisplayRoutine(float delay);
    Routine RotateRoutine();

    SubscriptionBag subscriptions_;
    RoutineHandle fitDisplay_;
    Board previewBoard_;  // the board with this piece dropped, rebuilt each frame of a drag
    bool dragBoost_ = false;
};

}  // namespace tessera
