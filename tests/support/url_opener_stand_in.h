#pragma once
// Opens no address: records each one the game hands on (after Browser's check) and answers
// `opens`. Installed as the URL opener service; Services::SetUrlOpener(nullptr) puts the
// system's browser back.
#include <memory>
#include <string>
#include <vector>

#include "platform/services/services.h"

namespace tessera::testing {

class UrlOpenerStandIn : public IUrlOpener {
public:
    bool Open(const std::string& url) override {
        opened.push_back(url);
        return opens;
    }

    static std::shared_ptr<UrlOpenerStandIn> Install() {
        auto opener = std::make_shared<UrlOpenerStandIn>();
        Services::SetUrlOpener(opener);
        return opener;
    }

    std::vector<std::string> opened;
    bool opens = true;
};

}  // namespace tessera::testing
