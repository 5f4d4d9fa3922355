/*
 * Shows a notice whose message is chosen again on every enable, and builds the tree it lives in.
 * The template gives the label the plain no-fit text; OnEnable then finds that label by object
 * name and localizes it according to OnlyAFreeTurnWouldFit.
 */
#include "shell/ingame/out_of_moves_dialog.h"

#include "config/ui_localization.h"
#include "game/game_manager.h"
#include "platform/tween.h"
#include "platform/ui/ui.h"
#include "shell/dialog_look.h"
#include "shell/sound/play_sound_effects.h"
#include "supply/rotation_holder.h"

namespace tessera {

bool OnlyAFreeTurnWouldFit() {
    GameManager* gm = GameManager::Instance();
    RotationHolder* rotate = RotationHolder::Instance();
    // A missing manager or holder counts as no, which leads OnEnable to kNothingFitsKey. With no
    // uses left the test ends before the board is asked.
    return gm && rotate && rotate->RotateUsesLeft > 0 && gm->OnlyATurnFits();
}

void OutOfMovesDialog::OnEnable() {
    // The board is as the countdown left it: the game ended without another move.
    Object* message = GetObject()->FindDeep("Message");
    if (UILabel* label = message ? message->GetComponent<UILabel>() : nullptr) {
        Localize(label, OnlyAFreeTurnWouldFit() ? kTurnRanOutKey : kNothingFitsKey);
    }
}

Object* OutOfMovesDialogTemplate(Object* parent) {
    DialogFrame f = LocalizeTitle(BuildDialogFrame(parent, "OutOfMovesDialog", "", {860, 560}), "outOfMovesTitle");
    Object* panel = f.panel->GetObject();

    UIImage* icon = CreateUIImage(panel, "Icon", "icon_timer");
    icon->preserveAspect = true;
    icon->raycastTarget = false;
    icon->rectTransform()->Place(UIAnchor::Center, {0, -40}, {150, 150});
    // A gentle pulse while the notice is up.
    Tweens::Scale(icon->GetObject(), 1.12f, 0.45f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);

    // OnEnable looks this label up by the name "Message"; if the two names differ, the default
    // text set here stays.
    UILabel* text = Localize(AddDialogText(f, "Message", "", -440, 80), "outOfMovesBody");
    text->alignH = TextAlignH::Center;

    f.root->AddComponent<PlaySoundEffects>(SFX::POPUP_OPEN, true);
    f.root->AddComponent<OutOfMovesDialog>();
    return f.root;
}

}  // namespace tessera
