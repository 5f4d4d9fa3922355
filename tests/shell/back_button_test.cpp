// The back key: the newest dialog first, then what the screen on show says.
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/services/services.h"
#include "shell/back_button.h"
#include "shell_fixture.h"

namespace tessera {
namespace {

// Drives the back key handler through whole frames and checks what comes of it on the screen
// manager, the dialog stack, the game state and the quit flag. Tests arrange a screen, some
// dialogs and a game state, call PressBack for one frame, then read Open() and Current(). The menu
// case is covered twice: with the default alerts it ends in a dialog, with an answering alert in a
// quit request or nothing. Quit flag and alert service are static, so the test that changes them
// resets them.
class BackKeyTest : public testing::ShellGameTest {
protected:
    void SetUp() override {
        testing::ShellGameTest::SetUp();
        BuildManagers();
        back = Object::Create("Back")->AddComponent<AndroidBackButtonHandler>();
    }
    // One press, read by the handler in the next frame (no host here clears the key, so it is
    // cleared after that frame).
    void PressBack() {
        Input::PressBack();
        Frames(1);
        Input::Reset();
    }
    AndroidBackButtonHandler* back = nullptr;
};

TEST_F(BackKeyTest, ClosesOnlyTheNewestDialog) {
    sm->ShowScreen(SCREENS::INGAME);
    StartPlaying();
    dm->PushDialog(DIALOGS::SETTINGS);
    dm->PushDialog(DIALOGS::PAUSE);
    PressBack();
    EXPECT_EQ(Open(), std::vector<DIALOGS>{DIALOGS::SETTINGS});
    EXPECT_EQ(Current(), SCREENS::INGAME);
    // This press must stop at closing SETTINGS. If the handler went on to the screen's rule in the
    // same frame, INGAME in play would open PAUSE and the stack would not be empty.
    PressBack();
    EXPECT_TRUE(Open().empty());
    EXPECT_EQ(gm->GetGameState(), GameState::Playing) << "closing a dialog does nothing else that frame";
}

TEST_F(BackKeyTest, WithoutDialogsTheScreenDecides) {
    struct Case {
        const char* name;
        SCREENS screen;
        bool playing;
        bool tutorial;
        SCREENS after;
        std::vector<DIALOGS> dialogs;
    };
    const std::vector<Case> cases = {
        {"in play: pause", SCREENS::INGAME, true, false, SCREENS::INGAME, {DIALOGS::PAUSE}},
        {"in a tutorial: nothing", SCREENS::INGAME, true, true, SCREENS::INGAME, {}},
        {"not playing: nothing", SCREENS::INGAME, false, false, SCREENS::INGAME, {}},
        {"game over: menu", SCREENS::GAMEOVER, false, false, SCREENS::MAINMENU, {}},
        {"loading: nothing", SCREENS::LOADING, false, false, SCREENS::LOADING, {}},
        {"consent: nothing", SCREENS::CONSENT, false, false, SCREENS::CONSENT, {}},
        {"menu: asks whether to quit (no system alert here)", SCREENS::MAINMENU, false, false, SCREENS::MAINMENU,
         {DIALOGS::EXIT_QUESTION}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        while (dm->DialogCount() > 0) dm->PopDialog(dm->PushedDialogDatas().front());
        // The rows share one fixture, so the game is moved on from whatever state the row before
        // left, and only when it differs.
        if (c.playing && gm->GetGameState() != GameState::Playing) StartPlaying();
        if (!c.playing && gm->GetGameState() == GameState::Playing) gm->PauseGame();
        // Set for each row, so that Tut1 from the tutorial row does not carry over into the next
        // ones.
        gm->SetTUTState(c.tutorial ? TUTState::Tut1 : TUTState::none);
        sm->ShowScreen(c.screen);
        PressBack();
        EXPECT_EQ(Current(), c.after);
        EXPECT_EQ(Open(), c.dialogs);
    }
}

// A platform whose alert asks the player itself, answering as the test says.
class AnsweringAlerts : public LocalNativeAlerts {
public:
    explicit AnsweringAlerts(bool yes) : yes_(yes) {}
    bool Ask(const NativeQuestion& question, std::function<void(bool)> onAnswer) override {
        asked.push_back(question);
        // The answer arrives before Ask returns, so a quit is already requested when the press's
        // frame ends and can be checked right after PressBack.
        onAnswer(yes_);
        // True stands for a question the platform has taken on; the test then expects no
        // EXIT_QUESTION dialog.
        return true;
    }
    std::vector<NativeQuestion> asked;

private:
    bool yes_;
};

TEST_F(BackKeyTest, OnTheMenuTheSystemAlertAsksAndYesQuits) {
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        Engine::ClearQuit();
        // A new instance for each pass, so its asked list holds this pass's question alone.
        auto alerts = std::make_shared<AnsweringAlerts>(yes);
        Services::SetNativeAlerts(alerts);
        sm->ShowScreen(SCREENS::MAINMENU);
        PressBack();
        ASSERT_EQ(alerts->asked.size(), 1u);
        EXPECT_EQ(alerts->asked[0].title, "Exit Game");
        EXPECT_EQ(alerts->asked[0].message, "Are you sure you want to exit?");
        EXPECT_EQ(alerts->asked[0].yesButton, "Yes");
        EXPECT_EQ(alerts->asked[0].noButton, "No");
        EXPECT_TRUE(Open().empty()) << "the system asked: no dialog of the game's own";
        EXPECT_EQ(Engine::QuitRequested(), yes);
        EXPECT_EQ(Current(), SCREENS::MAINMENU);
    }
    // The last pass answers yes and leaves the quit request set; it is cleared here, and the alert
    // removed, before later tests run.
    Engine::ClearQuit();
    Services::SetNativeAlerts(nullptr);
}

}  // namespace
}  // namespace tessera
