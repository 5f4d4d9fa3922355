/*
 * Edits a single string of UTF-8 text from the frame's keyboard input and draws the caret over its
 * label. Gaining selection sets the focus flag that both the per-frame editing and the caret
 * drawing depend on, and losing it ends the edit. The caret is counted in code points, not bytes,
 * and is converted to a byte offset wherever the string is cut, changed or measured. The labels
 * only mirror the text, so every change to it must be followed by a sync.
 */
#include "platform/ui/ui_input_field.h"

#include <algorithm>
#include <cmath>

#include "platform/input.h"
#include "platform/input_events.h"
#include "platform/platform_context.h"
#include "platform/time.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_label.h"

namespace tessera {

// Counts every byte that is not a continuation byte (10xxxxxx), so "é" with its two bytes counts
// as one.
size_t Utf8Length(std::string_view s) {
    size_t n = 0;
    for (unsigned char ch : s) n += (ch & 0xC0) != 0x80;
    return n;
}

// Returns the byte position where code point number index starts. In "éa" index 1 gives 2, and an
// index at or past the end gives the size, so a caret after the last character is valid.
size_t Utf8Offset(std::string_view s, size_t index) {
    size_t count = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (count == index) return i;
            ++count;
        }
    }
    return s.size();
}

namespace {
// Length in bytes of the UTF-8 sequence that starts with `lead` (1 for a stray byte).
size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

std::string CutToLimit(std::string text, int limit) {
    // Cuts at a code point boundary, so no sequence is split. A limit of zero or less means no
    // limit.
    if (limit > 0 && Utf8Length(text) > static_cast<size_t>(limit)) text.resize(Utf8Offset(text, static_cast<size_t>(limit)));
    return text;
}
}  // namespace

void UIInputField::SetText(std::string text, bool notify) {
    text = CutToLimit(std::move(text), characterLimit);
    bool changed = text != text_;
    // Text and caret are updated before the event, so a listener that reads the field sees the new
    // state.
    text_ = std::move(text);
    caret_ = static_cast<int>(Utf8Length(text_));
    SyncLabels();
    if (changed && notify) onValueChanged.Raise(text_);
}

void UIInputField::SyncLabels() {
    if (UILabel* label = textLabel.get()) label->text = text_;
    if (UILabel* hint = placeholder.get()) hint->SetEnabled(text_.empty());
}

void UIInputField::Focus() {
    if (!IsActiveAndEnabled()) return;
    EventSystem::SetSelected(this);
}

void UIInputField::Blur() {
    // Deselecting comes before the flag is cleared, because OnDeselect returns early on an
    // unfocused field and would then skip onEndEdit and leave text input active.
    if (EventSystem::Selected() == this) EventSystem::SetSelected(nullptr);
    focused_ = false;
}

void UIInputField::OnSelect() {
    focused_ = true;
    caret_ = static_cast<int>(Utf8Length(text_));
    blinkStart_ = Time::realtimeSinceStartup();
    if (PlatformContext::input) PlatformContext::input->SetTextInputActive(true);
}

void UIInputField::OnDeselect() {
    if (!focused_) return;
    focused_ = false;
    if (PlatformContext::input) PlatformContext::input->SetTextInputActive(false);
    onEndEdit.Raise(text_);
}

void UIInputField::OnPointerClick(const PointerEventData&) {
    if (!interactable) return;
    RectTransform* rt = GetObject()->GetComponent<RectTransform>();
    // The field's own flag is not enough: a canvas group above may have locked the subtree.
    if (rt && !rt->InteractableInTree()) return;
    Focus();
}

