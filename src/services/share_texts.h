#pragma once
// The product's name and share address, and the localisation keys of the sharing texts. "{0}",
// "{1}", "{2}" in a text stand for the arguments.
#include <string>

#include "config/app_info.h"

namespace tessera {

struct ShareTexts {
    // Caption under the picture; {0} = the score.
    static constexpr const char* shareMsg1 = "shareMsg1";
    // Sent with the picture; {0} = the score, {1} = the app's name, {2} = its share address.
    static constexpr const char* shareSendMsg = "shareSendMsg";
    static constexpr const char* title = "shareTitle";
    static constexpr const char* shareButton = "shareButton";
    static constexpr const char* copiedAndOpened = "shareCopiedAndOpened";
    static constexpr const char* copiedOnly = "shareCopiedOnly";    // {0} = the picture's path
    static constexpr const char* openedOnly = "shareOpenedOnly";
    static constexpr const char* nothing = "shareNothing";          // {0} = the picture's path
};

}  // namespace tessera
