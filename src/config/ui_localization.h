#pragma once
// UILocalization: keeps a label's text in the current language. It shows the text of `Key`
// (with "\n" turned into line breaks and {0}, {1}, ... filled from `args`) and shows it again
// after every change of language, also while the label is hidden, so that it is right when it
// appears.
//
//   Localize(CreateUILabel(parent, "Title", ""), "pauseTitle");
//   Localize(bestLabel, "bestScore", {std::to_string(best)});
//   LocalizationOf(bestLabel)->SetArgs({std::to_string(newBest)});
#include <string>
#include <vector>

#include "platform/event.h"
#include "platform/object.h"

namespace tessera {

class UIButton;
class UILabel;

class UILocalization : public Component {
public:
    std::string Key;
    std::vector<std::string> args;

    // Sets the key (and arguments) and shows its text now.
    void Bind(std::string key, std::vector<std::string> arguments = {});
    void SetArgs(std::vector<std::string> arguments);
    // Shows the key's text on the label of this object.
    void Localize();

    void Start() override;
    void OnDestroy() override { subscription_.Unsubscribe(); }

private:
    void Listen();
    Subscription subscription_;
};

// Binds `label` to `key` (adding the component when it has none) and returns it.
UILabel* Localize(UILabel* label, std::string key, std::vector<std::string> args = {});
// Binds the label of `button` (its first label) to `key` and returns the button.
UIButton* LocalizeButton(UIButton* button, std::string key, std::vector<std::string> args = {});
// The label's localisation, or nullptr.
UILocalization* LocalizationOf(UILabel* label);

}  // namespace tessera
