#pragma once
// One look for every dialog and screen of the game, so that dialogs built by different
// subsystems (pause, revive, rewards, unlocks) read as one family.
//
//   DialogFrame f = BuildDialogFrame(parent, "PauseDialog", "Paused");
//   f.root->AddComponent<PauseDialog>();
//   UIButton* resume = CreateUIButton(f.panel->GetObject(), "ResumeButton", "Resume");
//   resume->rectTransform()->Place(UIAnchor::Bottom, {0, 80}, {560, 150});
//
// The root is built inactive and fills the dialog container: DialogManager::PushDialog activates
// it, so the components a template adds wake up (Awake, OnEnable) with the fields it has set.
// A dim backdrop under the panel takes every press, so
// nothing behind the dialog reacts. The panel pops in (PlayUIOpenAnimation). When the dialog is
// popped its root is deactivated at once; a copy of the dim layer then fades out on its own
// for a moment (it catches no presses), so closing does not flash.
#include <string>

#include "platform/math.h"
#include "platform/object.h"

namespace tessera {

class UIImage;
class UILabel;
class UIButton;

struct DialogLook {
    // Panel sizes (reference units, portrait 1080 x 1920).
    static constexpr Vec2 kPanelSize{900, 1100};
    static constexpr float kBackdropAlpha = 0.68f;
    static constexpr float kTitleSize = 84;
    static constexpr float kBodySize = 48;
    static constexpr float kCloseFadeSeconds = 0.18f;
    static constexpr float kTitleBandHeight = 190;

    // Colours of the family.
    static Color PanelTint() { return Color::White(); }
    static Color TitleColor() { return Color::White(); }
    static Color TitleBand() { return Color::FromHex(0x3D6FE0); }
    static Color BodyColor() { return Color::FromHex(0x2B3350); }
    static Color MutedColor() { return Color::FromHex(0x6B7591); }
    static Color PrimaryButton() { return Color::FromHex(0x2EC27E); }
    static Color SecondaryButton() { return Color::FromHex(0x3D8BFD); }
    static Color WarningButton() { return Color::FromHex(0xF29F38); }
    static Color DangerButton() { return Color::FromHex(0xE5534B); }
};

struct DialogFrame {
    Object* root = nullptr;     // named as asked; fills the parent
    UIImage* backdrop = nullptr;
    UIImage* panel = nullptr;   // centred; put the content under panel->GetObject()
    UILabel* title = nullptr;   // on a coloured band across the top of the panel (may be empty text)
};

// Builds the dialog root under `parent` with backdrop, panel and title and starts the open
// animation. `panelSize` in reference units.
DialogFrame BuildDialogFrame(Object* parent, const std::string& rootName, const std::string& title,
                             Vec2 panelSize = DialogLook::kPanelSize);

// The frame with its title bound to a localisation key.
DialogFrame LocalizeTitle(DialogFrame frame, const std::string& titleKey);

// A body text under the panel's title, wrapped to the panel's width.
UILabel* AddDialogText(DialogFrame& frame, const std::string& name, const std::string& text, float y,
                       float height = 200);
// A wide coloured button pinned to the panel's bottom edge (y from the bottom).
UIButton* AddDialogButton(DialogFrame& frame, const std::string& name, const std::string& text, Color tint,
                          float y, Vec2 size = {620, 160});
// A round close button ("X") in the panel's top-right corner. Name it "...CloseButton".
UIButton* AddDialogCloseButton(DialogFrame& frame, const std::string& name);

// Colours a button made by CreateUIButton: face tint, white bold label.
void StyleButton(UIButton* button, Color tint, float fontSize = 60);

// Screens: a full-screen root (named as asked, inactive until ScreenManager::ShowScreen activates
// it) that fills the screen container, with the game's backdrop behind everything the screen
// adds. A HUD over the board passes withBackground = false.
Object* BuildScreenRoot(Object* parent, const std::string& rootName, bool withBackground = true);

}  // namespace tessera
