#include "board/grid_unit.h"

#include "board/board_host.h"
#include "board/pentomino_unit.h"
#include "platform/log.h"

namespace tessera {

void GridUnit::Awake() {
    Object* self = GetObject();
    PentominoUnitShadow = self->GetComponentInChildren<::tessera::PentominoUnitShadow>(true);
    PentominoUnitHint = self->GetComponentInChildren<::tessera::PentominoUnitHint>(true);
    PentominoUnitTutHint = self->GetComponentInChildren<::tessera::PentominoUnitTutHint>(true);
    gridUnitTag = self->Tag();
    snapSubscription_ = PentominoUnit::PentominoUnitSnapedToGrid.Subscribe(
        [this](PentominoUnit* unit, GridUnit* target) { OnPentominoSnapToGrid(unit, target); });
}

void GridUnit::OnDestroy() { snapSubscription_.Unsubscribe(); }

void GridUnit::RecordColour(pentominoColor colour) {
    pentominoUnitColor = colour;
    if (BoardHost* host = BoardHost::Current()) host->BoardSetMark({Row(), Column()}, colour);
}

// The square catches up with the board model: a drop's squares are on the model from the moment
// the drop was taken, a stored square from just before it settles.
void GridUnit::OnPentominoSnapToGrid(PentominoUnit* unit, GridUnit* target) {
    if (target != this || !unit) return;
    pentominoUnitColor = unit->PentominoUnitColor;
    PentominoUnit* occupant = pentominoUnitAtThisPosition.get();
    if (occupant && occupant != unit && unit->GetPowerUp()) {
        // A power-up dropped on a taken cell takes no cell of its own: it arms the square here.
        occupant->SetPowerUp(unit->GetPowerUp());
        if (BoardHost* host = BoardHost::Current()) {
            host->PentoUnitReturnToPool(unit);
        } else {
            TLOG_ERROR("GridUnit: no game to take back the power-up square");
            unit->GetObject()->SetActive(false);
        }
    } else {
        pentominoUnitAtThisPosition = unit;
    }
    aPentominoHasSetInPlace.Raise(this);
}

}  // namespace tessera
