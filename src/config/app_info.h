#pragma once
// AppInfo: the product's own settings, read from "Configs/AppInfo" at start-up. The addresses
// stay empty until the product has them; a control whose address is empty offers nothing.
#include <string>

namespace tessera {

struct AppInfo {
    inline static std::string APP_NAME = "Tessera";
    inline static std::string PLAYSTORE_SHARE_LINK;
    // The store page the settings' "Rate" opens.
    inline static std::string PLAYSTORE_LINK;
    // The social pages.
    inline static std::string FACEBOOK_LINK;
    inline static std::string TWITTER_LINK;
};

}  // namespace tessera
