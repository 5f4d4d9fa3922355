/*
 * Builds the language dialog as a two-column grid whose panel height follows the number of offered
 * languages. Each button carries a control that knows its language name; a tap passes that name to
 * the localization service. The controls then redraw from the service's change event, so the old
 * and the new choice are both updated without knowing of each other.
 */
#include "shell/language_settings_dialog.h"

#include "config/localization_service.h"
#include "platform/ui/ui.h"
#include "shell/dialog_look.h"

namespace tessera {

void UILanguageBtn::OnEnable() {
    // The mark is set here as well as on the event, because changes made while the control was
    // disabled were not heard.
    Mark();
    changed_ = LocalizationService::OnChangeLocalization.Subscribe([this] { Mark(); });
}

void UILanguageBtn::Mark() {
    const bool current = language == LocalizationService::Instance().Localization();
    if (Object* mark = button.get()) mark->SetActive(current);
    if (auto* face = GetObject()->GetComponent<UIImage>()) face->color = current ? DialogLook::PrimaryButton() : DialogLook::SecondaryButton();
}

void UILanguageBtn::OnLanugageChange() {
    LocalizationService& service = LocalizationService::Instance();
    if (language == service.Localization()) return;
    // The control does not mark itself here; Mark runs through the subscription made in OnEnable.
    service.SetLocalization(language);
}

namespace {
constexpr int kColumns = 2;
constexpr Vec2 kButtonSize{400, 150};
constexpr float kRowStep = 185;
constexpr float kFirstRow = -290;  // from the panel's top
}  // namespace

Object* LanguageSettingsDialogTemplate(Object* parent) {
    const auto& languages = LocalizationService::OfferedLanguages();
    // Rounds up, so an odd last language gets its own row: 5 languages give (5 + 2 - 1) / 2 = 3
    // rows and a height of 290 + 185 * 3 + 40 = 885.
    const int rows = (static_cast<int>(languages.size()) + kColumns - 1) / kColumns;
    const float height = -kFirstRow + kRowStep * static_cast<float>(rows) + 40;
    DialogFrame f = LocalizeTitle(BuildDialogFrame(parent, "LanguageSettingsDialog", "", {900, height}), "languageTitle");
    auto* dialog = f.root->AddComponent<LanguageSettingsDialog>();
    Object* panel = f.panel->GetObject();

    for (size_t i = 0; i < languages.size(); ++i) {
        const int row = static_cast<int>(i) / kColumns, column = static_cast<int>(i) % kColumns;
        // The name in its own language, the same in every language of the game.
        UIButton* b = CreateUIButton(panel, std::string("Language_") + languages[i].name, languages[i].ownName);
        // The centres lie at -215 and 215, which leaves 30 between the 400-wide buttons; kRowStep
        // leaves 35 between rows.
        b->rectTransform()->Place(UIAnchor::Top, {(column == 0 ? -1.0f : 1.0f) * (kButtonSize.x / 2 + 15), kFirstRow - kRowStep * row},
                                  kButtonSize);
        StyleButton(b, DialogLook::SecondaryButton(), 54);
        // The name after the mark's place, so that marked or not the names line up.
        if (Object* l = b->GetObject()->FindChild("Label")) {
            l->GetComponent<RectTransform>()->Stretch(92, 8, 20, 14);
            l->GetComponent<UILabel>()->SetAlignment(TextAlignH::Left);
        }
        // The mark ends at 18 + 60 = 78, short of the label's inset of 92.
        UIImage* mark = CreateUIImage(b->GetObject(), "Selected", "icon_check", Color::White());
        mark->rectTransform()->Place(UIAnchor::Left, {18, 0}, {60, 60});
        mark->raycastTarget = false;

        auto* control = b->GetObject()->AddComponent<UILanguageBtn>();
        control->language = languages[i].name;
        control->button = mark->GetObject();
        Ref<UILanguageBtn> ref = control;
        b->AddListener([ref] { if (ref) ref->OnLanugageChange(); });
    }
    Ref<LanguageSettingsDialog> ref = dialog;
    AddDialogCloseButton(f, "LanguageCloseButton")->AddListener([ref] { if (ref) ref->OnClose(); });
    return f.root;
}

}  // namespace tessera
