#pragma once
// A pressable button: looks for normal, pressed and disabled (sprite and tint of its target
// graphic, by default the UIImage on the same object), a short press scale, and onClick.
//
//   UIButton* play = CreateUIButton(panel, "PlayButton", "Play");   // ui_factory.h
//   play->rectTransform()->Place(UIAnchor::Bottom, {0, 200}, {520, 150});
//   play->AddListener([] { ... });               // lives as long as the button
//   Subscription s = play->onClick.Subscribe(...);  // or hold the subscription yourself
//
// A click is a press and a release on the button (or its children) while it is interactable;
// a press that ends elsewhere, or that turns into a drag of a scroll view, does not click.
#include <functional>
#include <string>

#include "platform/event.h"
#include "platform/ui/ui_events.h"

namespace tessera {

class UIButton : public UIBehaviour,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IPointerEnterHandler,
                 public IPointerExitHandler {
public:
    enum class State { Normal, Pressed, Disabled };

    bool interactable = true;
    // Sprites by state; an empty name leaves the graphic's sprite as it is.
    std::string normalSprite = "button";
    std::string pressedSprite = "button_pressed";
    std::string disabledSprite = "button_disabled";
    // Multiplies the graphic's own colour, by state.
    Color normalTint = Color::White();
    Color pressedTint = Color::White();
    Color disabledTint = Color::White();
    // While disabled the graphic shows disabledTint instead of its own colour (a blue button
    // turns grey rather than dark blue).
    bool disabledIgnoresColor = true;
    // Null: the UIImage on this object.
    Ref<UIGraphic> targetGraphic;
    float pressScale = 0.94f;  // 1 turns the press animation off
    float pressDuration = 0.08f;
    float releaseDuration = 0.14f;

    Event<> onClick;
    // Every click of every button, after its own onClick (a click sound, analytics).
    inline static Event<UIButton*> AnyClicked;

    // Keeps the listener for the button's lifetime. Capture Refs if what it touches may go first.
    void AddListener(std::function<void()> fn) { listeners_ += onClick.Subscribe(std::move(fn)); }
    void RemoveAllListeners() { listeners_.Clear(); }

    // Own flag and the canvas groups above (as of the last layout pass).
    bool IsInteractable() const;
    State CurrentState() const;
    UIGraphic* TargetGraphic() const;

    UIButton() { SetHasLook(); }
    void RefreshLook() override;
    void OnDisable() override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerClick(const PointerEventData& e) override;
    void OnPointerEnter(const PointerEventData& e) override;
    void OnPointerExit(const PointerEventData& e) override;

private:
    void AnimatePress(bool down);

    bool down_ = false;
    bool inside_ = false;
    int pressGeneration_ = 0;
    SubscriptionBag listeners_;
};

}  // namespace tessera
