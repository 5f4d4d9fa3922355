// The dialog stack: pushes build fresh instances in order, pops take exactly the dialog asked
// for (not only the top), events and analytics come in the documented order.
#include <gtest/gtest.h>

#include "platform/scene/camera.h"
#include "platform/ui/event_system.h"
#include "shell/base_dialog.h"
#include "shell/dialog_manager.h"
#include "shell_fixture.h"
#include "support/error_log.h"

namespace tessera {
namespace {

using testing::lifecycle;
using testing::ShellTest;

// Pushes and closes dialogs on a manager built without screens and checks the stack, the events,
// the analytics lines and the lifetime of the objects. Dialogs are closed by id, by stack entry,
// after a delay or through their own OnClose, and each way has to keep stack and objects in step.
// Timing matters throughout: a pop changes the stack and deactivates the object within the call,
// while destruction and the push event wait for the end of the frame. Tests therefore check some
// things at once and others after running frames.
class DialogStackTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        BuildManagers(/*withScreens=*/false);
    }
    BaseDialog* DialogOf(Object* o) { return o ? o->GetComponent<BaseDialog>() : nullptr; }
};

TEST_F(DialogStackTest, ClosingTheOlderOfTwoLeavesTheNewerAlone) {
    Object* a = dm->PushDialog(DIALOGS::PAUSE);
    Object* b = dm->PushDialog(DIALOGS::REVIVE);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->IsDescendantOf(dm->parent.get()));
    EXPECT_GT(b->SiblingIndex(), a->SiblingIndex()) << "the newer dialog draws on top";

    std::vector<std::pair<DIALOGS, int>> popped;
    Subscription sub = DialogManager::PopDialogEvent.Subscribe([&](DIALOGS id) {
        // Records the count as a subscriber sees it. With two dialogs open, {PAUSE, 1} shows that
        // the entry had left the stack before the event was raised; a 2 would mean the event came
        // first.
        popped.emplace_back(id, dm->DialogCount());
        EXPECT_FALSE(Ref<Object>(a)->ActiveSelf()) << "deactivated before the event";
    });
    bool callbackRan = false;
    BaseDialog* dialogA = DialogOf(a);
    dialogA->OnCloseCallBack = [&] {
        callbackRan = true;
        EXPECT_EQ(dm->DialogCount(), 1) << "the callback runs after the pop";
    };
    // A Ref turns false once its object is destroyed, so it can still be tested after the frame in
    // which the raw pointer a goes stale.
    Ref<Object> aRef = a;
    dialogA->OnClose();

    EXPECT_TRUE(callbackRan);
    EXPECT_EQ(popped, (std::vector<std::pair<DIALOGS, int>>{{DIALOGS::PAUSE, 1}}));
    EXPECT_EQ(Open(), std::vector<DIALOGS>{DIALOGS::REVIVE});
    EXPECT_TRUE(b->ActiveSelf());
    Frames(1);
    EXPECT_FALSE(aRef) << "destroyed at the end of the frame";
    // The pop is logged although the dialog was closed through its own OnClose and not by id.
    EXPECT_EQ(analytics, (std::vector<std::string>{"dialog_push PAUSE", "dialog_push REVIVE", "dialog_pop PAUSE"}));
}

TEST_F(DialogStackTest, ThePushOfAnOpenIdOpensASecondOnTopAndPopByIdTakesTheOlder) {
    Object* first = dm->PushDialog(DIALOGS::PAUSE);
    Object* second = dm->PushDialog(DIALOGS::PAUSE);
    ASSERT_NE(first, second);
    EXPECT_EQ(dm->DialogCount(), 2);

    // Two entries match this id, and the search has to settle on the older one, leaving the stack
    // as [second].
    dm->PopDialog(DIALOGS::PAUSE);
    ASSERT_EQ(dm->DialogCount(), 1);
    // Both entries carry the same id, so only the object tells which of them is left.
    EXPECT_EQ(dm->PushedDialogDatas()[0].dialogObject.get(), second);
    EXPECT_TRUE(dm->IsShowingDialog(DIALOGS::PAUSE));
    EXPECT_FALSE(first->ActiveSelf());
}

