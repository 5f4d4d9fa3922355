// The language of the game: the first start follows the system's language, and the language
// dialog (a button per offered language in its own name, the current one marked) sets another,
// stores it and redraws the game's texts at once; choosing the current one changes nothing.
#include <gtest/gtest.h>

#include <cstdlib>

#include "config/localization_service.h"
#include "shell/dialog_ids.h"
#include "platform/storage/prefs.h"
#include "platform/ui/ui.h"
#include "scenarios/game_scenario_fixture.h"
#include "shell/dialog_manager.h"

namespace tessera {
namespace {

class LanguageSettingsDialogTest : public testing::GameScenarioTest {
protected:
    void TearDown() override {
        LocalizationService::Instance().SetLocalization("English");
        GameScenarioTest::TearDown();
    }
    static bool Marked(const std::string& language) {
        Object* b = FindUIObjectByName("Language_" + language);
        Object* mark = b ? b->FindChild("Selected") : nullptr;
        return mark && mark->ActiveSelf();
    }
    static std::string Text(const std::string& name) {
        Object* o = FindUIObjectByName(name);
        UILabel* l = o ? o->GetComponentInChildren<UILabel>(true) : nullptr;
        return l ? l->text : "(none)";
    }
};

TEST_F(LanguageSettingsDialogTest, TheFirstStartFollowsTheSystemLanguageOrShowsEnglish) {
    struct Case {
        const char* system;  // LANGUAGE
        const char* shown;
        const char* stored;
        const char* consentTitle;
    };
    const Case cases[] = {
        {"zh_CN", "Chinese", "Chinese", "开始游戏前"},
        {"ru_RU", "Russian", "Russian", "Перед игрой"},
        // No file for Dutch: English texts, and Dutch stays stored for the next start to try.
        {"nl_NL", "English", "Dutch", "Before you play"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.system);
        ::setenv("LANGUAGE", c.system, 1);
        Prefs::DeleteAll();  // a first start: no consent, no language stored
        Restart();
        EXPECT_EQ(LocalizationService::Instance().Localization(), c.shown);
        EXPECT_EQ(Prefs::GetString(LocalizationService::kStoredKey), c.stored);
        EXPECT_EQ(Text("ConsentTitle"), c.consentTitle);
    }
    ::setenv("LANGUAGE", "en", 1);
}

TEST_F(LanguageSettingsDialogTest, ChoosingALanguageSetsItStoresItAndRedrawsTheTexts) {
    RunScript("tap AcceptButton\nwait 3\n");
    ASSERT_NE(DialogManager::Instance()->PushDialog(DIALOGS::LANGUAGE_SETTINGS), nullptr);
    RunScript("wait 1\n");
    for (const auto& language : LocalizationService::OfferedLanguages()) {
        EXPECT_EQ(Text(std::string("Language_") + language.name), language.ownName);
        EXPECT_EQ(Marked(language.name), std::string(language.name) == "English") << language.name;
    }
    int changes = 0;
    Subscription counted = LocalizationService::OnChangeLocalization.Subscribe([&] { ++changes; });

    RunScript("tap Language_English\nframes 2\n");
    EXPECT_EQ(changes, 0) << "the current language again changes nothing";

    RunScript("tap Language_German\nframes 2\n");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(LocalizationService::Instance().Localization(), "German");
    EXPECT_EQ(Prefs::GetString(LocalizationService::kStoredKey), "German");
    EXPECT_TRUE(Marked("German"));
    EXPECT_FALSE(Marked("English"));
    EXPECT_EQ(Text("LanguageSettingsDialog"), "Sprache") << "the dialog's own title";
    EXPECT_EQ(Text("DailyGiftNotAvailable"), "Bis später") << "the menu behind it";
    EXPECT_EQ(Text("Language_German"), "Deutsch");

    // The choice is what the next start shows.
    Restart();
    EXPECT_EQ(LocalizationService::Instance().Localization(), "German");
}

}  // namespace
}  // namespace tessera
