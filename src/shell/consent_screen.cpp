/*
 * Builds the consent screen and handles its answer. The template returns an inactive root, which
 * the screen manager activates, with a logo above a panel of text, two links and an accept button.
 * The links show the bundled documents over the screen, while accepting stores the consent and
 * moves on to LOADING. The listeners reach the screen through Refs, so a late press after its
 * destruction does nothing.
 */
#include "shell/consent_screen.h"

#include "config/ui_localization.h"
#include "shell/legal_document.h"

#include "game/analytics.h"
#include "platform/log.h"
#include "platform/services/browser.h"
#include "platform/storage/prefs.h"
#include "platform/ui/ui.h"
#include "shell/dialog_look.h"
#include "shell/screen_manager.h"
#include "shell/shell_look.h"
#include "shell/shell_scene_data.h"

namespace tessera {

void ConsentScreen::OnClickAccept() {
    // Stored before the screen changes, so the consent is already in the prefs when LOADING is
    // shown, and it is kept even if there is no screen manager.
    Prefs::SetInt(ScreenManager::kConsentKey, 1);
    if (ScreenManager* sm = ScreenManager::Instance()) sm->ShowScreen(SCREENS::LOADING);
    Analytics::Get().LogEvent(EVT_NAME::consent);
}

void ConsentScreen::OpenUrl(const std::string& url) {
    if (url.empty()) return;
    Browser::OpenUrl(url);
}

namespace {

// Makes a button that looks like a line of text: the image stays to catch presses but is drawn
// clear, and the label is stretched over the whole area.
UIButton* LinkButton(Object* parent, const std::string& name, const std::string& text, Vec2 at) {
    UIButton* b = CreateUIButton(parent, name, text);
    b->rectTransform()->Place(UIAnchor::Bottom, at, {640, 76});
    b->normalSprite = b->pressedSprite = b->disabledSprite = "";
    if (auto* img = b->GetObject()->GetComponent<UIImage>()) {
        img->sprite = "";
        img->color = Color::Clear();  // a hit area only
        img->nineSlice = {};
    }
    if (Object* l = b->GetObject()->FindChild("Label")) {
        if (auto* label = l->GetComponent<UILabel>()) {
            label->color = DialogLook::SecondaryButton();
            label->fontSize = 48;
            l->GetComponent<RectTransform>()->Stretch(0, 0, 0, 0);
        }
    }
    b->pressedTint = {0.7f, 0.7f, 0.7f, 1};
    return b;
}

}  // namespace

Object* ConsentScreenTemplate(Object* parent) {
    Object* root = BuildScreenRoot(parent, "ConsentScreen");
    auto* screen = root->AddComponent<ConsentScreen>();
    Ref<ConsentScreen> ref = screen;

    Object* logo = BuildGameLogo(root, {0, 0}, false);
    logo->GetComponent<RectTransform>()->Place(UIAnchor::Top, {0, -110}, {900, 500});
    // Scales the 900 x 500 box to 585 x 325 as drawn, leaving the logo's inner layout alone.
    logo->SetLocalScale(0.65f);

    UIImage* panel = CreateUIPanel(root, "Panel", "panel");
    panel->rectTransform()->Place(UIAnchor::Center, {0, -170}, {900, 1300});
    Object* p = panel->GetObject();
    UILabel* title = Localize(CreateUILabel(p, "ConsentTitle", "", 72, DialogLook::BodyColor()), "consentTitle");
    title->bold = true;
    title->rectTransform()->Place(UIAnchor::Top, {0, -70}, {800, 100});
    UIImage* rule = CreateUIImage(p, "Rule", "white", Color::FromHex(0xDDE3F0));
    rule->rectTransform()->Place(UIAnchor::Top, {0, -190}, {720, 4});
    rule->raycastTarget = false;
    UILabel* body = Localize(CreateUILabel(p, "ConsentText", "", 48, DialogLook::BodyColor()), "consentBody");
    body->wrap = true;
    body->lineSpacing = 1.15f;
    body->SetAlignment(TextAlignH::Center, TextAlignV::Top);
    // This box ends 920 units below the panel's top. The upper link's top edge is 300 + 76 = 376
    // from the bottom of the 1300 panel, or 924 from its top, so a taller text box would run into
    // it.
    body->rectTransform()->Place(UIAnchor::Top, {0, -220}, {820, 700});

    // The documents ship with the game and are read here: nothing leaves the game for them.
    Ref<Object> screenRoot = root;
    LocalizeButton(LinkButton(p, "PrivacyPolicyButton", "", {0, 300}), "privacyPolicy")->AddListener([screenRoot] {
        if (screenRoot) ShowLegalDocument(screenRoot.get(), LegalDocuments::kPrivacyPolicy);
    });
    LocalizeButton(LinkButton(p, "TermsButton", "", {0, 215}), "termsOfService")->AddListener([screenRoot] {
        if (screenRoot) ShowLegalDocument(screenRoot.get(), LegalDocuments::kTerms);
    });

    UIButton* accept = LocalizeButton(CreateUIButton(p, "AcceptButton", ""), "accept");
    // Covers 30 to 170 from the panel's bottom; the lower link starts at 215, which keeps the two
    // hit areas 45 units apart.
    accept->rectTransform()->Place(UIAnchor::Bottom, {0, 30}, {640, 140});
    StyleButton(accept, DialogLook::PrimaryButton(), 64);
    accept->AddListener([ref] { if (ref) ref->OnClickAccept(); });

    PlayUIOpenAnimation(p);
    return root;
}

}  // namespace tessera
