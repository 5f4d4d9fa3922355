/*
 * Ties one cell's view to the same cell of the board model. Each cell listens to the shared snap
 * event, acts when it is the target, and lets the model decide whether the arriving square is
 * shown, merged into the occupant or returned to the pool. Changes to the square or mark go
 * through the installed host, while occupant_ records just which object is drawn.
 */
#include "board/grid_unit.h"

#include "board/board_host.h"
#include "board/pentomino_unit.h"
#include "platform/log.h"

namespace tessera {
namespace {

// With no host there is no pool to reach, so the square is at least deactivated and does not stay
// drawn on the board.
void BackToThePool(PentominoUnit* unit) {
    if (BoardHost* host = BoardHost::Current()) {
        host->PentoUnitReturnToPool(unit);
    } else {
        TLOG_ERROR("GridUnit: no game to take back the square");
        unit->GetObject()->SetActive(false);
    }
}

}  // namespace

void GridUnit::Awake() {
    Object* self = GetObject();
    PentominoUnitShadow = self->GetComponentInChildren<::tessera::PentominoUnitShadow>(true);
    PentominoUnitHint = self->GetComponentInChildren<::tessera::PentominoUnitHint>(true);
    PentominoUnitTutHint = self->GetComponentInChildren<::tessera::PentominoUnitTutHint>(true);
    gridUnitTag = self->Tag();
    // The handler captures this, so OnDestroy has to unsubscribe before the cell is gone.
    snapSubscription_ = PentominoUnit::PentominoUnitSnapedToGrid.Subscribe(
        [this](PentominoUnit* unit, GridUnit* target) { OnPentominoSnapToGrid(unit, target); });
}

void GridUnit::OnDestroy() { snapSubscription_.Unsubscribe(); }

pentominoColor GridUnit::RecordedColour() const {
    const BoardHost* host = BoardHost::Current();
    return host ? host->BoardModel().At(Index()).mark : pentominoColor{};
}

void GridUnit::RecordColour(pentominoColor colour) {
    if (BoardHost* host = BoardHost::Current()) host->BoardSetMark(Index(), colour);
}

void GridUnit::TakeOff(const PentominoUnit* unit) {
    // A square that is no longer the one shown here must not free the cell under its successor.
    if (!unit || occupant_.get() != unit) return;
    if (BoardHost* host = BoardHost::Current()) host->BoardSetSquare(Index(), std::nullopt);
    occupant_.reset();
}

// Leaves the model alone: going through TakeOff would clear squares from the board that has just
// been set up.
void GridUnit::ResetView() {
    occupant_.reset();
    if (PentominoUnitShadow) PentominoUnitShadow->ResetShadow();
    if (PentominoUnitHint) PentominoUnitHint->ResetHighlight();
    if (PentominoUnitTutHint) PentominoUnitTutHint->HideHint();
}

void GridUnit::OnPentominoSnapToGrid(PentominoUnit* unit, GridUnit* target) {
    if (target != this || !unit) return;
    const BoardHost* host = BoardHost::Current();
    const Square* held = host ? host->BoardModel().SquareAt(Index()) : nullptr;
    PentominoUnit* occupant = occupant_.get();
    if (!held) {
        // Nothing took this square onto the board: what is drawn must be what the board holds.
        TLOG_ERROR("GridUnit: a square settled on (" << Row() << ", " << Column()
                                                     << "), where the board holds none; it goes back to the pool");
        BackToThePool(unit);
    } else if (occupant && occupant != unit && unit->GetPowerUp()) {
        // A power-up dropped on a taken cell takes no cell of its own: the board armed the
        // square here with it.
        occupant->ShowSquare(*held, unit->GetPowerUp());
        // The arriving object is returned only after its power-up has been passed to the occupant.
        BackToThePool(unit);
    } else {
        occupant_ = unit;
    }
    // Raised on all three paths above, even for a refused square; a snap meant for another cell
    // returned earlier and raises nothing.
    aPentominoHasSetInPlace.Raise(this);
}

}  // namespace tessera
