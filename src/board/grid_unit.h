#pragma once
// GridUnit: one cell of the board, a view of one cell of the game's board model. It knows its
// index, the square object showing the model's square there, the colour last recorded on it, and
// its three overlays.
#include <string>

#include "config/board_enums.h"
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
    // The square resting here; reads as none once that square is gone.
    Ref<PentominoUnit> pentominoUnitAtThisPosition;
    // Colour of the last square that snapped here, also of a power-up square that merged into
    // the occupant; kept when the square leaves. It shows the board model's mark of this cell:
    // change it through RecordColour, which changes the model too.
    pentominoColor pentominoUnitColor{};
    void RecordColour(pentominoColor colour);

    Ref<::tessera::PentominoUnitShadow> PentominoUnitShadow;
    Ref<::tessera::PentominoUnitHint> PentominoUnitHint;
    Ref<::tessera::PentominoUnitTutHint> PentominoUnitTutHint;

    int32_t Row() const { return static_cast<int32_t>(gridUnitIndex.x); }
    int32_t Column() const { return static_cast<int32_t>(gridUnitIndex.y); }
    bool HasUnit() const { return static_cast<bool>(pentominoUnitAtThisPosition); }

    // A square settled on `target` (every cell hears every snap; only the target acts): the
    // square becomes the occupant, or, when the cell is taken and the square carries a power-up,
    // the occupant takes the power-up and the square goes back to the pool. Either way the cell
    // then raises aPentominoHasSetInPlace once.
    void OnPentominoSnapToGrid(PentominoUnit* unit, GridUnit* target);

    void Awake() override;
    void OnDestroy() override;

private:
    Subscription snapSubscription_;
};

}  // namespace tessera
