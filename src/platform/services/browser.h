#pragma once
// Opening a web address in the system's browser (privacy policy, store page, social pages).
//
// Only http, https and mailto addresses are opened; anything else (a file path, another
// program's scheme) is refused with a log line, so data set in a scene or fetched from a
// server can never make the device run something. Without a window (headless runs) the address
// is only logged. Tests install an opener to see the calls.
#include <functional>
#include <string>

namespace tessera {

class Browser {
public:
    // False for an empty or refused address, or when the system could not open it.
    static bool OpenUrl(const std::string& url);
    // Whether OpenUrl would pass the address on (scheme check only).
    static bool IsOpenable(const std::string& url);
    // Replaces the system call (tests); an empty function puts it back.
    static void SetOpener(std::function<bool(const std::string&)> opener);
};

}  // namespace tessera
