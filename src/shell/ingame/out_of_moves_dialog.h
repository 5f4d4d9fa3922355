#pragma once
// OutOfMovesDialog: the short notice of the out-of-moves phase (DIALOGS::PRE_OUT_OF_MOVES). The
// game pushes it when no piece fits any more and takes it down two seconds later
// (GameHooks::pushOutOfMovesDialog / popOutOfMovesDialog); it has no controls of its own.
#include "platform/object.h"
#include "shell/base_dialog.h"

namespace tessera {

class OutOfMovesDialog : public BaseDialog {};

// The dialog's object tree: root "OutOfMovesDialog".
Object* OutOfMovesDialogTemplate(Object* parent);

}  // namespace tessera
