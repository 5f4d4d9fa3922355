// Themes: the shipped file, the manager's choice and what each theme component applies.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/scene/sprite_renderer.h"
#include "platform/scene_loading.h"
#include "platform/ui/ui.h"
#include "play/effects_particles.h"
#include "shell/theme/theme.h"
#include "shell/theme/theme_components.h"
#include "shell/theme/theme_manager.h"
#include "support/analytics_recorder.h"
#include "support/engine_fixture.h"

namespace tessera {
namespace {

// Tests themes from the text up: first the parser on the shipped file and on faulty input, then
// the manager that picks a theme, then the components that apply it. A choice made by name is
// logged and asks for a scene reload. The reload is needed because a themed object takes its
// values once, when its component is added. Tests therefore build the manager first, choose a
// theme and only then create the objects they check. The requested scene is shared state outside
// the fixture and has to be reset between tests.
std::string ShippedThemes() {
    std::ifstream in(std::string(TESSERA_SOURCE_ASSETS) + "/Configs/Themes.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ThemesFile, ShipsThreeFullThemesInTheirOrder) {
    std::string error;
    auto themes = ReadThemes(ShippedThemes(), error);
    ASSERT_TRUE(themes) << error;
    ASSERT_EQ(themes->size(), 3u);
    // The manager finds a theme by the number of its THEMES value, so reordering the file would
    // show the wrong theme without any parse error.
    const THEMES order[] = {THEMES::PinkBunny, THEMES::BrownTeddy, THEMES::WhiteCow};
    std::set<std::string> backgrounds;
    for (size_t i = 0; i < 3; ++i) {
        const Theme& t = (*themes)[i];
        SCOPED_TRACE(t.themeName);
        EXPECT_EQ(t.THEME_TYPE, order[i]) << "a theme sits at the index of its THEMES value";
        EXPECT_EQ(t.themeName, EnumName(order[i]));
        EXPECT_TRUE(t.uiCharacterTemplate) << "every theme has its character";
        for (const BgColorSprite* bg : {&t.bgUIMainMenu, &t.bgIngame, &t.bgIngameHoder, &t.bgBoard}) {
            EXPECT_TRUE(bg->bgSprite.has_value());
        }
        backgrounds.insert(*t.bgUIMainMenu.bgSprite);
        EXPECT_FALSE(t.ingameGridUnitSprite.empty());
        EXPECT_FALSE(t.ingamePentominoSprite.empty());
        // Match3 needs six colours that are told apart.
        ASSERT_EQ(t.colorList.size(), 6u);
        for (size_t a = 0; a < 6; ++a) {
            // Starting at a + 1 compares each pair once and never a colour with itself, which
            // makes 15 pairs.
            for (size_t b = a + 1; b < 6; ++b) {
                const Color x = t.colorList[a], y = t.colorList[b];
                // Sum of the three channel differences, from 0 to 3, with alpha ignored. For
                // example #FF0000 and #FF2020 differ by 32/255 twice, about 0.251, which only just
                // passes.
                const float d = std::abs(x.r - y.r) + std::abs(x.g - y.g) + std::abs(x.b - y.b);
                EXPECT_GT(d, 0.25f) << "colours " << a + 1 << " and " << b + 1 << " are too close";
            }
        }
    }
    // The set drops duplicates, so two themes sharing a main-menu sprite would leave fewer than
    // three entries.
    EXPECT_EQ(backgrounds.size(), 3u) << "each theme has a main menu of its own";
}

TEST(ThemesFile, AFaultAnywhereRefusesTheWholeFile) {
    struct Case {
        const char* name;
        const char* text;
    };
    // Fields may be left out of a theme but not be malformed. In the last case the first theme is
    // an empty object, and the fault in the second still refuses both.
    const Case cases[] = {
        {"not JSON", "{\"themes\": ["},
        {"no list", "{\"themes\": {}}"},
        {"empty list", "{\"themes\": []}"},
        {"colour without #", "{\"themes\": [{\"defaultColor\": \"FFFFFF\"}]}"},
        {"colour of 4 digits", "{\"themes\": [{\"defaultColor\": \"#FFFF\"}]}"},
        {"colour not hex", "{\"themes\": [{\"gridDefaultColor\": \"#GG0000\"}]}"},
        {"colour as a number", "{\"themes\": [{\"gridDefaultColor\": 16777215}]}"},
        {"unknown theme type", "{\"themes\": [{\"THEME_TYPE\": \"GreenFrog\"}]}"},
        {"theme type in the wrong case", "{\"themes\": [{\"THEME_TYPE\": \"pinkbunny\"}]}"},
        {"bad colour in the list", "{\"themes\": [{\"colorList\": [\"#FF0000\", 3]}]}"},
        {"background not an object", "{\"themes\": [{\"bgIngame\": \"bg\"}]}"},
        {"second theme bad", "{\"themes\": [{}, {\"gridBgFlashColor\": {\"flashMidColor\": \"red\"}}]}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(ReadThemes(c.text, error));
        // A refusal must come with a message, since the empty result does not tell what was wrong.
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    // Eight digits carry alpha in the last two: 80 is 128, so the expected alpha is 128/255, about
    // 0.502. Six digits or eight are fine, but the four-digit form is refused above.
    auto alpha = ReadThemes("{\"themes\": [{\"bgIngameHoder\": {\"bgColor\": \"#10203080\"}}]}", error);
    ASSERT_TRUE(alpha) << error;
    EXPECT_NEAR(alpha->front().bgIngameHoder.bgColor.a, 128.0f / 255.0f, 1e-6);
    EXPECT_FALSE(alpha->front().bgIngameHoder.bgSprite) << "no sprite given: the graphic keeps its own";
}

// Runs the manager on small themes made in code, so these tests do not depend on the shipped file.
// SceneLoading is reset afterwards because choosing a theme leaves a load request that not every
// test takes.
class ThemeManagerTest : public testing::EngineTest {
protected:
    void TearDown() override {
        SceneLoading::Reset();
        testing::EngineTest::TearDown();
    }
    // The two fixed colours differ from each other, so a check can tell which field a component
    // read. Without `menuSprite` the theme has no main-menu sprite at all, which is a case of its
    // own.
    static Theme Named(const char* name, THEMES type, const char* menuSprite = nullptr) {
        Theme t;
        t.themeName = name;
        t.THEME_TYPE = type;
        if (menuSprite) t.bgUIMainMenu.bgSprite = menuSprite;
        t.bgUIMainMenu.bgColor = Color::FromHex(0x112233);
        t.defaultTextShadowColor = Color::FromHex(0x445566);
        return t;
    }
    ThemeManager* Build(std::vector<Theme> themes) {
        Object* o = Object::Create("ThemeManager");
        // Kept inactive until `themes` is filled, so the manager does not wake with an empty list.
        o->SetActive(false);
        auto* tm = o->AddComponent<ThemeManager>();
        tm->themes = std::move(themes);
        o->SetActive(true);
        return tm;
    }
};

TEST_F(ThemeManagerTest, ChoosingParsesTheNameLogsItAndReloadsTheScene) {
    struct Case {
        const char* name;
        size_t configured;
        const char* chosen;
        THEMES id;
        const char* shown;
    };
    // `id` is what the manager remembers and `shown` is the theme it hands out. They part when the
    // id lies past the list: with two themes WhiteCow stays chosen, but index 2 does not exist and
    // the first theme is shown. A name that cannot be parsed changes the id itself to PinkBunny.
    const Case cases[] = {
        {"a configured theme", 3, "BrownTeddy", THEMES::BrownTeddy, "teddy"},
        {"past the configured ones", 2, "WhiteCow", THEMES::WhiteCow, "bunny"},
        {"unparsable", 3, "Zebra", THEMES::PinkBunny, "bunny"},
        {"names are case-sensitive", 3, "whitecow", THEMES::PinkBunny, "bunny"},
        {"a number is a value", 3, "2", THEMES::WhiteCow, "cow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The manager survives a scene unload and makes later ones step aside, so each case needs
        // a fresh world to get its own.
        Engine::ResetWorld();
        SceneLoading::Reset();
        std::vector<Theme> themes = {Named("bunny", THEMES::PinkBunny), Named("teddy", THEMES::BrownTeddy),
                                     Named("cow", THEMES::WhiteCow)};
        // Trims from the end, so a size of 2 leaves bunny and teddy.
        themes.resize(c.configured);
        ThemeManager* tm = Build(themes);
        EXPECT_EQ(tm->currThemeID(), THEMES::PinkBunny) << "before any choice";
        EXPECT_EQ(tm->Theme().themeName, "bunny");
        std::vector<testing::LoggedParams> logged;
        testing::AnalyticsRecorder recorder([&](const std::string& e, const testing::LoggedParams& p) {
            // Other events are ignored, so the count below is about theme choices alone.
            if (e == "theme") logged.push_back(p);
        });
        tm->OnThemeSelected(c.chosen);
        EXPECT_EQ(tm->currThemeID(), c.id);
        EXPECT_EQ(tm->Theme().themeName, c.shown);
        ASSERT_EQ(logged.size(), 1u);
        // For "Zebra" the log holds "Zebra", although the manager falls back to PinkBunny.
        EXPECT_EQ(logged[0], (testing::LoggedParams{{"p_theme", c.chosen}})) << "the name as given";
        // Choosing only requests the load. Take hands over the pending scene name, and no scene is
        // really loaded here.
        EXPECT_EQ(SceneLoading::Take(), std::optional<std::string>("Scene_ThemeGeneric"));
    }
}

TEST_F(ThemeManagerTest, OutlivesASceneLoadAndALaterOneStepsAside) {
    ThemeManager* tm = Build({Named("bunny", THEMES::PinkBunny), Named("teddy", THEMES::BrownTeddy)});
    tm->OnThemeSelected("BrownTeddy");
    Object::Create("Board");
    // An ordinary object such as Board goes with the scene, which shows that the unload happened
    // and that the manager was kept on purpose.
    Scene::Current().Unload();
    ASSERT_EQ(ThemeManager::Instance(), tm);
    EXPECT_EQ(Object::Find("Board"), nullptr);
    // The returned pointer is dropped, because this manager gives way to the first one and must
    // not be used afterwards.
    Build({Named("other", THEMES::PinkBunny)});
    Frames(1);
    EXPECT_EQ(ThemeManager::Instance(), tm);
    EXPECT_EQ(CurrentTheme()->themeName, "teddy") << "the choice lasts for the run";
}

TEST_F(ThemeManagerTest, ComponentsApplyTheirValueOnceAndOnlyWhereTheirGraphicIs) {
    Build({Named("plain", THEMES::PinkBunny), Named("pictured", THEMES::BrownTeddy, "bg_teddy")});
    // Makes a fresh image each time. The theme is applied as the component is added, so the result
    // can be checked without running a frame.
    auto menuImage = [] {
        UIImage* image = CreateUIImage(CreateUIObject("Menu", nullptr), "Background", "white");
        image->GetObject()->AddComponent<ThemeBgMainMenu>();
        return image;
    };
    UIImage* plain = menuImage();
    EXPECT_EQ(plain->sprite, "white") << "a theme without a main-menu sprite keeps the image's own";
    EXPECT_EQ(plain->color, Color::FromHex(0x112233)) << "... and only tints it";
    ThemeManager::Instance()->OnThemeSelected("BrownTeddy");
    EXPECT_EQ(plain->sprite, "white") << "a themed object never updates after it was made";
    UIImage* pictured = menuImage();
    // Only an image made after the choice gets the new theme's sprite.
    EXPECT_EQ(pictured->sprite, "bg_teddy");

    // A text with an outline and a shadow: the shadow is recoloured, the outline is not.
    UILabel* label = CreateUILabel(CreateUIObject("Texts", nullptr), "Title", "TESSERA", 60);
    label->outline = true;
    label->outlineColor = Color{0, 0, 0, 1};
    // The shadow flag has to be set before the component is added, because the component looks at
    // the label once.
    label->shadow = true;
    label->GetObject()->AddComponent<ThemeTextShadowColor>();
    EXPECT_EQ(label->shadowColor, Color::FromHex(0x445566));
    EXPECT_EQ(label->outlineColor, (Color{0, 0, 0, 1}));
    UILabel* outlined = CreateUILabel(CreateUIObject("Texts2", nullptr), "Title", "TESSERA", 60);
    outlined->outline = true;
    const Color shadowBefore = outlined->shadowColor;
    outlined->GetObject()->AddComponent<ThemeTextShadowColor>();
    EXPECT_EQ(outlined->outlineColor, (Color{0, 0, 0, 1})) << "an outline alone is no shadow";
    EXPECT_EQ(outlined->shadowColor, shadowBefore);

    // A sprite component on an object without a sprite does nothing, and on an effect it keeps
    // the effect's opacity.
    Object* bare = Object::Create("Bare");
    bare->AddComponent<ThemeBgInGame>();
    // The component must cope with a missing renderer and must not add one of its own.
    EXPECT_EQ(bare->GetComponent<SpriteRenderer>(), nullptr);
    Object* flash = Object::Create("Flash");
    auto* sprite = flash->AddComponent<SpriteRenderer>("white", Vec2{1, 1}, 0);
    // An opacity of 0.4 stands out from a fully opaque colour, so taking the theme's alpha along
    // with its colour would show.
    sprite->color = Color{1, 1, 1, 0.4f};
    flash->AddComponent<ThemeGridBgFlashGameOverColor>();
    EXPECT_FLOAT_EQ(sprite->color.a, 0.4f);
}

TEST_F(ThemeManagerTest, WithoutAManagerOrWithoutThemesThemedObjectsKeepTheirLook) {
    // Both ways of having no theme must end alike: no manager at all, and a manager whose list is
    // empty.
    for (bool manager : {false, true}) {
        SCOPED_TRACE(manager ? "a manager without themes (the file was missing)" : "no manager");
        Engine::ResetWorld();
        if (manager) Build({});
        // An explicit dark colour, so that a default theme's colour applied by mistake would be
        // seen.
        UIImage* image = CreateUIImage(CreateUIObject("Menu", nullptr), "Background", "white", Color::FromHex(0x18203A));
        image->GetObject()->AddComponent<ThemeBgMainMenu>();
        image->GetObject()->AddComponent<UICharacters>();
        Object* scenery = Object::Create("InGameBackground");
        auto* sprite = scenery->AddComponent<SpriteRenderer>("white", Vec2{1, 1}, 0);
        sprite->color = Color::FromHex(0x18203A);
        scenery->AddComponent<ThemeBgInGame>();
        EXPECT_EQ(image->color, Color::FromHex(0x18203A));
        EXPECT_EQ(sprite->color, Color::FromHex(0x18203A)) << "not a white screen";
        // UICharacters adds no child object when there is no theme to take a character from.
        EXPECT_EQ(image->GetObject()->ChildCount(), 0u);
        // Null even when a manager exists but has no themes, so callers have to check the theme
        // and not just the manager.
        EXPECT_EQ(CurrentTheme(), nullptr);
    }
}

}  // namespace
}  // namespace tessera
