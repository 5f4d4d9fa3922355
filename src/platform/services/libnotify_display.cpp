// Desktop reminders through libnotify (the freedesktop notification service on the session bus).
#include <libnotify/notify.h>
#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "platform/log.h"
#include "platform/services/desktop_notifications.h"

namespace tessera {
namespace {

constexpr const char* kAppName = "Tessera";
constexpr const char* kOpenAction = "default";

// Without a session bus GLib would try to start one through X11; a game should not do that.
bool SessionBusReachable() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return false;
    struct stat st {};
    return stat((std::string(runtime) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// shown_ owns one reference to each note on screen. Close, Forget and ClosedByServer each remove
// the map entry, disconnect the "closed" handler and drop that reference, so whichever comes first
// is the only one to release it.
class LibnotifyDisplay final : public INotificationDisplay {
public:
    ~LibnotifyDisplay() override {
        // Closing needs libnotify still running, so it comes before notify_uninit. It also
        // disconnects the handlers that hold a pointer to this object.
        CloseAll();
        if (notify_is_initted()) notify_uninit();
    }

    bool Show(const std::string& id, const LocalNotification& n, OnAction onAction) override {
        if (failed_) return fallback_.Show(id, n, std::move(onAction));
        std::string body = n.subTitle.empty() ? n.body : n.subTitle + "\n" + n.body;
        NotifyNotification* note = notify_notification_new(n.title.c_str(), body.c_str(), "applications-games");
        if (!n.category.empty()) notify_notification_set_category(note, n.category.c_str());
        notify_notification_set_app_name(note, kAppName);
        // Owned by the note's action: the destroy function passed below deletes it when libnotify
        // lets the action go, so it is not freed by hand, even when showing fails.
        auto* entry = new Entry{this, id, std::move(onAction)};
        notify_notification_add_action(note, kOpenAction, "Open", &LibnotifyDisplay::ActionInvoked, entry,
                                       [](gpointer p) { delete static_cast<Entry*>(p); });
        g_signal_connect(note, "closed", G_CALLBACK(&LibnotifyDisplay::ClosedByServer), this);
        GError* error = nullptr;
        // One failure switches this display to the log for good. Reminders shown earlier stay in
        // shown_ and can still be closed.
        if (!notify_notification_show(note, &error)) {
            TLOG_ERROR("notifications: the notification service did not take the reminder ("
                       << (error ? error->message : "no reason given") << "); reminders are logged from now on");
            if (error) g_error_free(error);
            g_object_unref(note);
            failed_ = true;
            // onAction has already been moved into the entry, and the log line cannot be clicked,
            // so no callback is passed on.
            return fallback_.Show(id, n, nullptr);
        }
        // Releases an earlier note under the same id, whose reference would otherwise be lost when
        // the map slot is overwritten. This happens only after the new one has been shown, so a
        // failure leaves the old one in place.
        Forget(id);
        shown_[id] = note;
        TLOG_INFO("notifications: reminder " << id << " shown (\"" << n.title << "\")");
        return true;
    }

    void Close(const std::string& id) override {
        auto it = shown_.find(id);
        if (it == shown_.end()) return;
        NotifyNotification* note = it->second;
        // Erased and disconnected before the close request, so a "closed" signal cannot enter
        // ClosedByServer and release the note a second time.
        shown_.erase(it);
        g_signal_handlers_disconnect_by_data(note, this);
        notify_notification_close(note, nullptr);
        g_object_unref(note);
    }

    void CloseAll() override {
        while (!shown_.empty()) Close(shown_.begin()->first);
    }

    // The service's answers (a click, a close) arrive on GLib's main context.
    void Poll() override {
        // FALSE means do not block: the loop handles the events that are ready and ends when none
        // is left. Clicks and closes are noticed only while Poll is being called.
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
    }

    const char* Name() const override { return failed_ ? "log" : "libnotify"; }

private:
    // What the C callback needs to reach the C++ one, with one entry for each note.
    struct Entry {
        LibnotifyDisplay* display;
        std::string id;
        OnAction onAction;
    };

    // Unlike Close, this does not ask the service to take the note down; it only ends the tracking
    // here.
    void Forget(const std::string& id) {
        auto it = shown_.find(id);
        if (it == shown_.end()) return;
        g_signal_handlers_disconnect_by_data(it->second, this);
        g_object_unref(it->second);
        shown_.erase(it);
    }

    static void ActionInvoked(NotifyNotification*, char* action, gpointer data) {
        auto* entry = static_cast<Entry*>(data);
        // Copied: the callback may close the notification, which frees the entry.
        OnAction onAction = entry->onAction;
        // The default action is a click on the reminder itself and is reported as an empty id, as
        // is a null action; another key would pass through unchanged.
        const std::string actionId = action && std::string(action) != kOpenAction ? action : "";
        if (onAction) onAction(actionId);
    }

    // The signal carries the note and not its id, hence the search by pointer. The erase
    // invalidates the iterator, so the function returns straight after the release.
    static void ClosedByServer(NotifyNotification* note, gpointer data) {
        auto* self = static_cast<LibnotifyDisplay*>(data);
        for (auto it = self->shown_.begin(); it != self->shown_.end(); ++it) {
            if (it->second == note) {
                self->shown_.erase(it);
                g_signal_handlers_disconnect_by_data(note, self);
                g_object_unref(note);
                return;
            }
        }
    }

    std::map<std::string, NotifyNotification*> shown_;
    LogNotificationDisplay fallback_;
    bool failed_ = false;
};

}  // namespace

// Both checks come before the display is made, so a LibnotifyDisplay exists only once notify_init
// has succeeded, and its destructor can undo that.
std::unique_ptr<INotificationDisplay> CreateDesktopNotificationDisplay() {
    if (!SessionBusReachable()) {
        TLOG_INFO("notifications: no D-Bus session; reminders are logged, not shown");
        return std::make_unique<LogNotificationDisplay>();
    }
    if (!notify_init(kAppName)) {
        TLOG_ERROR("notifications: libnotify could not start; reminders are logged, not shown");
        return std::make_unique<LogNotificationDisplay>();
    }
    return std::make_unique<LibnotifyDisplay>();
}

}  // namespace tessera
