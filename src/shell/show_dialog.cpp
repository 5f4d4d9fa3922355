/*
 * Passes dialogToShow to the DialogManager, or does nothing without one.
 */
#include "shell/show_dialog.h"

#include "shell/dialog_manager.h"

namespace tessera {

void ShowDialog::PushDialog() {
    if (DialogManager* dm = DialogManager::Instance()) dm->PushDialog(dialogToShow);
}

}  // namespace tessera
