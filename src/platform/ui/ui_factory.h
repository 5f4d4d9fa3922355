#pragma once
// Builders for the common widgets, with the look of UIStyle::Default() (the art of
// assets/Art). Every builder makes an object with a RectTransform under `parent`, centred and
// given a default size; place it afterwards:
//
//   Canvas* canvas = CreateUICanvas("MenuCanvas");
//   UIButton* play = CreateUIButton(canvas->GetObject(), "PlayButton", "Play");
//   play->rectTransform()->Place(UIAnchor::Bottom, {0, 240}, {560, 160});
//   play->AddListener([] { /* start the game */ });
//
// A dialog: a backdrop first (it dims what is behind and takes every press), then its panel:
//
//   Object* dialog = CreateUIObject("PauseDialog", dialogParent);        // fills the parent
//   CreateUIBackdrop(dialog, 0.6f);
//   UIImage* panel = CreateUIPanel(dialog, "Panel");
//   panel->rectTransform()->Place(UIAnchor::Center, {0, 0}, {900, 1100});
//   PlayUIOpenAnimation(panel->GetObject());
#include <string>

#include "platform/math.h"
#include "platform/object.h"

namespace tessera {

class Canvas;
class UIImage;
class UILabel;
class UIButton;
class UIToggle;
class UIInputField;
class UIScrollView;
class UITabGroup;
class UITabButton;
class UICanvasGroup;

struct UIStyle {
    std::string buttonSprite = "button";
    std::string buttonPressedSprite = "button_pressed";
    std::string buttonDisabledSprite = "button_disabled";
    float buttonBorder = 58;  // texture pixels of the nine-slice
    Color buttonColor = Color::White();
    Color buttonTextColor = Color::FromHex(0x2B3350);
    float buttonFontSize = 52;

    std::string panelSprite = "panel";
    std::string darkPanelSprite = "panel_dark";
    float panelBorder = 56;

    std::string tabSprite = "tab";
    std::string tabSelectedSprite = "tab_selected";
    float tabBorder = 36;
    Color tabTextColor = Color::FromHex(0x2B3350);

    std::string toggleOnSprite = "toggle_on";
    std::string toggleOffSprite = "toggle_off";

    Color textColor = Color::White();
    float fontSize = 44;
    Color fieldTextColor = Color::FromHex(0x2B3350);
    Color placeholderColor = Color::FromHex(0x8A93A8);

    // The look new widgets get; the game may change it before building its screens.
    static UIStyle& Default();
};

// A root canvas (reference 1080 x 1920).
Canvas* CreateUICanvas(const std::string& name, int sortOrder = 0);
// A plain object with a RectTransform that fills its parent.
Object* CreateUIObject(const std::string& name, Object* parent);
UIImage* CreateUIImage(Object* parent, const std::string& name, const std::string& sprite,
                       Color color = Color::White());
// A nine-sliced panel ("panel" or "panel_dark").
UIImage* CreateUIPanel(Object* parent, const std::string& name, const std::string& sprite = "",
                       Color color = Color::White());
UILabel* CreateUILabel(Object* parent, const std::string& name, const std::string& text, float size = 0,
                       Color color = UIStyle::Default().textColor);
// A nine-sliced button with a centred child label named "Label".
UIButton* CreateUIButton(Object* parent, const std::string& name, const std::string& text);
// A round button (background sprite, may be empty) with a child image named "Icon".
UIButton* CreateUIIconButton(Object* parent, const std::string& name, const std::string& icon,
                             const std::string& background = "circle", Color backgroundColor = Color::White());
UIToggle* CreateUIToggle(Object* parent, const std::string& name, bool isOn);
// A field with child labels "Text" and "Placeholder".
UIInputField* CreateUIInputField(Object* parent, const std::string& name, const std::string& placeholder);
// A dark viewport with a child "Content" that stacks its rows top to bottom (UILayoutGroup);
// add rows under scroll->content->GetObject(), each with its height in sizeDelta.y.
UIScrollView* CreateUIScrollView(Object* parent, const std::string& name);
UITabGroup* CreateUITabGroup(Object* parent, const std::string& name);
// A tab with a child label "Label"; `page` (may be null) is shown while it is selected.
UITabButton* CreateUITab(UITabGroup* group, Object* parent, const std::string& name, const std::string& text,
                         Object* page);
// A full-screen dim layer that takes every press under a dialog.
UIImage* CreateUIBackdrop(Object* parent, float alpha = 0.6f, const std::string& name = "Backdrop");

// Pop-in of a dialog panel: from 85 % scale (and transparent, with a group) to full, in real time.
void PlayUIOpenAnimation(Object* panel, UICanvasGroup* fade = nullptr, float duration = 0.25f);

}  // namespace tessera
