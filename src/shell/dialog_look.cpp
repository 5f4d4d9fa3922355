#include "shell/dialog_look.h"

#include "config/ui_localization.h"
#include "platform/tween.h"
#include "platform/ui/ui.h"

namespace tessera {
namespace {

// Fades a stand-in of the dim layer after the dialog itself has gone.
class DialogCloseFade : public Component {
public:
    Ref<UIImage> backdrop;

    void OnDisable() override {
        Object* root = GetObject();
        // Only a pop deactivates the root itself; a hidden canvas or a shutdown does not.
        if (!root || root->ActiveSelf() || !root->Parent() || !root->Parent()->ActiveInHierarchy()) return;
        if (!backdrop) return;
        Object* ghost = CreateUIObject("DialogCloseFade", root->Parent());
        ghost->SetSiblingIndex(root->SiblingIndex() + 1);
        auto* image = ghost->AddComponent<UIImage>("dim", backdrop->color);
        image->raycastTarget = false;
        Ref<UIImage> ref = image;
        const float from = backdrop->color.a;
        Ref<Object> ghostRef = ghost;
        Tweens::Value(from, 0, DialogLook::kCloseFadeSeconds, [ref](float a) { if (ref) ref->color.a = a; }, ghost)
            .SetEase(Ease::OutQuad)
            .SetUnscaled(true)
            .OnComplete([ghostRef] { if (ghostRef) Object::Destroy(ghostRef.get()); });
    }
};

}  // namespace

void StyleButton(UIButton* button, Color tint, float fontSize) {
    if (!button) return;
    Object* o = button->GetObject();
    if (auto* img = o->GetComponent<UIImage>()) img->color = tint;
    if (Object* label = o->FindChild("Label")) {
        if (auto* text = label->GetComponent<UILabel>()) {
            text->color = Color::White();
            text->bold = true;
            text->fontSize = fontSize;
            text->shadow = true;
            text->shadowColor = Color{0, 0, 0, 0.25f};
        }
    }
}

DialogFrame BuildDialogFrame(Object* parent, const std::string& rootName, const std::string& title, Vec2 panelSize) {
    DialogFrame f;
    f.root = CreateUIObject(rootName, parent);
    // Built inactive: the dialog manager activates it on push, so the components the caller
    // adds next wake up with the fields it sets.
    f.root->SetActive(false);
    f.backdrop = CreateUIBackdrop(f.root, DialogLook::kBackdropAlpha);
    f.root->AddComponent<DialogCloseFade>()->backdrop = f.backdrop;

    f.panel = CreateUIPanel(f.root, "Panel", "panel", DialogLook::PanelTint());
    f.panel->rectTransform()->Place(UIAnchor::Center, {0, 0}, panelSize);
    Object* panel = f.panel->GetObject();

    UIImage* band = CreateUIPanel(panel, "TitleBand", "panel", DialogLook::TitleBand());
    band->rectTransform()->SetAnchors({0, 1}, {1, 1}).SetPivot({0.5f, 1}).SetSize({-28, DialogLook::kTitleBandHeight});
    band->rectTransform()->SetAnchoredPosition({0, -14});
    band->raycastTarget = false;
    f.title = CreateUILabel(band->GetObject(), "Title", title, DialogLook::kTitleSize, DialogLook::TitleColor());
    f.title->bold = true;
    f.title->shadow = true;
    f.title->shadowColor = Color{0, 0, 0, 0.3f};
    f.title->rectTransform()->Stretch(24, 8, 24, 20);

    PlayUIOpenAnimation(panel);
    return f;
}

DialogFrame LocalizeTitle(DialogFrame frame, const std::string& titleKey) {
    Localize(frame.title, titleKey);
    return frame;
}

UILabel* AddDialogText(DialogFrame& frame, const std::string& name, const std::string& text, float y, float height) {
    if (!frame.panel) return nullptr;
    UILabel* label = CreateUILabel(frame.panel->GetObject(), name, text, DialogLook::kBodySize, DialogLook::BodyColor());
    label->wrap = true;
    auto* rt = label->rectTransform();
    rt->SetAnchors({0, 1}, {1, 1}).SetPivot({0.5f, 1}).SetSize({-120, height});
    rt->SetAnchoredPosition({0, y});
    return label;
}

UIButton* AddDialogButton(DialogFrame& frame, const std::string& name, const std::string& text, Color tint, float y,
                          Vec2 size) {
    if (!frame.panel) return nullptr;
    UIButton* b = CreateUIButton(frame.panel->GetObject(), name, text);
    b->rectTransform()->Place(UIAnchor::Bottom, {0, y}, size);
    StyleButton(b, tint);
    return b;
}

namespace {
// From the band's edges to the title when a close button sits at the top right: the button's
// 120 units, its 30 from the panel edge, less the band's 14 of inset, and a little air.
constexpr float kTitleClearOfClose = 160;
}  // namespace

UIButton* AddDialogCloseButton(DialogFrame& frame, const std::string& name) {
    if (!frame.panel) return nullptr;
    UIButton* b = CreateUIIconButton(frame.panel->GetObject(), name, "icon_close", "circle", DialogLook::DangerButton());
    b->rectTransform()->Place(UIAnchor::TopRight, {-30, -44}, {120, 120});
    // The title keeps clear of the button on both sides (it stays centred) and shrinks to fit.
    if (frame.title) frame.title->rectTransform()->Stretch(kTitleClearOfClose, 8, kTitleClearOfClose, 20);
    return b;
}

Object* BuildScreenRoot(Object* parent, const std::string& rootName, bool withBackground) {
    Object* root = CreateUIObject(rootName, parent);
    root->SetActive(false);  // the screen manager activates it
    if (withBackground) {
        // Two layers: the base colour and a soft light from the top, like the game's backdrop.
        auto* base = CreateUIObject("Background", root)->AddComponent<UIImage>("white", Color::FromHex(0x18203A));
        base->raycastTarget = true;  // a screen takes the presses that reach it
        UIImage* glow = CreateUIImage(root, "BackgroundGlow", "glow", Color::FromHex(0x3A4A8C, 0.55f));
        glow->rectTransform()->Place(UIAnchor::Top, {0, 500}, {2200, 2200});
        glow->raycastTarget = false;
    }
    return root;
}

}  // namespace tessera
