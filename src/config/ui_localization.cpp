/*
 * Writes translated text onto labels and refreshes it when the localization service announces a
 * change. Bind, SetArgs, Start and that event all end in the component's Localize(), which works
 * only from the stored key and arguments, so updating that state and calling it is enough. The
 * free functions reach the component through the label's object.
 */
#include "config/ui_localization.h"

#include "config/language_table.h"
#include "config/localization_service.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_label.h"

namespace tessera {

void UILocalization::Listen() {
    // Bind and Start both come here, in either order; the check keeps the first subscription.
    if (subscription_.Active()) return;
    subscription_ = LocalizationService::OnChangeLocalization.Subscribe([this] { Localize(); });
}

void UILocalization::Bind(std::string key, std::vector<std::string> arguments) {
    Key = std::move(key);
    args = std::move(arguments);
    Listen();
    Localize();
}

void UILocalization::SetArgs(std::vector<std::string> arguments) {
    args = std::move(arguments);
    Localize();
}

void UILocalization::Start() {
    Listen();
    Localize();
}

void UILocalization::Localize() {
    UILabel* label = GetObject() ? GetObject()->GetComponent<UILabel>() : nullptr;
    if (!label || Key.empty()) return;
    std::string text = LocalizationService::ParceNewLine(LocalizationService::Instance().GetTextByKey(Key));
    // Arguments are filled in after line breaks are converted, so a "\n" typed inside an argument
    // is not converted.
    if (!args.empty()) text = FormatText(text, args);
    label->text = std::move(text);
}

UILabel* Localize(UILabel* label, std::string key, std::vector<std::string> args) {
    if (!label || !label->GetObject()) return label;
    UILocalization* l = label->GetObject()->GetComponent<UILocalization>();
    if (!l) l = label->GetObject()->AddComponent<UILocalization>();
    l->Bind(std::move(key), std::move(args));
    return label;
}

UIButton* LocalizeButton(UIButton* button, std::string key, std::vector<std::string> args) {
    if (!button || !button->GetObject()) return button;
    Localize(button->GetObject()->GetComponentInChildren<UILabel>(true), std::move(key), std::move(args));
    return button;
}

UILocalization* LocalizationOf(UILabel* label) {
    return label && label->GetObject() ? label->GetObject()->GetComponent<UILocalization>() : nullptr;
}

}  // namespace tessera
