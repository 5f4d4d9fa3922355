#pragma once
// Local reminders and the daily reward timer they read, and sharing a result: their managers, what they do when
// the saved game is written or deleted, the scenario command that opens the app from a reminder and the dump
// field "notifications".
#include <string>

namespace tessera {

class NotificationsManager;
struct ShellTemplates;

void BuildServices();
// Analytics: the manager handed to every floor that logs, and its readiness check (the opening
// of the sink).
void BuildAnalytics();
// Writes out and closes the analytics file (the end of the run).
void ShutdownAnalytics();
// No analytics file this run (--no-analytics): events go nowhere.
inline bool analyticsOff = false;
// The share dialog, and the game-over screen with its screenshot component (replacing the plain
// one). Before the shell is built.
void AddServiceTemplates(ShellTemplates& templates);

// The reminder texts and counts, from the asset "Configs/Notifications" (with a log line when it
// is missing or unreadable: then no game reminders are configured). False with a message when
// the text is not usable.
struct NotificationsTuning {
    static constexpr const char* kAssetPath = "Configs/Notifications";
    static bool Apply(const std::string& text, NotificationsManager& manager, std::string& error);
};

// Sharing: the screenshot's file name, the share thresholds per mode, the app's name and share
// address and the share texts, from the asset "Configs/Sharing" (built-in values when it is
// missing or unreadable, with a log line).
struct SharingTuning {
    static constexpr const char* kAssetPath = "Configs/Sharing";
    static bool Apply(const std::string& text, std::string& error);
};

}  // namespace tessera
