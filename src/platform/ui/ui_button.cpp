/*
 * Turns pointer events into a press state, a scale animation and click notifications. The handlers
 * keep down_ and inside_; CurrentState combines them with interactability, and RefreshLook writes
 * the resulting tint and sprite to the target graphic. The press animation changes only the visual
 * scale, and pressGeneration_ makes older tweens harmless.
 */
#include "platform/ui/ui_button.h"

#include "platform/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_image.h"

namespace tessera {

bool UIButton::IsInteractable() const {
    if (!interactable || !IsActiveAndEnabled()) return false;
    auto* rt = static_cast<RectTransform*>(GetObject()->LayoutNode());
    return !rt || rt->InteractableInTree();
}

UIButton::State UIButton::CurrentState() const {
    if (!IsInteractable()) return State::Disabled;
    // Sliding off a held button shows Normal while down_ stays set, so sliding back shows Pressed
    // again.
    return down_ && inside_ ? State::Pressed : State::Normal;
}

UIGraphic* UIButton::TargetGraphic() const {
    if (UIGraphic* g = targetGraphic.get()) return g;
    return FindUIImage(GetObject());
}

void UIButton::RefreshLook() {
    UIGraphic* g = TargetGraphic();
    if (!g) return;
    State s = CurrentState();
    const std::string& sprite = s == State::Disabled ? disabledSprite : s == State::Pressed ? pressedSprite : normalSprite;
    g->stateTint = s == State::Disabled ? disabledTint : s == State::Pressed ? pressedTint : normalTint;
    g->stateReplacesColor = s == State::Disabled && disabledIgnoresColor;
    // A state without a sprite name leaves the image's current sprite in place.
    if (!sprite.empty()) {
        if (UIImage* image = g->AsImage(); image && image->sprite != sprite) image->sprite = sprite;
    }
}

void UIButton::OnDisable() {
    down_ = inside_ = false;
    // Outdates a running tween, whose next step would otherwise overwrite the scale reset below.
    ++pressGeneration_;
    if (auto* rt = static_cast<RectTransform*>(GetObject()->LayoutNode())) rt->SetVisualScale(1);
}

void UIButton::AnimatePress(bool down) {
    RectTransform* rt = rectTransform();
    if (!rt || pressScale == 1) return;
    // Starting from the current scale avoids a jump when a press is reversed midway.
    float from = rt->visualScale, to = down ? pressScale : 1.0f;
    int generation = ++pressGeneration_;
    Ref<RectTransform> target(rt);
    Ref<UIButton> self(this);
    // A newer press or release supersedes this one; the tween dies with the object.
    Tweens::Value(from, to, down ? pressDuration : releaseDuration,
                  [target, self, generation](float v) {
                      if (target && self && self->pressGeneration_ == generation) target->SetVisualScale(v);
                  },
                  GetObject())
        .SetEase(down ? Ease::OutQuad : Ease::OutBack)
        .SetUnscaled(true);
}

void UIButton::OnPointerDown(const PointerEventData&) {
    if (!IsInteractable()) return;
    down_ = inside_ = true;
    AnimatePress(true);
}

void UIButton::OnPointerUp(const PointerEventData&) {
    if (!down_) return;
    bool wasShown = inside_;
    down_ = false;
    // If the pointer had already left, OnPointerExit has started the release animation, so it is
    // not started twice.
    if (wasShown) AnimatePress(false);
}

void UIButton::OnPointerClick(const PointerEventData&) {
    // Checked again because the button may have been disabled since the press.
    if (!IsInteractable()) return;
    onClick.Raise();
    AnyClicked.Raise(this);
}

void UIButton::OnPointerEnter(const PointerEventData&) {
    inside_ = true;
    if (down_) AnimatePress(true);
}

void UIButton::OnPointerExit(const PointerEventData&) {
    inside_ = false;
    if (down_) AnimatePress(false);
}

}  // namespace tessera
