#pragma once
// PowerUpUnlockedDialog: tells the player that a power-up has just been unlocked for good, with
// its picture and an OK button ("UnlockedOkButton") that closes it. The power-up's button opens
// it (GameDialogs::ShowPowerUpUnlocked) and sets OnCloseCallBack.
#include <string>

#include "platform/object.h"
#include "platform/ref.h"
#include "shell/base_dialog.h"

namespace tessera {

class UIImage;

class PowerUpUnlockedDialog : public BaseDialog {
public:
    // The picture of the power-up (found by the template under the name "PowerUpImage").
    Ref<UIImage> powerUpImage;

    // Shows the power-up's sprite; nothing when the dialog has no picture or the name is empty.
    void Set(const std::string& sprite);

    void Awake() override;
};

// The dialog's object tree, root "PowerUpUnlockedDialog".
Object* PowerUpUnlockedDialogTemplate(Object* parent);

}  // namespace tessera
