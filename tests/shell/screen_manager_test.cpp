// Screens: one at a time, the first one depends on the stored consent, ShowScreenEvent comes on
// the third frame end after a switch, and the state bridge turns game states into screens.
#include <gtest/gtest.h>

#include "game/game_manager.h"
#include "shell/screen_manager.h"
#include "shell/ui_manager.h"
#include "platform/ui/event_system.h"
#include "shell_fixture.h"

namespace tessera {
namespace {

using testing::lifecycle;
using testing::ShellTest;

TEST_F(ShellTest, TheFirstScreenIsConsentUntilItWasAccepted) {
    struct Case {
        bool accepted;
        SCREENS first;
    };
    for (const Case& c : {Case{false, SCREENS::CONSENT}, Case{true, SCREENS::LOADING}}) {
        SCOPED_TRACE(c.accepted);
        // The first screen is chosen while the managers come up, so each case needs a new world,
        // with the consent stored or deleted before BuildManagers.
        Engine::ResetWorld();
        if (c.accepted) {
            Prefs::SetInt(ScreenManager::kConsentKey, 1);
        } else {
            Prefs::DeleteKey(ScreenManager::kConsentKey);
        }
        BuildManagers();
        EXPECT_EQ(Current(), c.first);
    }
}

TEST_F(ShellTest, ASwitchGoesOutOnTheThirdFrameEndAndTheOldScreenGoesFirst) {
    BuildManagers();
    Frames(5);  // LOADING announced
    std::vector<std::pair<SCREENS, int64_t>> shown;
    Subscription sub = ScreenManager::ShowScreenEvent.Subscribe([&](SCREENS s) { shown.emplace_back(s, Time::frameCount()); });
    lifecycle.clear();
    int64_t switchFrame = -1;
    // Switched inside a running frame, so that this frame's own end is the first of the three.
    // With the switch in frame n, the next frame ends second and the event comes in frame n + 2.
    InFrame([&] {
        switchFrame = Time::frameCount();
        sm->ShowScreen(SCREENS::MAINMENU);
    });
    // The old screen is disabled before the new one wakes, so the two are not enabled together,
    // and all of it has happened by the time the call returns.
    EXPECT_EQ(lifecycle, (std::vector<std::string>{"LoadingView disable", "MenuView awake", "MenuView enable"}));
    EXPECT_EQ(analytics.back(), "screen_show MAINMENU");
    Frames(1);
    EXPECT_TRUE(shown.empty()) << "not on the first or second frame end";
    EXPECT_FALSE(sm->CurrentScreenAnnounced());
    Frames(1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], std::make_pair(SCREENS::MAINMENU, switchFrame + 2));
    EXPECT_TRUE(sm->CurrentScreenAnnounced());
}

TEST_F(ShellTest, TheFloorsBelowHearWhatAScreenMeansBeforeTheShellHearsWhichScreen) {
    BuildManagers();
    Frames(5);  // LOADING announced
    struct Case {
        SCREENS screen;
        bool startUp, home, board;
    };
    // LOADING has to come last: it is on show when the loop begins, and asking for the screen on
    // show announces nothing.
    for (const Case& c : {Case{SCREENS::MAINMENU, false, true, false}, Case{SCREENS::INGAME, false, false, true},
                          Case{SCREENS::GAMEOVER, false, false, false}, Case{SCREENS::CONSENT, false, false, false},
                          Case{SCREENS::LOADING, true, false, false}}) {
        SCOPED_TRACE(EnumName(c.screen));
        std::vector<std::string> heard;
        // A letter stands for a flag that is set and a dash for one that is not: the main menu is
        // heard as "meaning -H-" and then "MAINMENU".
        Subscription below = ScreenShownEvents::OnScreenShown.Subscribe([&](const ScreenShown& s) {
            heard.push_back(std::string("meaning ") + (s.startUp ? "S" : "-") + (s.home ? "H" : "-") + (s.board ? "B" : "-"));
        });
        // These are two separate events, so the order in the list is the order in which they are
        // raised, not the order of the subscriptions.
        Subscription shell = ScreenManager::ShowScreenEvent.Subscribe([&](SCREENS s) { heard.push_back(std::string(EnumName(s))); });
        InFrame([&] { sm->ShowScreen(c.screen); });
        Frames(3);
        const std::string meaning = std::string("meaning ") + (c.startUp ? "S" : "-") + (c.home ? "H" : "-") + (c.board ? "B" : "-");
        EXPECT_EQ(heard, (std::vector<std::string>{meaning, std::string(EnumName(c.screen))}));
    }
}

TEST_F(ShellTest, ShowingTheScreenOnShowChangesNothing) {
    BuildManagers();
    Object* loading = sm->CurrentScreenDataObject()->screenObject.get();
    // Lets the first showing be announced before the subscription, or its event would be counted
    // as one of the second call.
    Frames(5);
    int events = 0;
    Subscription sub = ScreenManager::ShowScreenEvent.Subscribe([&](SCREENS) { ++events; });
    const size_t logged = analytics.size();
    EXPECT_EQ(sm->ShowScreen(SCREENS::LOADING), loading);
    Frames(5);
    EXPECT_EQ(events, 0);
    EXPECT_EQ(analytics.size(), logged);
}

TEST_F(ShellTest, OnlyTheMenuAndGameOverSwitchFromTheTryEntryPoint) {
    struct Case {
        SCREENS asked;
        SCREENS after;
    };
    // Each case starts again on LOADING, so a refused request is seen by LOADING staying on show.
    // NONE is refused as well; it does not clear the screen.
    for (const Case& c : {Case{SCREENS::INGAME, SCREENS::LOADING}, Case{SCREENS::LOADING, SCREENS::LOADING},
                          Case{SCREENS::CONSENT, SCREENS::LOADING}, Case{SCREENS::NONE, SCREENS::LOADING},
                          Case{SCREENS::MAINMENU, SCREENS::MAINMENU}, Case{SCREENS::GAMEOVER, SCREENS::GAMEOVER}}) {
        SCOPED_TRACE(EnumName(c.asked));
        Engine::ResetWorld();
        BuildManagers();
        sm->TryShowIntersitialAndScreen(c.asked);
        EXPECT_EQ(Current(), c.after) << "at once, not on a later frame";
    }
}

TEST_F(ShellTest, HideTakesOnlyTheScreenItNames) {
    BuildManagers();
    sm->ShowScreen(SCREENS::MAINMENU);
    // INGAME is not on show, so this must leave the menu alone.
    sm->HideScreen(SCREENS::INGAME);
    EXPECT_EQ(Current(), SCREENS::MAINMENU);
    sm->ShowScreen(SCREENS::INGAME);
    // A Ref turns false once its object is destroyed, which lets the test tell a destroyed screen
    // from one that is merely hidden.
    Ref<Object> inGame = sm->CurrentScreenDataObject()->screenObject;
    std::vector<SCREENS> events;
    Subscription sub = ScreenManager::ShowScreenEvent.Subscribe([&](SCREENS s) { events.push_back(s); });
    sm->HideScreen(SCREENS::INGAME);
    EXPECT_EQ(Current(), SCREENS::NONE);
    // The announcements of all three showings are still waiting at this point; these frames let
    // them go out and the hidden screen be destroyed.
    Frames(4);
    EXPECT_FALSE(inGame);
    // Every showing is announced, also of screens already gone; the hide adds nothing.
    EXPECT_EQ(events, (std::vector<SCREENS>{SCREENS::LOADING, SCREENS::MAINMENU, SCREENS::INGAME}));
}

TEST_F(ShellTest, AScreenWithoutTemplateLeavesNoScreen) {
    Object* o = Object::Create("ScreenManager");
    // Inactive while it is set up, so that the manager finds its parent and its screen list in
    // place when it is switched on and shows the first screen.
    o->SetActive(false);
    sm = o->AddComponent<ScreenManager>();
    sm->parent = Object::Create("Screens");
    // Only LOADING has a template, so the request for MAINMENU below finds nothing to build.
    sm->screenDataList = {{SCREENS::LOADING, &testing::NoteScreen<testing::kLoadingName>, {}}};
    o->SetActive(true);
    Frames(5);
    Ref<Object> loading = sm->CurrentScreenDataObject()->screenObject;
    int events = 0;
    Subscription sub = ScreenManager::ShowScreenEvent.Subscribe([&](SCREENS) { ++events; });
    analytics.clear();
    EXPECT_EQ(sm->ShowScreen(SCREENS::MAINMENU), nullptr);
    // The manager does not stay on the old screen when the new one cannot be built: it ends with
    // none, and neither an event nor an analytics line follows.
    EXPECT_EQ(Current(), SCREENS::NONE);
    Frames(5);
    EXPECT_FALSE(loading) << "the old screen still goes";
    EXPECT_EQ(events, 0);
    EXPECT_TRUE(analytics.empty());
}

// ---- screens kept between showings -----------------------------------------------------------

// A kept screen: it notes, as it is enabled, whether the part under it is enabled already.
bool keptViewFits = true;
// A screen that asks to be hidden rather than destroyed when another one takes its place. Before
// it is shown again, FitsTheNextShowing decides whether the hidden one may be used; here the tests
// set the answer through keptViewFits.
class KeptView : public BaseScreen {
public:
    bool KeptBetweenShowings() const override { return true; }
    bool FitsTheNextShowing() const override { return keptViewFits; }
    void OnEnable() override {
        lifecycle.push_back(std::string("KeptView enable, part ") + (GetObject()->Child(0)->ActiveInHierarchy() ? "on" : "off"));
    }
    void OnDisable() override { lifecycle.push_back("KeptView disable"); }
};
// The part is created before the component is added, because KeptView's OnEnable reads the first
// child.
Object* KeptScreen(Object* parent) {
    Object* o = CreateUIObject("KeptView", parent);
    CreateUIObject("Part", o);
    o->AddComponent<KeptView>();
    return o;
}

// Builds its own manager instead of calling BuildManagers, since INGAME needs the kept template.
// LOADING and MAINMENU stay ordinary screens to switch to and from, and the frames at the end let
// LOADING be announced before a test begins.
class KeptScreenTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The flag is a global, and a test that stops at a failed assertion can leave it false.
        keptViewFits = true;
        Object* o = Object::Create("ScreenManager");
        o->SetActive(false);
        sm = o->AddComponent<ScreenManager>();
        sm->parent = CreateUIObject("Screens", CreateUICanvas("Canvas")->GetObject());
        sm->screenDataList = {{SCREENS::LOADING, &testing::NoteScreen<testing::kLoadingName>, {}},
                              {SCREENS::MAINMENU, &testing::NoteScreen<testing::kMenuName>, {}},
                              {SCREENS::INGAME, &KeptScreen, {}}};
        o->SetActive(true);
        Frames(5);
    }
    // Null when no screen is on show.
    Object* Shown() const { return sm->CurrentScreenDataObject() ? sm->CurrentScreenDataObject()->screenObject.get() : nullptr; }
};

