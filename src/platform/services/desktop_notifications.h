#pragma once
// Reminders on a desktop. The schedule lives in stored settings, so ids, cancels and
// re-schedules hold across restarts. A desktop has no service that shows a reminder while the
// game is closed: a reminder is shown only when it falls due while the game runs in the
// background, and one that fell due while the game was not running is dropped at start-up
// (as is one that falls due while the player is in the game). The display (libnotify, or a log
// line where no notification service runs) is a separate piece so that tests can watch it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/local_notifications.h"
#include "platform/wall_clock.h"

namespace tessera {

// Shows and takes down reminders on the desktop.
class INotificationDisplay {
public:
    virtual ~INotificationDisplay() = default;
    // The action runs on the main thread (inside Poll) when the player clicks the reminder.
    using OnAction = std::function<void(const std::string& actionId)>;
    virtual bool Show(const std::string& id, const LocalNotification& notification, OnAction onAction) = 0;
    virtual void Close(const std::string& id) = 0;
    virtual void CloseAll() = 0;
    virtual void Poll() {}
    virtual const char* Name() const = 0;
};

// Where no notification service runs (no D-Bus session, headless runs): a log line per reminder.
class LogNotificationDisplay final : public INotificationDisplay {
public:
    bool Show(const std::string& id, const LocalNotification& notification, OnAction onAction) override;
    void Close(const std::string&) override {}
    void CloseAll() override {}
    const char* Name() const override { return "log"; }
};

// libnotify when a session bus can be reached, else the log display.
std::unique_ptr<INotificationDisplay> CreateDesktopNotificationDisplay();

class DesktopNotifications final : public ILocalNotifications {
public:
    static constexpr const char* kScheduleKey = "local_notifications_schedule";

    struct Options {
        std::function<NotificationClock::time_point()> now = [] { return WallClock::Now(); };
        // Whether the game is in the background now (default: what the host reports).
        std::function<bool()> inBackground;
        // Brings the game window to the front (default: the host's window, if there is one).
        std::function<void()> raiseWindow;
    };

    explicit DesktopNotifications(std::unique_ptr<INotificationDisplay> display);
    DesktopNotifications(std::unique_ptr<INotificationDisplay> display, Options options);

    void Initialize() override;
    std::string Schedule(const LocalNotification& notification) override;
    void Cancel(const std::string& id) override;
    void RemoveAllDelivered() override;
    void Poll() override;

    struct Pending {
        std::string id;
        LocalNotification notification;
    };
    // Pending reminders, soonest first.
    const std::vector<Pending>& PendingReminders() const { return pending_; }
    const INotificationDisplay& Display() const { return *display_; }

private:
    void Load();
    void Store() const;
    void Opened(const std::string& id, const std::string& actionId, const std::map<std::string, std::string>& userData);

    std::unique_ptr<INotificationDisplay> display_;
    Options options_;
    std::vector<Pending> pending_;
    std::vector<std::string> shown_;
    long long nextId_ = 1;
    bool loaded_ = false;
};

}  // namespace tessera
