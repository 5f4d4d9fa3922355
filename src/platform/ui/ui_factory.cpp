/*
 * Builds ready-made widgets by putting a RectTransform and the fitting components on a new object,
 * then dressing them with sprites, borders, colours and font sizes from one shared style. Widgets
 * with a default size start centred in their parent, while child parts such as labels are made
 * plain and then stretched with insets. Each builder hands back the component the caller will work
 * with, or the bare object when there is none. Parts that refer to each other are linked once both
 * exist. The opening animation is separate and works on a panel that is already built.
 */
#include "platform/ui/ui_factory.h"

#include "platform/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_canvas_group.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_input_field.h"
#include "platform/ui/ui_label.h"
#include "platform/ui/ui_layout_group.h"
#include "platform/ui/ui_scroll_view.h"
#include "platform/ui/ui_tabs.h"
#include "platform/ui/ui_toggle.h"

namespace tessera {

// The style is created on the first call and shared from then on. Builders read it while they run
// and copy its values into the components, so a later change affects new widgets but not existing
// ones.
UIStyle& UIStyle::Default() {
    static UIStyle style;
    return style;
}

namespace {
// Reuses a RectTransform that is already there, so calling this on any object cannot add a second
// one.
RectTransform* NewRect(Object* o) {
    if (auto* rt = o->GetComponent<RectTransform>()) return rt;
    return o->AddComponent<RectTransform>();
}

Object* Sized(const std::string& name, Object* parent, Vec2 size) {
    Object* o = Object::Create(name, parent);
    NewRect(o)->Place(UIAnchor::Center, {0, 0}, size);
    return o;
}
}  // namespace

// The object is created without a parent, which makes this canvas a root.
Canvas* CreateUICanvas(const std::string& name, int sortOrder) {
    Object* o = Object::Create(name);
    NewRect(o);
    Canvas* canvas = o->AddComponent<Canvas>();
    canvas->sortOrder = sortOrder;
    return canvas;
}

Object* CreateUIObject(const std::string& name, Object* parent) {
    Object* o = Object::Create(name, parent);
    NewRect(o);
    return o;
}

UIImage* CreateUIImage(Object* parent, const std::string& name, const std::string& sprite, Color color) {
    Object* o = Sized(name, parent, {128, 128});
    return o->AddComponent<UIImage>(sprite, color);
}

UIImage* CreateUIPanel(Object* parent, const std::string& name, const std::string& sprite, Color color) {
    const UIStyle& style = UIStyle::Default();
    Object* o = Sized(name, parent, {600, 400});
    auto* image = o->AddComponent<UIImage>(sprite.empty() ? style.panelSprite : sprite, color);
    image->SetNineSlice(style.panelBorder);
    return image;
}

UILabel* CreateUILabel(Object* parent, const std::string& name, const std::string& text, float size, Color color) {
    const UIStyle& style = UIStyle::Default();
    // A size of zero or less selects the style's size. With the default of 44 the label box
    // becomes 44 * 1.4 = 61.6 units high, which leaves room around a single line.
    float fontSize = size > 0 ? size : style.fontSize;
    Object* o = Sized(name, parent, {600, fontSize * 1.4f});
    auto* label = o->AddComponent<UILabel>(text, fontSize);
    label->color = color;
    return label;
}

UIButton* CreateUIButton(Object* parent, const std::string& name, const std::string& text) {
    const UIStyle& style = UIStyle::Default();
    Object* o = Sized(name, parent, {420, 140});
    // The image sits on the same object as the button, because a button without a targetGraphic
    // works on the UIImage beside it. The state sprites are then set from the same style, so the
    // normal look matches the image's first sprite.
    auto* image = o->AddComponent<UIImage>(style.buttonSprite, style.buttonColor);
    image->SetNineSlice(style.buttonBorder);
    auto* button = o->AddComponent<UIButton>();
    button->normalSprite = style.buttonSprite;
    button->pressedSprite = style.buttonPressedSprite;
    button->disabledSprite = style.buttonDisabledSprite;
    Object* labelObject = CreateUIObject("Label", o);
    labelObject->GetComponent<RectTransform>()->Stretch(24, 8, 24, 14);  // the art's lip is at the bottom
    auto* label = labelObject->AddComponent<UILabel>(text, style.buttonFontSize);
    label->bold = true;
    label->color = style.buttonTextColor;
    return button;
}

UIButton* CreateUIIconButton(Object* parent, const std::string& name, const std::string& icon,
                             const std::string& background, Color backgroundColor) {
    Object* o = Sized(name, parent, {140, 140});
    auto* button = o->AddComponent<UIButton>();
    // Empty names keep the button from replacing the image's sprite, so the states show through
    // tint alone. A white graphic drops to 0.8 grey when pressed and to half-transparent-looking
    // 0.5 grey at alpha 0.7 when disabled.
    button->normalSprite = button->pressedSprite = button->disabledSprite = "";
    button->pressedTint = {0.8f, 0.8f, 0.8f, 1};
    button->disabledTint = {0.5f, 0.5f, 0.5f, 0.7f};
    if (background.empty()) {
        // Without a background the icon is the button's own image, so it takes the state tints
        // itself. There is no "Icon" child in this case and backgroundColor has no effect.
        o->AddComponent<UIImage>(icon)->preserveAspect = true;
        return button;
    }
    o->AddComponent<UIImage>(background, backgroundColor);
    Object* iconObject = CreateUIObject("Icon", o);
    iconObject->GetComponent<RectTransform>()->Stretch(26, 26, 26, 26);
    auto* iconImage = iconObject->AddComponent<UIImage>(icon);
    iconImage->preserveAspect = true;
    // The icon lets the pointer through to the background, which is the hit area on the button's
    // own object.
    iconImage->raycastTarget = false;
    return button;
}

UIToggle* CreateUIToggle(Object* parent, const std::string& name, bool isOn) {
    const UIStyle& style = UIStyle::Default();
    Object* o = Sized(name, parent, {160, 80});
    // The first sprite already matches isOn, so image and toggle state agree from the start.
    o->AddComponent<UIImage>(isOn ? style.toggleOnSprite : style.toggleOffSprite);
    auto* toggle = o->AddComponent<UIToggle>();
    toggle->onSprite = style.toggleOnSprite;
    toggle->offSprite = style.toggleOffSprite;
    toggle->SetIsOn(isOn, false);
    return toggle;
}

UIInputField* CreateUIInputField(Object* parent, const std::string& name, const std::string& placeholder) {
    const UIStyle& style = UIStyle::Default();
    Object* o = Sized(name, parent, {800, 120});
    // The scale is in reference units per texture pixel, so the default border of 56 is drawn 28
    // units wide.
    o->AddComponent<UIImage>(style.panelSprite)->SetNineSlice(style.panelBorder, 0.5f);
    auto* field = o->AddComponent<UIInputField>();
    Object* textObject = CreateUIObject("Text", o);
    textObject->GetComponent<RectTransform>()->Stretch(32, 10, 32, 10);
    auto* text = textObject->AddComponent<UILabel>("", style.fontSize);
    text->color = style.fieldTextColor;
    text->SetAlignment(TextAlignH::Left);
    Object* hintObject = CreateUIObject("Placeholder", o);
    hintObject->GetComponent<RectTransform>()->Stretch(32, 10, 32, 10);
    auto* hint = hintObject->AddComponent<UILabel>(placeholder, style.fontSize);
    hint->color = style.placeholderColor;
    hint->SetAlignment(TextAlignH::Left);
    field->textLabel = text;
    field->placeholder = hint;
    // Has to follow both assignments, since SyncLabels skips a label that is null. With the text
    // still empty it leaves the placeholder enabled.
    field->SyncLabels();
    return field;
}

UIScrollView* CreateUIScrollView(Object* parent, const std::string& name) {
    const UIStyle& style = UIStyle::Default();
    Object* o = Sized(name, parent, {900, 600});
    o->AddComponent<UIImage>(style.darkPanelSprite)->SetNineSlice(style.panelBorder, 0.5f);
    auto* scroll = o->AddComponent<UIScrollView>();
    Object* contentObject = CreateUIObject("Content", o);
    auto* content = contentObject->GetComponent<RectTransform>();
    // The anchors span the parent's width but share one y, so the width follows the viewport while
    // the height starts at 0 and is left to the layout group's fitContent.
    content->SetAnchors({0, 1}, {1, 1}).SetPivot({0.5f, 1}).SetSize({0, 0});
    auto* layout = contentObject->AddComponent<UILayoutGroup>();
    layout->SetPadding(16);
    layout->spacing = 12;
    layout->fitContent = true;
    scroll->content = content;
    return scroll;
}

UITabGroup* CreateUITabGroup(Object* parent, const std::string& name) {
    return CreateUIObject(name, parent)->AddComponent<UITabGroup>();
}

UITabButton* CreateUITab(UITabGroup* group, Object* parent, const std::string& name, const std::string& text,
                         Object* page) {
    const UIStyle& style = UIStyle::Default();
    Object* o = Sized(name, parent, {300, 110});
    o->AddComponent<UIImage>(style.tabSprite)->SetNineSlice(style.tabBorder);
    auto* tab = o->AddComponent<UITabButton>();
    // Idle and hover share a sprite, so hovering does not change the tab's art.
    tab->idleSprite = tab->hoverSprite = style.tabSprite;
    tab->activeSprite = style.tabSelectedSprite;
    Object* labelObject = CreateUIObject("Label", o);
    labelObject->GetComponent<RectTransform>()->Stretch(12, 8, 12, 8);
    auto* label = labelObject->AddComponent<UILabel>(text, style.fontSize);
    label->bold = true;
    label->color = style.tabTextColor;
    tab->SetPage(page);
    tab->SetGroup(group);
    return tab;
}

UIImage* CreateUIBackdrop(Object* parent, float alpha, const std::string& name) {
    // Not given a default size like the other images, because it has to cover its whole parent.
    Object* o = CreateUIObject(name, parent);
    // Black in the tint too, so a missing "dim" sprite still dims.
    auto* image = o->AddComponent<UIImage>("dim", Color{0, 0, 0, alpha});
    image->raycastTarget = true;
    return image;
}

void PlayUIOpenAnimation(Object* panel, UICanvasGroup* fade, float duration) {
    if (!panel) return;
    panel->SetLocalScale(0.85f);
    // OutBack runs slightly past full scale before settling. Unscaled time lets the animation play
    // while the game is paused.
    Tweens::Scale(panel, 1.0f, duration).SetEase(Ease::OutBack).SetUnscaled(true);
    if (fade) {
        // Cleared at once, so the panel is not drawn opaque before the tween's first step.
        fade->alpha = 0;
        Ref<UICanvasGroup> group(fade);
        // The fade takes 0.8 of the duration, 0.2 s of the default 0.25 s, so the panel is opaque
        // before the scale settles. The lambda tests its Ref because the group may be destroyed
        // while the tween is running.
        Tweens::Value(0, 1, duration * 0.8f, [group](float v) { if (group) group->alpha = v; }, fade->GetObject())
            .SetEase(Ease::OutQuad)
            .SetUnscaled(true);
    }
}

}  // namespace tessera