TEST_F(KeptScreenTest, AKeptScreenIsHiddenThenShownAgainWithItsTreeEnabledFirst) {
    sm->ShowScreen(SCREENS::INGAME);
    Ref<Object> kept = Shown();
    ASSERT_TRUE(kept);
    Frames(4);
    sm->ShowScreen(SCREENS::MAINMENU);
    // Time enough for an ordinary screen to be destroyed, so that the Ref still being set proves
    // this one was kept.
    Frames(4);
    ASSERT_TRUE(kept) << "hidden, not destroyed";
    EXPECT_FALSE(kept->ActiveSelf());
    // The part still exists under the hidden screen; the lookup by name passes over it because it
    // is inactive.
    EXPECT_EQ(FindUIObjectByName("Part"), nullptr) << "nothing of it is on show";

    std::vector<SCREENS> events;
    Subscription sub = ScreenManager::ShowScreenEvent.Subscribe([&](SCREENS s) { events.push_back(s); });
    lifecycle.clear();
    analytics.clear();
    EXPECT_EQ(sm->ShowScreen(SCREENS::INGAME), kept.get());
    // "part on" means the children are active before the view's own OnEnable runs, so a kept view
    // may rely on them there just as a newly built one does.
    EXPECT_EQ(lifecycle, (std::vector<std::string>{"MenuView disable", "KeptView enable, part on"}));
    EXPECT_EQ(analytics, std::vector<std::string>{"screen_show INGAME"}) << "each showing is logged";
    Frames(3);
    EXPECT_EQ(events, std::vector<SCREENS>{SCREENS::INGAME}) << "and announced";
    EXPECT_TRUE(sm->CurrentScreenAnnounced());
    EXPECT_EQ(Current(), SCREENS::INGAME);
}

