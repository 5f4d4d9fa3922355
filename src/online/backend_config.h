#pragma once
// Where the backend is: the asset "Configs/Backend" ({"TitleId": "...", "BaseUrl": "..."}, both
// empty as shipped, so the game plays offline), then the command line's --backend and
// --title-id over it. An address must be http:// or https://; anything else is refused with a
// log line and the game plays offline.
#include <string>

#include "online/playfab_client.h"

namespace tessera {

BackendSettings LoadBackendSettings(const std::string& backendUrl = "", const std::string& titleId = "");
// True for "http://host[:port][/...]" and "https://..." (no spaces, a host after the scheme).
bool IsAcceptableBackendUrl(const std::string& url);

}  // namespace tessera
