// The privacy policy and the terms as a player reads them: shipped with the game, opened from the
// consent screen in a scrolling dialog, and no address outside the product is ever opened.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/services/browser.h"
#include "platform/ui/ui.h"
#include "scenarios/game_scenario_fixture.h"
#include "shell/legal_document.h"
#include "support/url_opener_stand_in.h"

namespace tessera {
namespace {

class LegalDocumentTest : public testing::GameScenarioTest {
protected:
    void SetUp() override {
        GameScenarioTest::SetUp();
        opener = testing::UrlOpenerStandIn::Install();
    }
    void TearDown() override {
        Services::SetUrlOpener(nullptr);
        GameScenarioTest::TearDown();
    }
    std::shared_ptr<testing::UrlOpenerStandIn> opener;
};

TEST_F(LegalDocumentTest, TheConsentLinksOpenTheShippedDocumentsInAScrollingDialog) {
    struct Case {
        const char* button;
        const char* title;
    };
    for (const Case& c : {Case{"PrivacyPolicyButton", "Privacy Policy"}, Case{"TermsButton", "Terms of Service"}}) {
        SCOPED_TRACE(c.button);
        RunScript(std::string("tap ") + c.button + "\nframes 3\n");
        Object* dialog = FindUIObjectByName("LegalDocumentDialog");
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(FindUIObjectByName("Title")->GetComponent<UILabel>()->text, c.title);
        Object* scroll = FindUIObjectByName("DocumentScroll");
        ASSERT_NE(scroll, nullptr);
        auto* view = scroll->GetComponent<UIScrollView>();
        ASSERT_NE(view, nullptr);
        // Only the policy has to be taller than its view; the terms may fit without scrolling.
        if (std::string(c.button) == "PrivacyPolicyButton") {
            EXPECT_GT(view->content->rect().h, scroll->GetComponent<RectTransform>()->rect().h) << "longer than the view: it scrolls";
        }
        // A document that cannot be loaded comes back as a single paragraph, so five children or
        // more tell a real text from that one line.
        EXPECT_GE(view->content->GetObject()->ChildCount(), 5u);
        RunScript("tap LegalCloseButton\nframes 3\n");
        EXPECT_EQ(FindUIObjectByName("LegalDocumentDialog"), nullptr);
        EXPECT_NE(FindUIObjectByName("AcceptButton"), nullptr) << "back on the consent screen";
    }
    EXPECT_TRUE(opener->opened.empty()) << "nothing left the game";
}

TEST_F(LegalDocumentTest, AMissingDocumentSaysSo) {
    const std::vector<std::string> p = ReadLegalDocument("Legal/NoSuchDocument.txt");
    // Stops the test here on an empty list, since the next line reads the first element.
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0], "This document could not be loaded.");
}

TEST_F(LegalDocumentTest, NoShippedAssetPointsAtAPlaceholderAddress) {
    // The iterator throws when the folder does not exist, so a wrong path fails the test instead
    // of passing it with nothing searched.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(TESSERA_TESTS_DIR) + "/../assets")) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        // Images and other binary files are read whole as well; the search in a std::string does
        // not stop at a zero byte.
        text << in.rdbuf();
        EXPECT_EQ(text.str().find("example.com"), std::string::npos) << entry.path();
    }
}

}  // namespace
}  // namespace tessera
