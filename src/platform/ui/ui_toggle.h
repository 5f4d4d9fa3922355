#pragma once
// An on/off switch. A click flips it; its target graphic (by default the UIImage on the same
// object) shows onSprite or offSprite, and an optional checkmark object is shown while on.
#include <string>

#include "platform/event.h"
#include "platform/ui/ui_events.h"

namespace tessera {

class UIToggle : public UIBehaviour, public IPointerClickHandler {
public:
    bool interactable = true;
    std::string onSprite = "toggle_on";
    std::string offSprite = "toggle_off";
    Ref<UIGraphic> targetGraphic;
    Ref<Object> checkmark;
    Color disabledTint{0.7f, 0.7f, 0.7f, 1};

    Event<bool> onValueChanged;

    bool IsOn() const { return isOn_; }
    // With notify, onValueChanged runs when the value changes.
    void SetIsOn(bool on, bool notify = true);
    bool IsInteractable() const;

    UIToggle() { SetHasLook(); }
    void RefreshLook() override;
    void OnPointerClick(const PointerEventData& e) override;

private:
    bool isOn_ = false;
};

}  // namespace tessera