TEST_F(KeptScreenTest, AKeptScreenThatNoLongerFitsOrWasDestroyedIsBuiltAnew) {
    struct Case {
        const char* what;
        bool fits;
        bool destroyOutside;
    };
    // The first screen is alive but refuses to be reused; the second would agree but no longer
    // exists. Both must end in a new build.
    for (const Case& c : {Case{"unfit", false, false}, Case{"destroyed", true, true}}) {
        SCOPED_TRACE(c.what);
        // In the second round INGAME is still on show from the first, so this call changes nothing
        // and simply picks up that screen.
        sm->ShowScreen(SCREENS::INGAME);
        Ref<Object> old = Shown();
        sm->ShowScreen(SCREENS::MAINMENU);
        keptViewFits = c.fits;
        // The manager is not told, so it has to notice by itself that the screen it kept is gone.
        if (c.destroyOutside) Object::Destroy(old.get());
        Frames(1);
        lifecycle.clear();
        Object* shown = sm->ShowScreen(SCREENS::INGAME);
        ASSERT_NE(shown, nullptr);
        // This matters for the unfit case, where the old object is still there to be returned by
        // mistake. In the destroyed case the Ref is already empty.
        EXPECT_NE(shown, old.get());
        EXPECT_EQ(lifecycle.back(), "KeptView enable, part on");
        Frames(1);
        EXPECT_FALSE(old) << "the old one is gone";
        EXPECT_EQ(Shown(), shown);
        keptViewFits = true;
    }
}