TEST_F(DialogStackTest, PopsThatMatchNothingChangeNothing) {
    struct Case {
        const char* name;
        bool pushFirst;                      // a REVIVE stays open meanwhile
        std::function<void(bool& callbackRan)> act;
        int errors;                          // the "behind" error line
    };
    const std::vector<Case> cases = {
        {"pop by an id that is not open", true, [this](bool&) { dm->PopDialog(DIALOGS::SETTINGS); }, 0},
        {"pop by id on an empty stack", false, [this](bool&) { dm->PopDialog(DIALOGS::PAUSE); }, 0},
        {"close a dialog that is not on the stack", true,
         [](bool& ran) {
             // Built straight from the template function and never pushed, so the manager has no
             // entry for it, while REVIVE is open.
             Object* stray = testing::NoteDialog<testing::kPauseName>(nullptr);
             stray->SetActive(true);
             auto* d = stray->GetComponent<BaseDialog>();
             d->OnCloseCallBack = [&ran] { ran = true; };
             d->OnClose();
         },
         0},
        {"close with an empty stack", false,
         [](bool& ran) {
             // The same stray dialog as in the row above, but with nothing on the stack. That
             // difference alone turns a silent close into one logged error.
             Object* stray = testing::NoteDialog<testing::kPauseName>(nullptr);
             stray->SetActive(true);
             auto* d = stray->GetComponent<BaseDialog>();
             d->OnCloseCallBack = [&ran] { ran = true; };
             d->OnClose();
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        while (dm->DialogCount() > 0) dm->PopDialog(dm->PushedDialogDatas().front());
        if (c.pushFirst) dm->PushDialog(DIALOGS::REVIVE);
        // Taken after the optional push, so it is [REVIVE] or empty, and the action must leave
        // exactly that.
        const std::vector<DIALOGS> before = Open();
        int pops = 0;
        // Subscribed only after the clean-up pops above, which would otherwise be counted as pops
        // of this row.
        Subscription sub = DialogManager::PopDialogEvent.Subscribe([&](DIALOGS) { ++pops; });
        testing::ErrorLog errors;
        bool callbackRan = false;
        c.act(callbackRan);
        EXPECT_EQ(Open(), before);
        EXPECT_EQ(pops, 0);
        EXPECT_EQ(errors.Count("Somthing is wrong ur are trying pop dialog that is behind"), c.errors);
        // The line before counts one message; this total makes sure that no other error was logged
        // beside it.
        EXPECT_EQ(static_cast<int>(errors.Count()), c.errors);
        // rfind with position 0 is a test for a prefix. It picks the two "close" rows, as the
        // "pop" rows set no callback.
        if (std::string(c.name).rfind("close", 0) == 0) {
            EXPECT_TRUE(callbackRan) << "the callback still runs";
        }
    }
}

TEST_F(DialogStackTest, PushEventComesAtTheEndOfThePushFrameAfterTheDialogWokeUp) {
    // Notes "late" and the frame number late in the frame, which gives the push event something to
    // be ordered against.
    Object::Create("Late")->AddComponent<testing::LateNote>();
    int64_t pushFrame = -1;
    Subscription sub = DialogManager::OnDialogPushEvent.Subscribe([&](DIALOGS id) {
        lifecycle.push_back("pushed " + std::string(EnumName(id)) + " " + std::to_string(Time::frameCount()));
    });
    InFrame([&] {
        // Read inside the frame, so it is the number of the frame in which the push happens.
        pushFrame = Time::frameCount();
        dm->PushDialog(DIALOGS::SETTINGS);
        EXPECT_EQ(analytics.back(), "dialog_push SETTINGS") << "logged in the push itself";
        lifecycle.push_back("returned");
    });
    const std::string f = std::to_string(pushFrame);
    // Awake and enable run inside PushDialog, before it returns. The event comes after the late
    // note but bears the same frame number, so it is put off to the frame's end and not to the
    // next frame.
    EXPECT_EQ(lifecycle, (std::vector<std::string>{"SettingsView awake", "SettingsView enable", "returned", "late " + f,
                                                   "pushed SETTINGS " + f}));
}

TEST_F(DialogStackTest, AnIdWithoutTemplateShowsNothing) {
    int pushes = 0;
    Subscription sub = DialogManager::OnDialogPushEvent.Subscribe([&](DIALOGS) { ++pushes; });
    EXPECT_EQ(dm->PushDialog(DIALOGS::LEADERBOARD), nullptr);
    // The push event is raised at a frame's end, so frames have to run before its absence means
    // anything.
    Frames(2);
    EXPECT_EQ(dm->DialogCount(), 0);
    EXPECT_EQ(pushes, 0);
    EXPECT_TRUE(analytics.empty());
}

TEST_F(DialogStackTest, PopWithDelayWaitsItsTime) {
    dm->PushDialog(DIALOGS::PAUSE);
    dm->PopDialogWithDelay(DIALOGS::PAUSE, 0.5f);
    // The delay is 0.5: after 0.4 the dialog must still be open, and after 0.4 + 0.2 = 0.6 it must
    // be gone.
    Seconds(0.4);
    EXPECT_TRUE(dm->IsShowingDialog(DIALOGS::PAUSE));
    Seconds(0.2);
    EXPECT_FALSE(dm->IsShowingDialog(DIALOGS::PAUSE));

    dm->PushDialog(DIALOGS::PAUSE);
    // A delay of zero may still take a frame, so the check comes after one and not straight after
    // the call.
    dm->PopDialogWithDelay(DIALOGS::PAUSE, 0);
    Frames(1);
    EXPECT_FALSE(dm->IsShowingDialog(DIALOGS::PAUSE));
}

TEST_F(DialogStackTest, TheSharedLookBlocksWhileOpenAndItsCloseFadeNeverDoes) {
    // Fixes the size that the pixel position below relies on: 540 is half of 1080, and 1300 lies
    // 340 away from the middle height of 960.
    Camera::SetScreenSize({1080, 1920});
    Object* dialog = dm->PushDialog(DIALOGS::LOADING_CIRCLE);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->ActiveInHierarchy());
    Frames(1);
    const Vec2 middle = {540, 1300};  // on the backdrop, below the panel
    Object* hit = EventSystem::RaycastAt(middle);
    ASSERT_NE(hit, nullptr);
    // The press may land on the dialog's root or on some child of it; either one keeps it from
    // what lies beneath.
    EXPECT_TRUE(hit->IsDescendantOf(dialog) || hit == dialog) << "the backdrop takes presses";

    dialog->GetComponent<BaseDialog>()->OnClose();
    EXPECT_FALSE(dialog->ActiveSelf()) << "the pop itself is immediate";
    EXPECT_EQ(dm->DialogCount(), 0);
    Frames(1);
    EXPECT_NE(Object::Find("DialogCloseFade"), nullptr) << "the dim layer fades out";
    EXPECT_EQ(EventSystem::RaycastAt(middle), nullptr) << "and catches nothing while it does";
    Seconds(0.3);
    EXPECT_EQ(Object::Find("DialogCloseFade"), nullptr);
}

TEST_F(DialogStackTest, ASecondManagerRemovesItself) {
    Object* o = Object::Create("DialogManager2");
    o->AddComponent<DialogManager>();
    Frames(1);
    EXPECT_EQ(DialogManager::Instance(), dm);
}

}  // namespace
}  // namespace tessera
