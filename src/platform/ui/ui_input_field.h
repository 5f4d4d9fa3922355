#pragma once
// A one-line text field.
//
// A click focuses it (and asks the host for text input, which shows an on-screen keyboard where
// there is one); a press anywhere else, Enter, or disabling it ends the editing. While focused
// it takes the frame's typed text (Input::TypedText) at the caret, Backspace deletes the
// character before the caret, Left and Right move it. Lengths count characters (UTF-8 code
// points), not bytes; control characters are dropped. The caret blinks in real time.
//
//   onValueChanged(text)  after every edit
//   onSubmit(text)        Enter
//   onEndEdit(text)       once when the editing ends, for whatever reason
//
// textLabel shows the text, placeholder (shown while the text is empty) the hint; both are
// children, clipped to the field.
#include <string>

#include "platform/event.h"
#include "platform/ui/ui_events.h"

namespace tessera {

class UILabel;

class UIInputField : public UIBehaviour, public IPointerClickHandler, public ISelectHandler {
public:
    Ref<UILabel> textLabel;
    Ref<UILabel> placeholder;
    int characterLimit = 0;  // 0: no limit
    bool interactable = true;
    Color caretColor{0.15f, 0.18f, 0.3f, 1};
    float caretWidth = 4;         // reference units
    float caretBlinkRate = 0.53f; // seconds on, then off; 0: always on

    Event<const std::string&> onValueChanged;
    Event<const std::string&> onSubmit;
    Event<const std::string&> onEndEdit;

    const std::string& Text() const { return text_; }
    // Cut to the character limit. With notify, onValueChanged runs when it changed.
    void SetText(std::string text, bool notify = false);
    bool IsFocused() const { return focused_; }
    void Focus();
    void Blur();
    int CaretPosition() const { return caret_; }

    bool ClipsChildren() const override { return true; }
    void Start() override { SyncLabels(); }
    void Update() override;
    void OnDisable() override { Blur(); }
    void OnDrawUIAfterChildren(const UIDrawContext& ctx, const RectTransform& rt) override;
    void OnPointerClick(const PointerEventData& e) override;
    void OnSelect() override;
    void OnDeselect() override;

    void SyncLabels();

private:
    std::string text_;
    int caret_ = 0;  // in characters
    bool focused_ = false;
    double blinkStart_ = 0;
};

// UTF-8 helpers (shared with code that counts characters).
size_t Utf8Length(std::string_view s);
// Byte offset of character `index` (the end for an index past it).
size_t Utf8Offset(std::string_view s, size_t index);

}  // namespace tessera
