#pragma once
// DropLanding: the landing count of accepted drops. When a drop is taken its squares go onto the
// controller's board model at once (no other drop may take those cells) and then glide to their
// cells; this counts them as they land. A clear must not take a square that has not arrived, so
// a drop whose squares are all down waits until no square of any drop is in flight; then the
// drops that landed are handed to the controller in landing order, each scored and checked on
// its own. It sits on the controller's object beside the cell search (DragPlacement).
//
// Squares that land while no drop waits for them (placed by a saved game, a tutorial's board or
// the development console) are not counted.
#include <cstdint>
#include <vector>

#include "board/board.h"
#include "game/drops_in_flight.h"
#include "platform/event.h"
#include "platform/object.h"
#include "platform/ref.h"

namespace tessera {

class GameManager;
class GridUnit;

class DropLanding : public Component, public DropsInFlight {
public:
    // The squares of the drop being waited for (the oldest pending one, or the one being
    // checked); 0 when none is.
    int32_t numberOfMinoHaveToSetInPlace = 0;
    // Squares of the latest drop to see one land that have landed so far; back to 0 when a drop
    // is checked.
    int32_t numberOfPentominiUnitHasSetInPlace = 0;
    // The cells of the drop being checked, in landing order, while the controller checks it;
    // empty at any other time.
    std::vector<Ref<GridUnit>> gridUnitHasChanged;

    // An accepted drop: its squares with a cell go onto the board and are waited for.
    void OnPentominoHolderSnapToGrid(Object* holder);
    // A square landed on gridUnit; the last square of its drop completes the drop.
    void OnAPentominoHasSetInPlace(GridUnit* gridUnit);
    // Drops still on their way.
    size_t PendingDrops() const { return pendingDrops_.size(); }
    // Forgets every pending drop (a new game).
    void Clear();

    bool AnyInFlight() const override { return !pendingDrops_.empty(); }
    int32_t SquaresArriving() const override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct PendingDrop {
        std::vector<Ref<GridUnit>> targets;  // the cells its squares were dropped on
        std::vector<Ref<GridUnit>> landed;   // in landing order
        // Free cells its squares are still on their way to: the board holds them there already,
        // but nothing has arrived yet (the empty-board test does not count them).
        std::vector<CellIndex> arriving;
    };
    // Drops whose squares are still on their way to the board, oldest first.
    std::vector<PendingDrop> pendingDrops_;
    // Drops that have landed while another was still in flight, oldest first.
    std::vector<std::vector<Ref<GridUnit>>> landedDrops_;
    Ref<GameManager> game_;
    SubscriptionBag subscriptions_;

    GameManager* Game();
};

}  // namespace tessera
