#include "shell/base_dialog.h"

#include "shell/dialog_manager.h"

namespace tessera {

void BaseDialog::OnClose() {
    // The callback may open the next dialog or leave the screen: take it before the pop, which
    // may be the last thing this component sees.
    std::function<void()> callback = OnCloseCallBack;
    if (DialogManager* dm = DialogManager::Instance()) dm->PopDialog(GetObject());
    if (callback) callback();
}

}  // namespace tessera
