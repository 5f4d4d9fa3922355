/*
 * Shrinks and fades a panel each time the component is enabled, then runs a callback after the
 * same duration.
 */
#include "shell/dialog_exit_animation.h"

#include "platform/tween.h"
#include "platform/ui/ui.h"

namespace tessera {

void DialogExitAnimation::OnEnable() { StartRoutine(Play()); }

Routine DialogExitAnimation::Play() {
    if (Object* p = panel.get()) {
        Tweens::Scale(p, 0.82f, seconds).SetEase(Ease::InBack);
        if (auto* group = p->GetComponent<UICanvasGroup>()) {
            Ref<UICanvasGroup> ref = group;
            Tweens::Value(1, 0, seconds, [ref](float a) { if (ref) ref->alpha = a; }, p).SetEase(Ease::InQuad);
        }
    }
    co_await Wait(seconds);
    // Called through a copy, since the callback may destroy this component.
    if (auto fn = onDone) fn();
}

}  // namespace tessera