void UIInputField::Update() {
    if (!focused_) return;
    int length = static_cast<int>(Utf8Length(text_));
    caret_ = std::clamp(caret_, 0, length);
    bool edited = false, moved = false;
    if (Input::LeftPressed() && caret_ > 0) {
        --caret_;
        moved = true;
    }
    if (Input::RightPressed() && caret_ < length) {
        ++caret_;
        moved = true;
    }
    if (Input::BackspacePressed() && caret_ > 0) {
        // Removes the whole code point before the caret. In "aé" with the caret at 2 the range is
        // bytes 1 to 3, so both bytes of "é" go.
        size_t from = Utf8Offset(text_, static_cast<size_t>(caret_ - 1));
        size_t to = Utf8Offset(text_, static_cast<size_t>(caret_));
        text_.erase(from, to - from);
        --caret_;
        --length;
        edited = true;
    }
    const std::string& typed = Input::TypedText();
    for (size_t i = 0; i < typed.size();) {
        // Limited to the bytes that remain, in case the typed text ends inside a sequence.
        size_t n = std::min(SequenceLength(static_cast<unsigned char>(typed[i])), typed.size() - i);
        unsigned char lead = static_cast<unsigned char>(typed[i]);
        // Control characters such as tab, newline and delete are skipped, as Backspace and Enter
        // are handled through their own key checks.
        bool control = n == 1 && (lead < 0x20 || lead == 0x7F);
        bool stray = (lead & 0xC0) == 0x80;
        if (!control && !stray) {
            // At the limit the rest of this frame's typed text is dropped.
            if (characterLimit > 0 && length >= characterLimit) break;
            text_.insert(Utf8Offset(text_, static_cast<size_t>(caret_)), typed, i, n);
            ++caret_;
            ++length;
            edited = true;
        }
        i += n;
    }
    // Restarting the blink keeps the caret visible while the user types or moves it.
    if (edited || moved) blinkStart_ = Time::realtimeSinceStartup();
    if (edited) {
        SyncLabels();
        onValueChanged.Raise(text_);
    }
    // Checked last, so text typed in the same frame is part of what is submitted. onSubmit is
    // raised before Blur leads to onEndEdit.
    if (Input::EnterPressed()) {
        onSubmit.Raise(text_);
        Blur();
    }
}

void UIInputField::OnDrawUIAfterChildren(const UIDrawContext& ctx, const RectTransform&) {
    if (!focused_ || !ctx.renderer) return;
    if (caretBlinkRate > 0) {
        double t = Time::realtimeSinceStartup() - blinkStart_;
        // The caret shows for one caretBlinkRate and hides for the next: at 0.5 it is visible from
        // 0 to 0.5 s and hidden until 1 s.
        if (std::fmod(t, 2.0 * caretBlinkRate) >= caretBlinkRate) return;
    }
    UILabel* label = textLabel.get();
    if (!label) return;
    RectTransform* lrt = label->GetObject()->GetComponent<RectTransform>();
    if (!lrt || !lrt->IsLaidOut() || !label->GetObject()->ActiveInHierarchy()) return;
    Vec2 ps = lrt->PixelScale();
    float px = label->fontSize * ps.y;
    if (px < 1) return;
    std::string_view all(text_);
    std::string_view prefix = all.substr(0, Utf8Offset(all, static_cast<size_t>(caret_)));
    float prefixWidth = prefix.empty() ? 0 : ctx.renderer->MeasureText(prefix, px, label->bold).x;
    // The full width is needed to find where aligned text starts. Centred on x = 300, text 200
    // wide starts at 200, and a prefix of 80 puts the caret at 280.
    float fullWidth = prefix.size() == all.size() ? prefixWidth : ctx.renderer->MeasureText(all, px, label->bold).x;
    Vec2 anchor = label->AnchorOnScreen(*lrt);
    float start = label->alignH == TextAlignH::Left     ? anchor.x
                  : label->alignH == TextAlignH::Center ? anchor.x - fullWidth * 0.5f
                                                        : anchor.x - fullWidth;
    float lineHeight = px * 1.15f;
    float y = label->alignV == TextAlignV::Middle ? anchor.y
              : label->alignV == TextAlignV::Top  ? anchor.y + lineHeight * 0.5f
                                                  : anchor.y - lineHeight * 0.5f;
    SpriteDraw d;
    d.texture = 0;
    d.x = start + prefixWidth;
    d.y = y;
    // At least two pixels wide, so the caret stays visible on small screens.
    d.w = std::max(2.0f, caretWidth * ps.x);
    d.h = lineHeight;
    d.tint = caretColor;
    d.tint.a *= ctx.alpha;
    d.useClip = ctx.useClip;
    d.clip = ctx.clip;
    ctx.renderer->DrawSprite(d);
}

}  // namespace tessera
