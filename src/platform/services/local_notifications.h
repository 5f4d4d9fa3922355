#pragma once
// Local notifications: reminders the game schedules for later, shown by the system while the
// player is away, and the report that the player opened the app from one.
//
// Schedule returns the reminder's id; ids are never reused, so an id kept in stored settings
// from an earlier run cancels that reminder or nothing, never a newer one. Cancel of an unknown
// or already shown id does nothing. Main thread only; Poll is called once a frame and is where
// due reminders are shown and taps are reported (NotificationOpened, on the main thread).
#include <chrono>
#include <map>
#include <string>

#include "platform/event.h"

namespace tessera {

using NotificationClock = std::chrono::system_clock;

struct LocalNotification {
    std::string title;
    std::string subTitle;
    std::string body;
    std::string category;
    std::string smallIcon;
    std::string largeIcon;
    // Handed back unchanged when the player opens the app from this reminder.
    std::map<std::string, std::string> userData;
    NotificationClock::time_point fireAt;
};

struct OpenedLocalNotification {
    std::string actionId;          // empty when the notification itself was tapped
    bool isAppInForeground = false;
    std::map<std::string, std::string> userData;
};

class ILocalNotifications {
public:
    virtual ~ILocalNotifications() = default;

    virtual void Initialize() = 0;
    virtual std::string Schedule(const LocalNotification& notification) = 0;
    virtual void Cancel(const std::string& id) = 0;
    // Takes every shown reminder off the screen (pending ones stay).
    virtual void RemoveAllDelivered() = 0;
    virtual void Poll() = 0;

    // Raised when the player opens the app from a notification (also by scripted runs).
    inline static Event<const OpenedLocalNotification&> NotificationOpened;
};

}  // namespace tessera
