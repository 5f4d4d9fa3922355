#pragma once
// DragPlacement: while a piece is dragged, each of its squares looks for the cell under it, so
// that a release knows where every square goes and the board shows its ghosts. It sits on the
// game controller's object and reads the controller's board.
//
// The search of one square: the first square of the piece that finds a free cell within
// `spacing` becomes the reference; the others take the cells at their offset from it. A square
// over no free cell on the board gets no cell. A power-up square takes the nearest cell, free or
// not. On release the search runs once more and the ghosts go.
#include "platform/event.h"
#include "platform/math.h"
#include "platform/object.h"

namespace tessera {

class GridUnit;
class PentominoHolderView;
class PentominoUnit;

class DragPlacement : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;

    // The squares of a dragged holder look for the cells under them (each frame it moves) ...
    void OnPentominoHolderMoved(Object* holder);
    // ... and once more when it is released, then take their ghosts off the board.
    void OnPentominoHolderDroped(Object* holder);
    // The cell search of one dragged square (above); `view` is its holder's, looked up when not
    // given.
    void CheckIfOnGridUnitByNearestPosition(PentominoUnit* unit, const PentominoHolderView* view = nullptr);
    // Nearest cell within `spacing` of the square (first of equally near ones) into nearestGrid;
    // nearestGrid is left as it was when no cell is that near.
    void FindNearestGrid(PentominoUnit* unit) const;
    // Shows the square's ghost on its cell (during a tutorial only on the tutorial's cells).
    void AddShadowOnGrid(PentominoUnit* unit);

private:
    void ClearSquareCell(PentominoUnit* unit);
    void TakeCell(PentominoUnit* unit, GridUnit* cell, Vec2 dropIndex);

    SubscriptionBag subscriptions_;
};

}  // namespace tessera
