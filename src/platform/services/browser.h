#pragma once
// Opening a web address in the system's browser (privacy policy, store page, social pages).
//
// Only http, https and mailto addresses are opened; anything else (a file path, another
// program's scheme) is refused with a log line, so data set in a scene or fetched from a
// server can never make the device run something. Without a window (headless runs) the address
// is only logged. An address that passes the check goes to the URL opener service
// (Services::UrlOpener()); tests install their own to see the calls.
#include <string>

namespace tessera {

class IUrlOpener {
public:
    virtual ~IUrlOpener() = default;
    // Hands a checked address to whatever opens it; false when it could not.
    virtual bool Open(const std::string& url) = 0;
};

// The system's browser (a new tab in a page); without a window only a log line.
class SystemUrlOpener final : public IUrlOpener {
public:
    bool Open(const std::string& url) override;
};

class Browser {
public:
    // False for an empty or refused address, or when it could not be opened.
    static bool OpenUrl(const std::string& url);
    // Whether OpenUrl would pass the address on (scheme check only).
    static bool IsOpenable(const std::string& url);
};

}  // namespace tessera