// ---- UIManager: game states to screens -------------------------------------------------------

TEST_F(ShellTest, GameStatesBecomeScreensAndDialogs) {
    struct Case {
        GameState now, old;
        SCREENS screen;
        std::vector<DIALOGS> dialogs;
    };
    // Only Playing out of Prepare opens the game screen. Playing after a pause or a revive keeps
    // the screen on show, and so does Paused; MAINMENU, shown before each event, is the marker
    // that nothing was switched. Waiting for a revive leaves the screen too, but opens the REVIVE
    // dialog.
    const std::vector<Case> cases = {
        {GameState::Playing, GameState::Prepare, SCREENS::INGAME, {}},
        {GameState::Playing, GameState::Paused, SCREENS::MAINMENU, {}},
        {GameState::Playing, GameState::PreGameOverWaitForRevive, SCREENS::MAINMENU, {}},
        {GameState::PreGameOverWaitForRevive, GameState::PreOutOfMovesWaitForRevive, SCREENS::MAINMENU, {DIALOGS::REVIVE}},
        {GameState::GameOver, GameState::PreGameOverWaitForRevive, SCREENS::GAMEOVER, {}},
        {GameState::Paused, GameState::Playing, SCREENS::MAINMENU, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EnumName(c.now)) + " from " + EnumName(c.old));
        Engine::ResetWorld();
        BuildManagers();
        Object::Create("UIManager")->AddComponent<UIManager>();
        sm->ShowScreen(SCREENS::MAINMENU);
        // The new state comes first, the old one second. No frame runs before the checks, so
        // screen and dialog must change within the event itself.
        GameManager::GameStateChanged.Raise(c.now, c.old);
        EXPECT_EQ(Current(), c.screen);
        EXPECT_EQ(Open(), c.dialogs);
    }
}

TEST_F(ShellTest, GameOverShowsItsScreenOverAnOpenDialog) {
    BuildManagers();
    Object::Create("UIManager")->AddComponent<UIManager>();
    sm->ShowScreen(SCREENS::INGAME);
    dm->PushDialog(DIALOGS::REVIVE);
    // The revive dialog is still open when the game ends; it must not hold the switch back until
    // it is closed.
    GameManager::GameStateChanged.Raise(GameState::GameOver, GameState::PreGameOverWaitForRevive);
    EXPECT_EQ(Current(), SCREENS::GAMEOVER);
    EXPECT_EQ(Open(), std::vector<DIALOGS>{DIALOGS::REVIVE}) << "the dialog stays on the stack";
}

}  // namespace
}  // namespace tessera
