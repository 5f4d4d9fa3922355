#pragma once
// ShowDialog: a control that opens one dialog (settings, leaderboards, power-up selection).
#include "shell/dialog_ids.h"
#include "platform/object.h"

namespace tessera {

class ShowDialog : public Component {
public:
    ShowDialog() = default;
    explicit ShowDialog(DIALOGS id) : dialogToShow(id) {}

    DIALOGS dialogToShow = DIALOGS::SETTINGS;

    // Pushes dialogToShow (nothing when the dialog has no template).
    void PushDialog();
};

}  // namespace tessera
