#pragma once
// ConsentScreen (CONSENT): shown on the first start only. Accepting stores
// "player_prefs_consent_accept" = 1, shows LOADING and logs "consent"; the links open the
// privacy policy and the terms in the browser.
#include <string>

#include "shell/base_screen.h"

namespace tessera {

class ConsentScreen : public BaseScreen {
public:
    void OnClickAccept();
    // An empty address is ignored.
    void OpenUrl(const std::string& url);
};

Object* ConsentScreenTemplate(Object* parent);

}  // namespace tessera
