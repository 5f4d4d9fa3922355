// The consent screen's links go through the browser call, which opens only web and mail
// addresses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/services/browser.h"
#include "shell/consent_screen.h"
#include "support/engine_fixture.h"
#include "support/error_log.h"
#include "support/url_opener_stand_in.h"

namespace tessera {
namespace {

using ConsentLinkTest = testing::EngineTest;

TEST_F(ConsentLinkTest, OnlyWebAndMailAddressesReachTheSystem) {
    auto opener = testing::UrlOpenerStandIn::Install();
    std::vector<std::string>& opened = opener->opened;
    auto* consent = Object::Create("Consent")->AddComponent<ConsentScreen>();
    struct Case {
        const char* url;
        bool opens;
    };
    const Case cases[] = {
        {"https://example.com/tessera/privacy", true},
        {"HTTP://example.com/terms", true},
        {"mailto:support@example.com", true},
        {"", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://example.com/a b", false},
        {"https://example.com/\nrm", false},
        {"example.com", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        opened.clear();
        testing::ErrorLog errors;
        consent->OpenUrl(c.url);
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u);
        // A refused address is logged; an empty one is simply ignored.
        EXPECT_EQ(errors.Count("refused"), !c.opens && std::string(c.url).size() > 0 ? 1 : 0);
    }
    Services::SetUrlOpener(nullptr);
}

}  // namespace
}  // namespace tessera
