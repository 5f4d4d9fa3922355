#pragma once
// The texts of sharing a result, with their built-in values until the localisation table takes
// them over; the app may replace them from its configuration. "{0}", "{1}", "{2}" stand for the
// arguments.
#include <string>
#include <vector>

namespace tessera {

struct AppInfo {
    inline static std::string APP_NAME = "Tessera";
    inline static std::string PLAYSTORE_SHARE_LINK;
};

struct ShareTexts {
    // Caption under the picture; {0} = the score.
    inline static std::string shareMsg1 = "You scored {0}!";
    // Sent with the picture; {0} = the score, {1} = the app's name, {2} = its share address.
    inline static std::string shareSendMsg = "I scored {0} in {1}. Can you beat it? {2}";
    inline static std::string title = "Your result";
    inline static std::string shareButton = "Share";
    inline static std::string copiedAndOpened = "Message copied. Your picture is open to share.";
    inline static std::string copiedOnly = "Message copied. Your picture is saved as {0}.";
    inline static std::string openedOnly = "Your picture is open to share.";
    inline static std::string nothing = "Your picture is saved as {0}.";

    // Replaces {0}, {1}, ... with the arguments; other text stays as it is.
    static std::string Format(const std::string& text, const std::vector<std::string>& args);
};

}  // namespace tessera
