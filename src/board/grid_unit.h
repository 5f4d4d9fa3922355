#pragma once
// GridUnit: one cell of the board, a view of one cell of the game's board model. It knows its
// index, the square object showing the model's square there, and its three overlays. What the
// cell holds (its square, the colour recorded on it) is the model's: the cell reads it from
// there and changes it only through the operations below, which change the model first.
#include <string>

#include "config/board_enums.h"
#include "board/board.h"
#include "board/grid_overlays.h"
#include "platform/event.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"

namespace tessera {

class PentominoUnit;

class GridUnit : public Component {
public:
    // Tag of the cell objects; every cell writes its own tag here when it is created, and the
    // drag code compares hit objects against it.
    inline static std::string gridUnitTag;
    // Raised by a cell each time a square has settled on it.
    inline static Event<GridUnit*> aPentominoHasSetInPlace;

    // (row, column), integral; (-1, -1) until the grid assigns it.
    Vec2 gridUnitIndex{-1, -1};

    Ref<::tessera::PentominoUnitShadow> PentominoUnitShadow;
    Ref<::tessera::PentominoUnitHint> PentominoUnitHint;
    Ref<::tessera::PentominoUnitTutHint> PentominoUnitTutHint;

    int32_t Row() const { return static_cast<int32_t>(gridUnitIndex.x); }
    int32_t Column() const { return static_cast<int32_t>(gridUnitIndex.y); }
    CellIndex Index() const { return {Row(), Column()}; }

    // The square object showing the model's square on this cell; null when it shows none (also
    // once that object is gone).
    PentominoUnit* Occupant() const { return occupant_.get(); }
    bool HasUnit() const { return static_cast<bool>(occupant_); }
    // Colour of the last square that landed here, also of a power-up square that merged into the
    // occupant; kept when the square leaves (the model's mark of this cell; the default off a
    // game).
    pentominoColor RecordedColour() const;
    // Records a colour on the cell: the model's mark.
    void RecordColour(pentominoColor colour);
    // The square `unit` leaves this cell: the model frees the cell, then the cell shows none.
    // Nothing when `unit` is not the square shown here.
    void TakeOff(const PentominoUnit* unit);
    // Shows a cell of a new board, whose model has just been reset: no square, no overlay. The
    // cells stay from one game to the next when the board keeps its size.
    void ResetView();

    // A square settled on `target` (every cell hears every snap; only the target acts). The
    // model holds what arrived already (a drop is on it from the moment it is taken, a stored
    // square from just before it settles); the cell shows it: the square becomes the occupant,
    // or, when the model armed the square already here with the arriving power-up, the occupant
    // shows the power-up and the arriving square goes back to the pool. A square the model does
    // not hold here is not shown and goes back to the pool. Either way the cell then raises
    // aPentominoHasSetInPlace once, so a drop's landing count stays whole.
    void OnPentominoSnapToGrid(PentominoUnit* unit, GridUnit* target);

    void Awake() override;
    void OnDestroy() override;

private:
    Ref<PentominoUnit> occupant_;
    Subscription snapSubscription_;
};

}  // namespace tessera
