/*
 * Builds the dialog that presents an unlocked power-up and puts the right picture in it. The
 * template makes the tree with an empty picture and hands it to the component; the caller then
 * names the sprite through Set, and the OK button closes the dialog.
 */
#include "shell/power_up_unlocked_dialog.h"

#include "config/ui_localization.h"
#include "platform/log.h"
#include "platform/tween.h"
#include "platform/ui/ui.h"
#include "shell/dialog_look.h"

namespace tessera {
namespace {

constexpr Vec2 kPanelSize{860, 1080};
constexpr float kPictureCentre = -420;  // from the panel's top
constexpr float kPictureSize = 300;
constexpr float kRaysSize = 460;
constexpr float kRaysTurnSeconds = 12;

}  // namespace

void PowerUpUnlockedDialog::Awake() {
    // The name lookup is for a dialog whose ref has not been set. The template creates the picture
    // before it adds the component, so the lookup can find it.
    if (!powerUpImage) {
        if (Object* o = GetObject()->FindDeep("PowerUpImage")) powerUpImage = o->GetComponent<UIImage>();
    }
}

void PowerUpUnlockedDialog::Set(const std::string& sprite) {
    // An empty name leaves the sprite as it was and is only logged.
    if (!powerUpImage || sprite.empty()) {
        TLOG_INFO("PowerUpUnlockedDialog: no picture to show");
        return;
    }
    powerUpImage->sprite = sprite;
}

Object* PowerUpUnlockedDialogTemplate(Object* parent) {
    DialogFrame frame = LocalizeTitle(BuildDialogFrame(parent, "PowerUpUnlockedDialog", "", kPanelSize), "powerUpUnlockedTitle");
    Object* panel = frame.panel->GetObject();

    // The picture on a slowly turning burst of light.
    UIImage* rays = CreateUIImage(panel, "Rays", "star_burst", Color::FromHex(0xFFD34D, 0.55f));
    // Pivot in the middle: the burst turns about its centre.
    rays->rectTransform()->SetAnchor(UIAnchor::Top, false).SetSize({kRaysSize, kRaysSize});
    rays->rectTransform()->SetAnchoredPosition({0, kPictureCentre});
    rays->raycastTarget = false;
    // One full turn in 12 seconds ends where it began, so the endless loops join without a jump.
    // Unscaled time keeps the burst turning while the game's time is stopped.
    Tweens::Rotate(rays->GetObject(), -360, kRaysTurnSeconds).SetLoops(-1).SetUnscaled(true);
    UIImage* picture = CreateUIImage(panel, "PowerUpImage", "");
    picture->rectTransform()->SetAnchor(UIAnchor::Top, false).SetSize({kPictureSize, kPictureSize});
    // Same centre as the burst, which at 460 against 300 shows 80 beyond the picture on each side.
    picture->rectTransform()->SetAnchoredPosition({0, kPictureCentre});
    picture->preserveAspect = true;
    picture->raycastTarget = false;

    Localize(AddDialogText(frame, "UnlockedText", "", -630, 180), "powerUpUnlockedBody")
        ->color = DialogLook::MutedColor();
    UIButton* ok = LocalizeButton(AddDialogButton(frame, "UnlockedOkButton", "", DialogLook::PrimaryButton(), 70), "ok");

    auto* dialog = frame.root->AddComponent<PowerUpUnlockedDialog>();
    dialog->powerUpImage = picture;
    Ref<PowerUpUnlockedDialog> self = dialog;
    ok->AddListener([self] {
        if (self) self->OnClose();
    });
    return frame.root;
}

}  // namespace tessera
