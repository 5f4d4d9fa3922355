/*
 * Builds a dimmed backdrop and a disc on which a dot circles until the dialog is taken away.
 */
#include "shell/loading_circle_dialog.h"

#include "platform/tween.h"
#include "platform/ui/ui.h"
#include "shell/dialog_look.h"

namespace tessera {

Object* LoadingCircleDialogTemplate(Object* parent) {
    Object* root = CreateUIObject("LoadingCircleDialog", parent);
    root->SetActive(false);  // activated by the push
    CreateUIBackdrop(root, 0.45f);
    root->AddComponent<LoadingCircleDialog>();
    UIImage* disc = CreateUIImage(root, "Disc", "circle", Color::FromHex(0x222B48, 0.92f));
    disc->rectTransform()->Place(UIAnchor::Center, {0, 0}, {220, 220});
    UIImage* ring = CreateUIImage(disc->GetObject(), "Ring", "ring", Color{1, 1, 1, 0.25f});
    ring->rectTransform()->Place(UIAnchor::Center, {0, 0}, {150, 150});
    ring->raycastTarget = false;
    // A bright dot running round the ring; real time, so it keeps turning while the game is
    // paused.
    Object* spinner = CreateUIObject("Spinner", disc->GetObject());
    // The spinner has the size and centre of the ring, so turning it carries the dot at its top
    // edge along the ring; the dot has no motion of its own.
    spinner->GetComponent<RectTransform>()->Place(UIAnchor::Center, {0, 0}, {150, 150});
    UIImage* dot = CreateUIImage(spinner, "Dot", "circle", DialogLook::SecondaryButton());
    dot->rectTransform()->Place(UIAnchor::Top, {0, 4}, {34, 34});
    dot->raycastTarget = false;
    // One turn takes 0.9 seconds. A full circle at constant speed ends where it began, so the
    // endless loop shows no jump.
    Tweens::Rotate(spinner, -360, 0.9f).SetEase(Ease::Linear).SetLoops(-1).SetUnscaled(true);
    PlayUIOpenAnimation(disc->GetObject());
    return root;
}

}  // namespace tessera
