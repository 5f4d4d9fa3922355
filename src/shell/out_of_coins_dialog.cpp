#include "shell/out_of_coins_dialog.h"

#include "config/ui_localization.h"
#include "platform/ui/ui.h"
#include "shell/dialog_look.h"

namespace tessera {

Object* OutOfCoinsDialogTemplate(Object* parent) {
    DialogFrame f = LocalizeTitle(BuildDialogFrame(parent, "OutOfCoinsDialog", "", {860, 820}), "outOfCoinsTitle");
    auto* dialog = f.root->AddComponent<OutOfCoinsDialog>();
    Ref<OutOfCoinsDialog> ref = dialog;

    UIImage* coin = CreateUIImage(f.panel->GetObject(), "CoinIcon", "icon_coin");
    coin->rectTransform()->Place(UIAnchor::Top, {0, -230}, {170, 170});
    coin->raycastTarget = false;
    Localize(AddDialogText(f, "Message", "", -420, 170), "outOfCoinsBody");

    UIButton* ok = LocalizeButton(AddDialogButton(f, "OutOfCoinsOkButton", "", DialogLook::PrimaryButton(), 60), "ok");
    ok->AddListener([ref] { if (ref) ref->OnClose(); });
    UIButton* close = AddDialogCloseButton(f, "OutOfCoinsCloseButton");
    close->AddListener([ref] { if (ref) ref->OnClose(); });
    return f.root;
}

}  // namespace tessera
