// The desktop reminder schedule: kept in the store across restarts, shown only when a reminder
// falls due while the game runs in the background, and the click that brings the game back.
#include "platform/services/desktop_notifications.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/storage/prefs.h"
#include "platform/storage/store.h"
#include "support/error_log.h"

namespace tessera {
namespace {

using namespace std::chrono_literals;

// Stands in for the desktop's notification display. The provider owns it and is replaced at each
// Start(), so what it records goes through pointers into the fixture, where it outlives the
// display.
struct FakeDisplay : INotificationDisplay {
    struct Shown {
        std::string id;
        std::string title;
        // Kept so that a test can play the player's click later, and more than once.
        OnAction onAction;
    };
    std::vector<Shown>* shown;
    int* closedAll;
    FakeDisplay(std::vector<Shown>* s, int* c) : shown(s), closedAll(c) {}
    bool Show(const std::string& id, const LocalNotification& n, OnAction onAction) override {
        shown->push_back({id, n.title, std::move(onAction)});
        return true;
    }
    void Close(const std::string&) override {}
    void CloseAll() override { ++*closedAll; }
    const char* Name() const override { return "fake"; }
};

class DesktopNotificationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the generated name over the X characters, so this has to be a writable
        // array and not a pointer to a literal. Each test gets a store of its own.
        char pattern[] = "/tmp/tessera-notes-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        ASSERT_TRUE(Storage::Open(dir));
        // From here the clock moves only when a test changes now, so due times are exact and no
        // test has to wait.
        now = NotificationClock::now();
    }
    void TearDown() override {
        // The provider goes first, while the store that holds its schedule is still open; the
        // directory is removed once the store is closed.
        provider.reset();
        Storage::Close();
        std::filesystem::remove_all(dir);
    }
    // A new provider on the same store, as after a restart of the game.
    DesktopNotifications& Start() {
        DesktopNotifications::Options o;
        o.now = [this] { return now; };
        o.inBackground = [this] { return background; };
        o.raiseWindow = [this] { ++raised; };
        // The assignment destroys the previous provider, so a reference from an earlier Start()
        // must not be used after this line. Initialize() runs afterwards, when the new provider is
        // the only one left on the store.
        provider = std::make_unique<DesktopNotifications>(std::make_unique<FakeDisplay>(&shown, &closedAll), o);
        provider->Initialize();
        return *provider;
    }
    LocalNotification Note(const char* title, std::chrono::seconds in) {
        LocalNotification n;
        n.title = title;
        // The title doubles as user data, which lets the click test recognise the reminder by the
        // data it carries.
        n.userData = {{"local_notes_type", title}};
        n.fireAt = now + in;
        return n;
    }
    // Keeps the provider's own order, which the restart test relies on to check that the soonest
    // reminder comes first.
    std::vector<std::string> PendingIds() const {
        std::vector<std::string> ids;
        for (const auto& p : provider->PendingReminders()) ids.push_back(p.id);
        return ids;
    }

    std::string dir;
    NotificationClock::time_point now;
    bool background = true;
    int raised = 0;
    int closedAll = 0;
    std::vector<FakeDisplay::Shown> shown;
    std::unique_ptr<DesktopNotifications> provider;
};

TEST_F(DesktopNotificationsTest, IdsCancelsAndReschedulesHoldAcrossRestarts) {
    DesktopNotifications& first = Start();
    const std::string a = first.Schedule(Note("a", 1h));
    const std::string b = first.Schedule(Note("b", 2h));
    const std::string c = first.Schedule(Note("c", 3h));
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    first.Cancel(b);

    DesktopNotifications& second = Start();
    EXPECT_EQ(PendingIds(), (std::vector<std::string>{a, c}));
    // An id kept from the earlier run still cancels its reminder.
    second.Cancel(a);
    // A new reminder never takes an id handed out before, so a stale id cannot cancel it.
    const std::string d = second.Schedule(Note("d", 30min));
    EXPECT_NE(d, a);
    EXPECT_NE(d, b);
    EXPECT_NE(d, c);
    second.Cancel(b);  // already cancelled: nothing
    second.Cancel("no such id");

    Start();
    // d was scheduled last but falls due after 30 minutes, ahead of c at 3 hours; a and b are
    // cancelled.
    EXPECT_EQ(PendingIds(), (std::vector<std::string>{d, c})) << "soonest first";
}

TEST_F(DesktopNotificationsTest, AReminderDueWhileTheGameWasNotRunningIsNeverShown) {
    Start().Schedule(Note("missed", 1h));
    // The provider is destroyed before the clock moves, so none is alive at the moment the
    // reminder falls due.
    provider.reset();
    now += 2h;  // the game was closed meanwhile
    Start();
    // The list is already empty before Poll(): the missed reminder is dropped while the provider
    // initializes.
    EXPECT_TRUE(PendingIds().empty());
    provider->Poll();
    EXPECT_TRUE(shown.empty());
}

