#pragma once
// Local reminders and the daily reward timer they read: their managers, the GameHooks entries
// the saved game calls, the scenario command that opens the app from a reminder and the dump
// field "notifications".
#include <string>

namespace tessera {

class NotificationsManager;

void BuildServices();

// The reminder texts and counts, from the asset "Configs/Notifications" (with a log line when it
// is missing or unreadable: then no game reminders are configured). False with a message when
// the text is not usable.
struct NotificationsTuning {
    static constexpr const char* kAssetPath = "Configs/Notifications";
    static bool Apply(const std::string& text, NotificationsManager& manager, std::string& error);
};

}  // namespace tessera
