#pragma once
// LanguageSettingsDialog (LANGUAGE_SETTINGS): one button per offered language, each named in its
// own language, the current one marked. Choosing another language sets it, and every text of
// the game redraws at once; choosing the current one does nothing.
//
// Object names: root "LanguageSettingsDialog", "LanguageCloseButton", and "Language_<Name>"
// ("Language_German") per language, with its mark "Selected".
#include <string>

#include "platform/event.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "shell/base_dialog.h"

namespace tessera {

class UILanguageBtn : public Component {
public:
    // The language this control chooses ("German").
    std::string language;
    // The mark shown while it is the current language.
    Ref<Object> button;

    void OnEnable() override;
    void OnDisable() override { changed_.Unsubscribe(); }
    // The control's action.
    void OnLanugageChange();

private:
    void Mark();
    Subscription changed_;
};

class LanguageSettingsDialog : public BaseDialog {};

Object* LanguageSettingsDialogTemplate(Object* parent);

}  // namespace tessera
