#pragma once
// OutOfMovesDialog: the short notice of the out-of-moves phase (DIALOGS::PRE_OUT_OF_MOVES). The
// game pushes it when no piece fits any more and takes it down two seconds later
// (GameDialogs::ShowOutOfMoves / HideOutOfMoves); it has no controls of its own.
// Its message says what happened: no piece fits, or (MatchLine, with free rotations left) the
// time to turn one ran out.
#include "platform/object.h"
#include "shell/base_dialog.h"

namespace tessera {

class OutOfMovesDialog : public BaseDialog {
public:
    static constexpr const char* kNothingFitsKey = "outOfMovesBody";
    static constexpr const char* kTurnRanOutKey = "outOfMovesTurnBody";

    void OnEnable() override;
};

// In MatchLine, nothing fits as it lies but a turned piece would, and a free rotation is left:
// what the out-of-moves notice asks the player to do during the countdown.
bool OnlyAFreeTurnWouldFit();

// The dialog's object tree: root "OutOfMovesDialog".
Object* OutOfMovesDialogTemplate(Object* parent);

}  // namespace tessera
