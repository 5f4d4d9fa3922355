/*
 * Subscribes to the platform's alerts for the component's lifetime and builds a fresh card for
 * each one, keeping a reference to its root so that the next alert can remove it.
 */
#include "shell/alert_notice.h"

#include "config/ui_localization.h"
#include "platform/services/native_alerts.h"
#include "platform/ui/ui.h"
#include "shell/dialog_look.h"

namespace tessera {

void AlertNotice::Awake() {
    sub_ = LocalNativeAlerts::OnAlert.Subscribe([this](const NativeAlert& alert) {
        if (Object* old = current_.get()) Object::Destroy(old);
        Object* root = CreateUIObject("AlertNotice", GetObject());
        CreateUIBackdrop(root, 0.5f);
        UIImage* card = CreateUIPanel(root, "Card", "panel");
        card->rectTransform()->Place(UIAnchor::Center, {0, 0}, {860, 760});
        Object* c = card->GetObject();
        UILabel* title = CreateUILabel(c, "Title", alert.title, 70, DialogLook::BodyColor());
        title->bold = true;
        title->rectTransform()->Place(UIAnchor::Top, {0, -50}, {780, 90});
        UILabel* message = CreateUILabel(c, "Message", alert.message, 48, DialogLook::MutedColor());
        message->wrap = true;
        message->rectTransform()->Place(UIAnchor::Top, {0, -150}, {760, 400});
        UIButton* ok = LocalizeButton(CreateUIButton(c, "AlertOkButton", ""), "ok");
        StyleButton(ok, DialogLook::SecondaryButton(), 56);
        ok->rectTransform()->Place(UIAnchor::Bottom, {0, 50}, {360, 140});
        // The listener holds a Ref and tests it at the tap, because a later alert may already have
        // destroyed this card.
        Ref<Object> ref = root;
        ok->AddListener([ref] {
            if (ref) Object::Destroy(ref.get());
        });
        // Only the card is animated; the backdrop hangs on the root and is left out.
        PlayUIOpenAnimation(c);
        current_ = root;
    });
}

// The subscribed lambda captures this, so it must not outlive the component.
void AlertNotice::OnDestroy() { sub_.Unsubscribe(); }

}  // namespace tessera
