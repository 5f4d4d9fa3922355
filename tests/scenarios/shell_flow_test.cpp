// The app shell end to end: consent on the first start, the loading screen, the main menu and
// its buttons, `mode` from wherever the app is, the dialog stack through taps and the back key.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/game_scene.h"
#include "app/shell_setup.h"
#include "game/ad_events.h"
#include "shell/dialog_ids.h"
#include "game/game_manager.h"
#include "game/power_up_events.h"
#include "platform/scene/camera.h"
#include "supply/rotation_holder_events.h"
#include "platform/engine.h"
#include "platform/object.h"
#include "platform/services/dev_console.h"
#include "platform/storage/prefs.h"
#include "platform/tween.h"
#include "platform/ui/ui.h"
#include "shell/screen_manager.h"
#include "shell/select_game_type.h"
#include "support/analytics_recorder.h"
#include "support/app_harness.h"
#include "support/wired_stand_ins.h"

namespace tessera {
namespace {

using testing::AppHarness;

// Runs the built app from text scripts and checks the JSON that each `dump` in a script returns:
// screen, state, mode and open dialogs. Tests that need a certain start write the stored
// preferences first and then restart, so the app comes up reading them. Where a dump says too
// little, they look objects up by name, raise game events directly or count callbacks. The fixture
// also keeps a list of analytics events, filled by a recorder that has to be set up again after a
// restart.
class ShellFlowTest : public AppHarness {
protected:
    // The base class builds the app first, so the events of the very first screen have already
    // gone by when recording starts.
    void SetUp() override {
        AppHarness::SetUp();
        Record();
    }
    void TearDown() override {
        AppHarness::TearDown();
    }
    // Analytics events with their first parameter, from now on (a restart needs it again).
    void Record() {
        events.clear();
        // emplace destroys the old recorder before it builds the new one, so two recorders do not
        // fill the list at the same time.
        recorder.emplace([this](const std::string& e, const testing::LoggedParams& p) {
            // The name is joined with the value of the first parameter: screen_show with CONSENT
            // becomes "screen_show CONSENT", while an event without parameters stays a bare
            // "consent".
            events.push_back(e + (p.empty() ? "" : " " + p.front().second));
        });
    }
    // Searches for the label below the named object, because both mode buttons have a label called
    // BestScore. If the object, the label or its component is absent, the result is "<missing>",
    // so a comparison fails with a readable text instead of a null pointer.
    std::string Text(const char* object, const char* label) const {
        Object* o = Object::Find(object);
        Object* l = o ? o->FindDeep(label) : nullptr;
        UILabel* text = l ? l->GetComponent<UILabel>() : nullptr;
        return text ? text->text : "<missing>";
    }
    // False both for an object that is not found and for one that is found but inactive, so
    // EXPECT_FALSE(Shown(...)) does not prove that the object exists.
    static bool Shown(const char* name) {
        Object* o = Object::Find(name);
        return o && o->ActiveInHierarchy();
    }
    std::vector<std::string> events;
    // Declared after the event list, so it is destroyed before the list its callback writes to.
    std::optional<testing::AnalyticsRecorder> recorder;
};

// One script crosses the whole first start, and the order of the recorded events is checked
// afterwards. The restart then proves that the answer was stored, not just remembered by the
// running app.
TEST_F(ShellFlowTest, TheFirstStartAsksForConsentThenLoadsAndLaterStartsGoStraightToLoading) {
    // Just before the loading screen's own delay ends, and well after its exit animation.
    const float delay = GameSceneTuning{}.delayToSwitchScreen;
    // The two waits add up to the delay plus 0.6 seconds, split at 90 percent of the delay. With a
    // delay of 1 second the third dump would come after 0.9 seconds and the fourth 0.7 seconds
    // later. Taking the delay from the tuning keeps the test valid when that value changes.
    auto dumps = RunScript("dump\ntap AcceptButton\ndump\nwait " + std::to_string(delay * 0.9f) + "\ndump\nwait " +
                           std::to_string(delay * 0.1f + 0.6f) + "\ndump\n");
    ASSERT_EQ(dumps.size(), 4u);
    EXPECT_EQ(dumps[0]["screen"], "CONSENT");
    EXPECT_EQ(dumps[1]["screen"], "LOADING");
    EXPECT_EQ(Prefs::GetInt(ScreenManager::kConsentKey, 0), 1);
    EXPECT_EQ(dumps[2]["screen"], "LOADING") << "sign-in failed at once, but the delay still holds";
    EXPECT_EQ(dumps[3]["screen"], "MAINMENU");
    EXPECT_EQ(dumps[3]["state"], "none");
    // Accepting shows LOADING first, then logs "consent".
    const std::vector<std::string> expected = {"screen_show CONSENT", "screen_show LOADING", "consent",
                                               "screen_show MAINMENU"};
    // Only screen changes and the consent event are kept; rfind with position 0 is a test for the
    // prefix. Other analytics may come and go without breaking the order checked here.
    std::vector<std::string> shell;
    for (const std::string& e : events) {
        if (e.rfind("screen_show", 0) == 0 || e == "consent") shell.push_back(e);
    }
    // The first screen is shown while the scene is built, before this test listens.
    EXPECT_EQ(shell, std::vector<std::string>(expected.begin() + 1, expected.end()));

    Restart();
    Record();
    dumps = RunScript("dump\nwait 1.5\ndump\n");
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(dumps[0]["screen"], "LOADING");
    EXPECT_EQ(dumps[1]["screen"], "MAINMENU");
}

// Each case brings the app to a different place and then gives the same command. The dump right
// after it shows that the game starts at once. The one two seconds later would catch a loading
// screen that still switches to the menu when its delay runs out.
TEST_F(ShellFlowTest, ModeStartsAGameFromWhereverTheAppIs) {
    struct Case {
        const char* name;
        const char* before;  // script run first
        const char* mode;
    };
    const std::vector<Case> cases = {
        {"consent screen at frame 0", "", "MatchLine"},
        {"loading screen", "tap AcceptButton\n", "Match3"},
        {"main menu", "tap AcceptButton\nwait 2\n", "MatchLine"},
        {"a game of the other mode", "mode Match3\nwait 1\n", "MatchLine"},
        {"a paused game", "mode MatchLine\nwait 1\nkey back\nframes 2\n", "Match3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stored preferences survive a restart. Without this, a consent given in an earlier case
        // would make the next one begin on the loading screen, where there is no AcceptButton to
        // tap.
        Prefs::DeleteKey(ScreenManager::kConsentKey);
        Restart();
        auto dumps = RunScript(std::string(c.before) + "mode " + c.mode + "\ndump\nwait 2\ndump\n");
        ASSERT_EQ(dumps.size(), 2u);
        for (const auto& d : dumps) {
            EXPECT_EQ(d["state"], "Playing");
            EXPECT_EQ(d["mode"], c.mode);
            EXPECT_EQ(d["screen"], "INGAME");
            EXPECT_EQ(d["dialogs"], nlohmann::json::array());
        }
        // A fresh start reaches the game within a couple of seconds of game time.
        if (std::string(c.before).empty()) {
            EXPECT_LT(dumps[0]["time"].get<double>(), 2.0);
        }
    }
}

// The first dump proves that the menu was reached before the tap, so a failure in the second one
// points at the button and not at the loading screen.
TEST_F(ShellFlowTest, TheModeButtonsStartTheirModes) {
    struct Case {
        const char* button;
        const char* mode;
    };
    for (const Case& c : {Case{"MatchLineButton", "MatchLine"}, Case{"Match3Button", "Match3"}}) {
        SCOPED_TRACE(c.button);
        Prefs::DeleteKey(ScreenManager::kConsentKey);
        Restart();
        auto dumps = RunScript(std::string("tap AcceptButton\nwait 1.5\ndump\ntap ") + c.button + "\nframes 2\ndump\n");
        ASSERT_EQ(dumps.size(), 2u);
        EXPECT_EQ(dumps[0]["screen"], "MAINMENU");
        EXPECT_EQ(dumps[1]["state"], "Playing");
        EXPECT_EQ(dumps[1]["mode"], c.mode);
        EXPECT_EQ(dumps[1]["screen"], "INGAME");
    }
}

// The two modes keep their best under different keys, MATCH_LINE_HIGHSCORE and HIGHSCORE.
// Different numbers, 321 and 45, reveal a button that reads the other mode's key.
TEST_F(ShellFlowTest, TheMenuShowsEachModesBestTheCoinsAndTheGreyedGift) {
    Prefs::SetInt("MATCH_LINE_HIGHSCORE", 321);
    Prefs::SetInt("HIGHSCORE", 45);
    Prefs::SetInt(ScreenManager::kConsentKey, 1);
    Restart();
    // Set up while the loading screen is still showing, so the balance is in place before the menu
    // first appears.
    testing::WalletStandIn wallet;
    wallet.balance = 740;
    RunScript("wait 1.5\n");
    ASSERT_TRUE(Shown("MainMenuScreen"));
    EXPECT_EQ(Text("MatchLineButton", "BestScore"), "Best 321");
    EXPECT_EQ(Text("Match3Button", "BestScore"), "Best 45");
    EXPECT_EQ(Text("MainMenuScreen", "CoinText"), "740");
    // The gift has two objects, a greyed one and a live one, and exactly one of them should show.
    // Checking both catches a menu that shows the pair together.
    EXPECT_TRUE(Shown("DailyGiftNotAvailable"));
    EXPECT_FALSE(Shown("DailyGiftButton"));
    auto dumps = RunScript("tap SettingsButton\nframes 2\ndump\n");
    ASSERT_EQ(dumps.size(), 1u);
    // Braces around one string make a JSON array with one element, so this also says that no other
    // dialog is open.
    EXPECT_EQ(dumps[0]["dialogs"], nlohmann::json{"SETTINGS"});
    EXPECT_EQ(dumps[0]["screen"], "MAINMENU");
}

// The menu is kept from one visit to the next: back from a game it shows the best and the coins
// of now, and its entrance plays again as on a fresh menu.
TEST_F(ShellFlowTest, BackFromAGameTheKeptMenuShowsTheNewBestAndCoins) {
    // Starting from 0 means that any points at all set a new best.
    Prefs::SetInt("MATCH_LINE_HIGHSCORE", 0);
    Prefs::SetInt("HIGHSCORE", 45);
    Prefs::SetInt(ScreenManager::kConsentKey, 1);
    Restart();
    testing::WalletStandIn wallet;
    wallet.balance = 740;
    RunScript("wait 1.5\n");
    // Held as a Ref, like the figure below, because it turns false once its object is destroyed.
    // The checks made during the game use that to tell a menu that is hidden from a figure that is
    // gone.
    Ref<Object> menu = Object::Find("MainMenuScreen");
    ASSERT_TRUE(menu && menu->ActiveInHierarchy());
    EXPECT_EQ(Text("MatchLineButton", "BestScore"), "Best 0");
    Ref<Object> figure = menu->FindDeep("Character");
    ASSERT_TRUE(figure) << "the theme's figure breathes beside the title";

    // A clear scores; the wallet changes behind the menu's back.
    std::string board = "board 111111111.";
    // Row 0 has nine filled squares and a gap in column 9, and the other nine rows are empty. The
    // single drop on cell 0 9 fills the gap and clears the row.
    for (int r = 1; r < 10; ++r) board += " ..........";
    RunScript("tap MatchLineButton\nwait 1\n" + board + "\ndeal 0:0:1 0:0:2 0:0:3\ndrag slot 0 to cell 0 9\nwait 0.5\n");
    const int32_t best = Prefs::GetInt("MATCH_LINE_HIGHSCORE", 0);
    ASSERT_GT(best, 0) << "the clear set a new best";
    wallet.balance = 815;
    EXPECT_TRUE(menu) << "kept while the game is played";
    EXPECT_FALSE(menu->ActiveInHierarchy());
    EXPECT_FALSE(figure) << "its endless breath does not run on behind the game";
    std::vector<std::string> tweening;
    // A std::function, because the lambda has to call itself to reach the children of children. It
    // collects names rather than a count, so a failure lists the objects that still animate.
    std::function<void(Object*)> walk = [&](Object* o) {
        if (Tweens::IsTweening(o)) tweening.push_back(o->Name());
        for (Object* c : o->Children()) walk(c);
    };
    walk(menu.get());
    EXPECT_EQ(tweening, std::vector<std::string>{}) << "nothing animates on the hidden menu";
    EXPECT_EQ(Tweens::Play(SelectGameType::kCornerBounce), 0) << "no bounce waits on the hidden menu";

    // Only one frame passes after the tap on Home. The checks below need the entrance animation at
    // its beginning, with the mode buttons still smaller than full size; a longer wait would let
    // it finish.
    auto dumps = RunScript("tap PauseButton\nwait 0.3\ntap HomeButton\nframes 1\ndump\n");
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(dumps[0]["screen"], "MAINMENU");
    EXPECT_EQ(Object::Find("MainMenuScreen"), menu.get()) << "the same menu";
    EXPECT_TRUE(menu->ActiveInHierarchy());
    EXPECT_EQ(Text("MatchLineButton", "BestScore"), "Best " + std::to_string(best));
    EXPECT_EQ(Text("Match3Button", "BestScore"), "Best 45");
    EXPECT_EQ(Text("MainMenuScreen", "CoinText"), "815");
    EXPECT_TRUE(Shown("DailyGiftNotAvailable"));
    EXPECT_FALSE(Shown("DailyGiftButton"));
    Object* modes = menu->FindDeep("Modes");
    ASSERT_NE(modes, nullptr);
    EXPECT_LT(modes->LocalScale().x, 1.0f) << "the mode buttons open again";
    Object* holder = menu->FindDeep("Characters");
    ASSERT_NE(holder, nullptr);
    // The old figure was destroyed when the menu was hidden. Exactly one child shows that a new
    // one was built and that figures do not pile up from visit to visit.
    ASSERT_EQ(holder->Children().size(), 1u) << "one figure, built anew";
    EXPECT_TRUE(Tweens::IsTweening(holder->Children()[0]));
    for (const char* corner : {"CornerTopLeft", "CornerBottomRight"}) {
        EXPECT_FLOAT_EQ(menu->FindDeep(corner)->LocalScale().x, 1.0f) << corner << ": no bounce left from the tap";
    }
    // After a second the entrance is over, so the buttons must have reached full size and not
    // stopped on the way.
    RunScript("wait 1\n");
    EXPECT_FLOAT_EQ(modes->LocalScale().x, 1.0f);
    auto again = RunScript("tap Match3Button\nframes 2\ndump\n");
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0]["mode"], "Match3") << "the kept menu's buttons start their modes";
}

// Two dialogs are pushed directly, so the stack has a known order. The four dumps follow it down:
// both open, the newer closed by back, the older closed by its own button, then back with nothing
// left to close.
TEST_F(ShellFlowTest, TapsAndTheBackKeyWorkTheDialogStackNewestFirst) {
    RunScript("tap AcceptButton\nwait 1.5\n");
    ASSERT_NE(DialogManager::Instance(), nullptr);
    ASSERT_NE(DialogManager::Instance()->PushDialog(DIALOGS::OUT_OF_COINS), nullptr);
    ASSERT_NE(DialogManager::Instance()->PushDialog(DIALOGS::LOADING_CIRCLE), nullptr);
    auto dumps = RunScript("dump\nkey back\nframes 2\ndump\ntap OutOfCoinsCloseButton\nframes 2\ndump\nkey back\nframes 2\ndump\n");
    ASSERT_EQ(dumps.size(), 4u);
    // The outer parentheses are needed: without them the macro would split the braced list at its
    // comma.
    EXPECT_EQ(dumps[0]["dialogs"], (nlohmann::json{"OUT_OF_COINS", "LOADING_CIRCLE"}));
    EXPECT_EQ(dumps[1]["dialogs"], (nlohmann::json{"OUT_OF_COINS"}));
    EXPECT_EQ(dumps[2]["dialogs"], nlohmann::json::array());
    EXPECT_EQ(dumps[3]["screen"], "MAINMENU") << "back on the menu with nothing open asks; it does not leave";
    EXPECT_FALSE(Engine::QuitRequested());
}

// The same key does two things depending on the stack. With no dialog open it pauses the game and
// pushes PAUSE; with PAUSE on top it removes the dialog, and the state goes back to Playing.
TEST_F(ShellFlowTest, BackPausesAPlayedGameAndClosesThePauseAgain) {
    auto dumps = RunScript("mode MatchLine\nwait 0.5\nkey back\nframes 2\ndump\nkey back\nframes 2\ndump\n");
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(dumps[0]["state"], "Paused");
    EXPECT_EQ(dumps[0]["dialogs"], (nlohmann::json{"PAUSE"}));
    EXPECT_EQ(dumps[1]["dialogs"], nlohmann::json::array());
    EXPECT_EQ(dumps[1]["state"], "Playing");
    EXPECT_EQ(dumps[1]["screen"], "INGAME");
}

TEST_F(ShellFlowTest, BackWithTheDeveloperConsoleOpenClosesOnlyTheConsole) {
    RunScript("mode MatchLine\nwait 0.5\nkey console\nframes 2\n");
    // Finding the close button is the test for an open console. Without this check the later one,
    // that the button is gone, would also pass if the console had never opened.
    ASSERT_NE(FindUIObjectByName(DevConsoleOverlay::kCloseButtonName), nullptr) << "the console is open";
    auto dumps = RunScript("key back\nframes 2\ndump\n");
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(dumps[0]["state"], "Playing");
    EXPECT_EQ(dumps[0]["dialogs"], nlohmann::json::array());
    EXPECT_EQ(FindUIObjectByName(DevConsoleOverlay::kCloseButtonName), nullptr) << "the console closed";
    dumps = RunScript("key back\nframes 2\ndump\n");
    // at(0) throws when the script returned no dump, which fails the test instead of reading past
    // the end.
    EXPECT_EQ(dumps.at(0)["state"], "Paused") << "with the console gone, back reaches the game again";
}

// Raises each event by hand and counts the calls of a separate subscriber. Pushing REVIVE goes
// through the same event as PAUSE and OUT_OF_COINS but must count 0, which shows that the dialog
// id is looked at and not just the push.
TEST_F(ShellFlowTest, TheCountdownCancellersAreThePowerUpsRotationThePauseOrCoinsDialogAndVideos) {
    int cancels = 0;
    SubscriptionBag bag;
    // Declared after the counter that its callback captures, so it is destroyed first.
    SubscribeAutoGameOverCancellers(bag, [&] { ++cancels; });
    struct Case {
        const char* name;
        std::function<void()> raise;
        int cancels;
    };
    const std::vector<Case> cases = {
        {"power-up selected", [] { PowerUpEvents::PowerUpSelected.Raise(PowerUpType::BOMB); }, 1},
        {"rotate mode on", [] { RotationHolderEvents::OnEnableRotatePentoMinos.Raise(); }, 1},
        {"pause pushed", [] { DialogEvents::OnDialogPushEvent.Raise(DIALOGS::PAUSE); }, 1},
        {"out of coins pushed", [] { DialogEvents::OnDialogPushEvent.Raise(DIALOGS::OUT_OF_COINS); }, 1},
        {"another dialog pushed", [] { DialogEvents::OnDialogPushEvent.Raise(DIALOGS::REVIVE); }, 0},
        {"video started", [] { AdEvents::OnRewardedVideoShowStarted.Raise(REWARDED_ADS::REVIVE); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cancels = 0;
        c.raise();
        // The game's own set (subscribed when the shell was built) reacts too; it only stops a
        // countdown that runs, so this test's counter is what is checked.
        EXPECT_EQ(cancels, c.cancels);
    }
}

TEST_F(ShellFlowTest, ACancellerStopsTheCountdownOfTheControllerInPlayAfterARestart) {
    Restart();  // a second scene: its controller, not the first one, must hear the cancel
    RunScript("tap AcceptButton\nmode MatchLine\nwait 1\n");
    GameManager* gm = GameManager::Instance();
    ASSERT_NE(gm, nullptr);
    int stopped = 0;
    // Counts from here on, after the restart and the start of the game, so stops raised earlier do
    // not matter.
    Subscription sub = GameManager::OnStopAutoGameOverTriggered.Subscribe([&] { ++stopped; });
    // A drop that leaves the bar partly empty starts the countdown.
    RunScript("wait 2\ndeal 0:0:1 0:0:2 0:0:3\ndrag slot 0 to cell 0 0\nwait 0.3\n");
    // The countdown has to be running at this point; otherwise the checks after the event would
    // say nothing about cancelling it.
    ASSERT_TRUE(gm->autoGameOverCoroutine().has_value());
    PowerUpEvents::PowerUpSelected.Raise(PowerUpType::BOMB);
    EXPECT_EQ(stopped, 1);
    // The counter shows that the stop was announced; this shows that the controller in play has
    // really dropped its countdown.
    EXPECT_FALSE(gm->autoGameOverCoroutine().has_value());
}

TEST_F(ShellFlowTest, TheMenuAndConsentFitOnScreensOfAnyShape) {
    // Width to height goes from 0.45 (720 by 1600) through 0.75 (1536 by 2048) to about 1.78 (1920
    // by 1080). The last size has the shape of the first at half the scale, which tests size apart
    // from shape.
    const Vec2 sizes[] = {{1080, 1920}, {720, 1600}, {1440, 3200}, {1536, 2048}, {1920, 1080}, {540, 960}};
    const std::vector<const char*> consentItems = {"AcceptButton", "PrivacyPolicyButton", "TermsButton", "ConsentText"};
    const std::vector<const char*> menuItems = {"MatchLineButton", "Match3Button", "SettingsButton", "CoinPanel",
                                                "DailyGiftNotAvailable", "Logo"};
    // Compares each rectangle with those before it, so every pair is looked at once. A failed
    // ASSERT leaves only this lambda, and the remaining sizes are still checked.
    auto check = [](const std::vector<const char*>& names, Vec2 screen) {
        std::vector<Rect> rects;
        for (const char* n : names) {
            Object* o = FindUIObjectByName(n);
            ASSERT_NE(o, nullptr) << n;
            const Rect r = o->GetComponent<RectTransform>()->ScreenRect();
            // Half a pixel of tolerance on each side absorbs rounding: on a screen 1080 wide, a
            // right edge at 1080.5 still passes.
            EXPECT_GE(r.x, -0.5f) << n;
            EXPECT_GE(r.y, -0.5f) << n;
            EXPECT_LE(r.x + r.w, screen.x + 0.5f) << n;
            EXPECT_LE(r.y + r.h, screen.y + 0.5f) << n;
            for (size_t i = 0; i < rects.size(); ++i) {
                const Rect& q = rects[i];
                // Two rectangles are apart when one ends before the other begins on either axis.
                // Touching counts as apart: one from 100 to 150 and another starting at 150 do not
                // overlap.
                const bool apart = r.x >= q.x + q.w || q.x >= r.x + r.w || r.y >= q.y + q.h || q.y >= r.y + r.h;
                EXPECT_TRUE(apart) << n << " overlaps " << names[i];
            }
            rects.push_back(r);
        }
    };
    RunScript("frames 30\n");  // open animations done
    for (Vec2 size : sizes) {
        SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
        // No frame runs between the new size and the measuring, so the rectangles must follow the
        // screen size at once.
        Camera::SetScreenSize(size);
        check(consentItems, size);
    }
    Camera::SetScreenSize({1080, 1920});
    // The wait covers the loading screen and the menu's entrance, so the items are measured at
    // their final size.
    RunScript("tap AcceptButton\nwait 2\n");
    for (Vec2 size : sizes) {
        SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
        Camera::SetScreenSize(size);
        check(menuItems, size);
    }
    // Without this the last size of the loop, 540 by 960, would still be set when the test ends.
    Camera::SetScreenSize({1080, 1920});
}

}  // namespace
}  // namespace tessera
