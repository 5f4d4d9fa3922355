/*
 * Keeps an on/off state that clicks flip through SetIsOn; RefreshLook derives the sprite and tint
 * from it.
 */
#include "platform/ui/ui_toggle.h"

#include "platform/ui/canvas.h"
#include "platform/ui/ui_image.h"

namespace tessera {

void UIToggle::SetIsOn(bool on, bool notify) {
    // Done before the early return, so setting the current value again still brings a newly
    // assigned checkmark into line.
    if (Object* mark = checkmark.get()) mark->SetActive(on);
    if (isOn_ == on) return;
    // Stored before the event, so handlers reading IsOn get the new value.
    isOn_ = on;
    if (notify) onValueChanged.Raise(on);
}

bool UIToggle::IsInteractable() const {
    if (!interactable || !IsActiveAndEnabled()) return false;
    auto* rt = static_cast<RectTransform*>(GetObject()->LayoutNode());
    return !rt || rt->InteractableInTree();
}

void UIToggle::RefreshLook() {
    UIGraphic* g = targetGraphic.get();
    if (!g) g = FindUIImage(GetObject());
    if (!g) return;
    g->stateTint = IsInteractable() ? Color::White() : disabledTint;
    const std::string& sprite = isOn_ ? onSprite : offSprite;
    if (UIImage* image = g->AsImage(); image && !sprite.empty() && image->sprite != sprite) image->sprite = sprite;
}

void UIToggle::OnPointerClick(const PointerEventData&) {
    if (IsInteractable()) SetIsOn(!isOn_);
}

}  // namespace tessera