TEST_F(DesktopNotificationsTest, AReminderIsShownOnlyWhenItFallsDueWhileTheGameIsInTheBackground) {
    // Both passes share one store and one clock, so each has to leave nothing pending and put the
    // time back.
    for (bool away : {true, false}) {
        SCOPED_TRACE(away ? "background" : "in front");
        shown.clear();
        background = away;
        DesktopNotifications& p = Start();
        p.Schedule(Note("later", 10min));
        const auto start = now;
        now += 9min;
        p.Poll();
        EXPECT_TRUE(shown.empty()) << "not yet due";
        // 9 + 1 minutes is exactly the due time, so a reminder counts as due when now equals
        // fireAt. The second Poll() checks that it is not shown twice.
        now += 1min;
        p.Poll();
        p.Poll();
        EXPECT_EQ(shown.size(), away ? 1u : 0u);
        EXPECT_TRUE(PendingIds().empty()) << "a due reminder is gone either way";
        Start();
        EXPECT_TRUE(PendingIds().empty()) << "also after a restart";
        now = start;
    }
}

TEST_F(DesktopNotificationsTest, ClickingAShownReminderBringsTheGameBackWithItsData) {
    DesktopNotifications& p = Start();
    p.Schedule(Note("player_prefs_daily_reward", 5min));
    now += 5min;
    p.Poll();
    ASSERT_EQ(shown.size(), 1u);

    std::optional<OpenedLocalNotification> opened;
    // The event is reached through the class, not through p. The subscription has to be held in a
    // variable, as it ends when destroyed; declared after opened, it is destroyed before the
    // variable its listener writes to.
    Subscription sub = ILocalNotifications::NotificationOpened.Subscribe(
        [&opened](const OpenedLocalNotification& o) { opened = o; });
    shown[0].onAction("");
    EXPECT_EQ(raised, 1);
    ASSERT_TRUE(opened.has_value());
    EXPECT_FALSE(opened->isAppInForeground);
    EXPECT_EQ(opened->userData.at("local_notes_type"), "player_prefs_daily_reward");

    // Back in front: the player clicks a reminder still on screen.
    background = false;
    shown[0].onAction("");
    EXPECT_TRUE(opened->isAppInForeground);

    p.RemoveAllDelivered();
    EXPECT_EQ(closedAll, 1);
}

TEST_F(DesktopNotificationsTest, AnUnreadableScheduleIsDroppedAndNewIdsStayClearOfOldOnes) {
    testing::ErrorLog errors;
    // The broken text is stored before Start() because the schedule is read during initialization.
    Prefs::SetString(DesktopNotifications::kScheduleKey, "{not json");
    DesktopNotifications& p = Start();
    EXPECT_TRUE(PendingIds().empty());
    EXPECT_EQ(errors.Count("stored schedule"), 1);
    const std::string id = p.Schedule(Note("x", 1h));
    // With the schedule unreadable, the ids handed out earlier are unknown too. Starting above
    // 1000000 keeps a remembered id such as "2" from cancelling a new reminder.
    EXPECT_GT(std::stoll(id), 1000000) << "small ids kept by the game from before must not match";
    Start();
    EXPECT_EQ(PendingIds(), std::vector<std::string>{id});
}

TEST(DesktopNotificationDisplay, WithoutASessionBusRemindersAreLoggedAndNothingFails) {
    const char* oldBus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const char* oldRuntime = std::getenv("XDG_RUNTIME_DIR");
    // The values are copied because changing the environment may invalidate the pointers from
    // getenv. After that the pointers serve only to tell whether a variable was set.
    const std::string keepBus = oldBus ? oldBus : "", keepRuntime = oldRuntime ? oldRuntime : "";
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    // A session bus can also be found through the runtime directory, so clearing the bus address
    // alone would not be enough.
    setenv("XDG_RUNTIME_DIR", "/nonexistent-tessera-runtime", 1);
    auto display = CreateDesktopNotificationDisplay();
    // The environment is restored before the first assertion, since a failing ASSERT leaves the
    // test at once.
    if (oldBus) setenv("DBUS_SESSION_BUS_ADDRESS", keepBus.c_str(), 1);
    if (oldRuntime) setenv("XDG_RUNTIME_DIR", keepRuntime.c_str(), 1);
    else unsetenv("XDG_RUNTIME_DIR");

    ASSERT_NE(display, nullptr);
    EXPECT_STREQ(display->Name(), "log");
    LocalNotification n;
    n.title = "t";
    // False tells the caller that nothing was put on screen, unlike the fake display above, which
    // returns true.
    EXPECT_FALSE(display->Show("1", n, nullptr));
    display->CloseAll();
    display->Poll();
}

}  // namespace
}  // namespace tessera
