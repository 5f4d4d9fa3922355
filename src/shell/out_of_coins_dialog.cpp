#include "shell/out_of_coins_dialog.h"

#include "platform/ui/ui.h"
#include "shell/dialog_look.h"
#include "shell/shell_texts.h"

namespace tessera {

Object* OutOfCoinsDialogTemplate(Object* parent) {
    DialogFrame f = BuildDialogFrame(parent, "OutOfCoinsDialog", ShellTexts::kOutOfCoinsTitle, {860, 820});
    auto* dialog = f.root->AddComponent<OutOfCoinsDialog>();
    Ref<OutOfCoinsDialog> ref = dialog;

    UIImage* coin = CreateUIImage(f.panel->GetObject(), "CoinIcon", "icon_coin");
    coin->rectTransform()->Place(UIAnchor::Top, {0, -230}, {170, 170});
    coin->raycastTarget = false;
    AddDialogText(f, "Message", ShellTexts::kOutOfCoinsBody, -420, 170);

    UIButton* ok = AddDialogButton(f, "OutOfCoinsOkButton", ShellTexts::kOutOfCoinsOk, DialogLook::PrimaryButton(), 60);
    ok->AddListener([ref] { if (ref) ref->OnClose(); });
    UIButton* close = AddDialogCloseButton(f, "OutOfCoinsCloseButton");
    close->AddListener([ref] { if (ref) ref->OnClose(); });
    return f.root;
}

}  // namespace tessera
