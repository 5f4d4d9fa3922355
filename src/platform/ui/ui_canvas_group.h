#pragma once
// Fades and locks a UI subtree at once (dialogs, screens in transition).
//
//   alpha           multiplies the colours of everything below (0 hides it, but it still catches
//                   the pointer while blocksRaycasts is on, as a modal layer should)
//   interactable    off: buttons, toggles, tabs and fields below ignore the pointer (presses
//                   are still taken by the UI, so they do not fall through to the world)
//   blocksRaycasts  off: the subtree is invisible to the pointer; presses go to whatever is
//                   under it (UI or world)
#include "platform/ui/ui_behaviour.h"

namespace tessera {

class UICanvasGroup final : public UIBehaviour {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;

    bool IsGroup() const override { return true; }
    void ApplyGroup(float& a, bool& inter, bool& blocks) const override {
        a *= Clamp01(alpha);
        inter = inter && interactable;
        blocks = blocks && blocksRaycasts;
    }
};

}  // namespace tessera
