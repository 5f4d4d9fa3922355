// Themes, settings and the exit question in the running game: a theme choice rebuilds the scene
// and the game in progress comes back; the settings dialog's rows; colour symbols in Match3; the
// back key on the main menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/board_look.h"
#include "board/pentomino_unit.h"
#include "config/app_info.h"
#include "config/localization_service.h"
#include "economy/user_profile_manager.h"
#include "game/game_manager.h"
#include "platform/engine.h"
#include "platform/object.h"
#include "platform/scene_loading.h"
#include "platform/services/browser.h"
#include "platform/storage/prefs.h"
#include "platform/ui/ui.h"
#include "shell/settings_dialog.h"
#include "shell/theme/theme_manager.h"
#include "support/app_harness.h"
#include "support/url_opener_stand_in.h"

namespace tessera {
namespace {

// Works the menu, the settings and the theme choice by script, then reads what they leave in
// shared places: the theme manager, the board's look, stored preferences and the quit flag. Much
// of that is static and outlives a scene, so the tear-down resets what the tests change before the
// harness takes the app down. Tests that begin on the menu call ToMenu first; the symbol test
// writes the preference and restarts instead, because the setting is read as the scene comes up.
class ThemeSettingsTest : public testing::AppHarness {
protected:
    void TearDown() override {
        Services::SetUrlOpener(nullptr);
        AppInfo::FACEBOOK_LINK.clear();
        BoardLook::colourSymbols = false;
        // The exit test really asks to quit, and the flag would otherwise still be set for the
        // next test.
        Engine::ClearQuit();
        testing::AppHarness::TearDown();
    }
    void ToMenu() { RunScript("tap AcceptButton\nwait 2\n"); }
    // Looks the menu up anew on every call, since a theme change replaces the scene and its
    // objects. Returns null if any step finds nothing, so callers check the result before reading
    // the sprite.
    static UIImage* MenuBackground() {
        Object* menu = Object::Find("MainMenuScreen");
        Object* bg = menu ? menu->FindChild("Background") : nullptr;
        return bg ? bg->GetComponent<UIImage>() : nullptr;
    }
    // Squares of the bar's pieces with whether their symbol shows and which.
    static std::vector<std::pair<int32_t, std::string>> BarSymbols() {
        std::vector<std::pair<int32_t, std::string>> out;
        for (PentominoUnit* u : Scene::Current().FindAll<PentominoUnit>()) {
            // Squares already dropped on the board and inactive ones are skipped, which leaves the
            // pieces still waiting in the bar.
            if (u->dropedDown || !u->GetObject()->ActiveInHierarchy()) continue;
            SpriteRenderer* mark = u->symbolMark.get();
            // A square without a mark and one whose mark is switched off give the same result, an
            // empty name.
            const bool shown = mark && mark->GetObject()->ActiveSelf();
            out.emplace_back(static_cast<int32_t>(u->PentominoUnitColor), shown ? mark->sprite : "");
        }
        return out;
    }
};

TEST_F(ThemeSettingsTest, ChoosingAThemeRebuildsTheSceneAndTheGameInProgressComesBack) {
    ToMenu();
    ASSERT_NE(MenuBackground(), nullptr);
    EXPECT_EQ(MenuBackground()->sprite, "bg_bunny") << "the first theme at start";
    // Two drops put squares on the board, and this dump is what the game is compared with after
    // the scene was rebuilt.
    auto before = RunScript("mode Match3\nwait 2\ndrag slot 0 to cell 4 4\nwait 1\ndrag slot 1 to cell 8 1\nwait 1\ndump\n");
    ASSERT_EQ(before.size(), 1u);
    ASSERT_EQ(before[0]["state"], "Playing");
    ThemeManager* manager = ThemeManager::Instance();
    // The count runs on over the whole process, so only the difference from here is meaningful.
    const int loads = SceneLoading::LoadCount();

    // Chosen in the middle of a game (not through a pause): the game is stored before the scene goes.
    manager->OnThemeSelected("WhiteCow");
    // The scene is loaded by the time the next frame has run, so the count is read after it and
    // not straight after the choice.
    Frames(1);
    EXPECT_EQ(SceneLoading::LoadCount(), loads + 1);
    EXPECT_EQ(ThemeManager::Instance(), manager) << "the manager outlives the load";
    EXPECT_EQ(manager->currThemeID(), THEMES::WhiteCow);
    auto menu = RunScript("wait 2\ndump\n");
    EXPECT_EQ(menu.at(0)["screen"], "MAINMENU") << "the new scene goes through its loading screen to the menu";
    ASSERT_NE(MenuBackground(), nullptr);
    EXPECT_EQ(MenuBackground()->sprite, "bg_cow");
    auto after = RunScript("mode Match3\nwait 3\ndump\n");
    EXPECT_EQ(after.at(0)["board"], before[0]["board"]) << "nothing of the game was lost";
    EXPECT_EQ(after.at(0)["score"], before[0]["score"]);
    EXPECT_EQ(BoardLook::cellSprite, "cell_tint");
    EXPECT_EQ(BoardLook::squareColors.size(), 6u);
}

TEST_F(ThemeSettingsTest, TheSettingsDialogOffersThemesSymbolsLanguageAndLinks) {
    ToMenu();
    // Collects the addresses in a list, so the test can check what would have been opened.
    auto opener = testing::UrlOpenerStandIn::Install();
    std::vector<std::string>& opened = opener->opened;
    // Set before the settings are opened. Twitter gets no address, which gives the test one live
    // link and one greyed one.
    AppInfo::FACEBOOK_LINK = "https://example.com/tessera";
    auto dumps = RunScript("tap SettingsButton\nwait 1\ndump\n");
    ASSERT_EQ(dumps.at(0)["dialogs"], nlohmann::json{"SETTINGS"});

    // Links: an address opens, an empty one is greyed and does nothing.
    auto* facebook = FindUIObjectByName("FacebookButton")->GetComponent<UIButton>();
    auto* twitter = FindUIObjectByName("TwitterButton")->GetComponent<UIButton>();
    EXPECT_TRUE(facebook->interactable);
    EXPECT_FALSE(twitter->interactable);
    RunScript("tap FacebookButton\nframes 2\n");
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/tessera"});
    // Calls the handlers directly, because a greyed button would not pass a tap on. They must
    // check for the address themselves; the list keeps its single entry from Facebook.
    if (auto* d = Scene::Current().FindAll<SettingsDialog>().front()) {
        d->OpenTwitterPage();
        d->RateApp();
    }
    EXPECT_EQ(opened.size(), 1u) << "no address, nothing opened";

    auto* version = FindUIObjectByName("VersionText")->GetComponent<UILabel>();
    EXPECT_EQ(version->text, std::string("Version ") + TESSERA_VERSION);

    // The language row opens the languages over the settings; the row then names the choice in
    // its own language, and back closes only the languages.
    dumps = RunScript("tap LanguageButton\nwait 1\ndump\ntap Language_German\nframes 2\nkey back\nframes 2\ndump\n");
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(dumps[0]["dialogs"], (nlohmann::json{"SETTINGS", "LANGUAGE_SETTINGS"}));
    EXPECT_EQ(dumps[1]["dialogs"], nlohmann::json{"SETTINGS"});
    EXPECT_EQ(LocalizationService::Instance().Localization(), "German");
    Object* languageLabel = FindUIObjectByName("LanguageButton")->FindChild("Label");
    EXPECT_EQ(languageLabel->GetComponent<UILabel>()->text, "Deutsch");
    // The localization service is a single shared instance, so the choice of German would last
    // beyond this test.
    LocalizationService::Instance().SetLocalization("English");

    // Colour symbols: stored, and applied from now on.
    EXPECT_FALSE(BoardLook::colourSymbols);
    RunScript("tap ColourSymbolsToggle\nframes 2\n");
    EXPECT_TRUE(BoardLook::colourSymbols);
    EXPECT_EQ(Prefs::GetInt("colour_symbols"), 1);

    // The current theme's button reloads nothing; another one does.
    const int loads = SceneLoading::LoadCount();
    // The bunny theme is the one in use at the start, so choosing it again must leave the load
    // count alone. The teddy button after it shows that the count does react to a real change.
    RunScript("tap ThemePinkBunnyButton\nframes 2\n");
    EXPECT_EQ(SceneLoading::LoadCount(), loads);
    RunScript("tap ThemeBrownTeddyButton\nframes 2\n");
    EXPECT_EQ(SceneLoading::LoadCount(), loads + 1);
    EXPECT_EQ(ThemeManager::Instance()->currThemeID(), THEMES::BrownTeddy);
    EXPECT_TRUE(BoardLook::colourSymbols) << "the stored choice is read again by the new scene";
}

TEST_F(ThemeSettingsTest, ColourSymbolsShowOnMatch3SquaresOnlyWhenTheSettingIsOn) {
    struct Case {
        const char* name;
        bool setting;
        const char* mode;
        bool symbols;
    };
    const Case cases[] = {
        {"on, Match3", true, "Match3", true},
        {"off, Match3", false, "Match3", false},
        {"on, MatchLine", true, "MatchLine", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written before the restart, because the new scene reads the stored choice when it is
        // built.
        Prefs::SetInt("colour_symbols", c.setting ? 1 : 0);
        Restart();
        RunScript(std::string("mode ") + c.mode + "\nwait 2\n");
        const auto squares = BarSymbols();
        // With no squares found, the loop below would check nothing and the case would pass.
        ASSERT_FALSE(squares.empty());
        for (const auto& [color, symbol] : squares) {
            if (c.symbols) {
                // The symbol's name ends in the number of the colour, so a square of colour 3 must
                // show symbol_3.
                EXPECT_EQ(symbol, "symbol_" + std::to_string(color)) << "each colour its own symbol";
            } else {
                EXPECT_EQ(symbol, "");
            }
        }
    }
}

TEST_F(ThemeSettingsTest, BackOnTheMenuAsksInTheGamesOwnDialogWithoutAWindow) {
    ToMenu();
    // The question is opened twice and closed in two ways. The first back opens it and No closes
    // it; the next back opens it again and the last one closes it. The dumps come after the first
    // opening and after each closing.
    auto dumps = RunScript("key back\nframes 2\ndump\ntap ExitNoButton\nframes 2\ndump\nkey back\nframes 2\nkey back\n"
                           "frames 2\ndump\n");
    ASSERT_EQ(dumps.size(), 3u);
    EXPECT_EQ(dumps[0]["dialogs"], nlohmann::json{"EXIT_QUESTION"});
    EXPECT_EQ(dumps[1]["dialogs"], nlohmann::json::array()) << "No closes the question";
    EXPECT_EQ(dumps[2]["dialogs"], nlohmann::json::array()) << "back closes it too";
    EXPECT_FALSE(Engine::QuitRequested());

    RunScript("key back\nframes 2\n");
    Object* yes = FindUIObjectByName("ExitYesButton");
    ASSERT_NE(yes, nullptr);
    int profileSaves = 0;
    // Subscribed just before Yes is pressed, so saves queued earlier are not counted and exactly
    // one is expected.
    Subscription saves = UserProfileManager::OnProfileSaveQueued.Subscribe(
        [&profileSaves](int64_t, const nlohmann::json&) { ++profileSaves; });
    // Raises the click directly instead of through a script, so the quit flag is read right after
    // the handler, with no frame in between.
    yes->GetComponent<UIButton>()->onClick.Raise();
    EXPECT_TRUE(Engine::QuitRequested()) << "Yes quits";
    EXPECT_EQ(profileSaves, 1) << "with the profile written first";
}

}  // namespace
}  // namespace tessera
