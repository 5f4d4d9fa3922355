/*
 * Keeps reminders in pending_, sorted by fire time, and mirrors the list to Prefs as JSON so it
 * survives a restart. Initialize loads it and drops what has fallen due; Poll takes due reminders
 * off the front and shows them only while the game is in the background. An action on a shown one
 * comes back through Opened, which raises the window and then the NotificationOpened event.
 * Schedule and Cancel load the list themselves but Poll doesn't, so stored reminders wait until
 * one of the others has run.
 */
#include "platform/services/desktop_notifications.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/log.h"
#include "platform/platform_context.h"
#include "platform/storage/prefs.h"
#include "platform/window.h"

namespace tessera {
namespace {

using nlohmann::json;

// Anything finer than a millisecond is cut off, so a stored time can come back slightly earlier.
long long ToMillis(NotificationClock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}
NotificationClock::time_point FromMillis(long long ms) {
    return NotificationClock::time_point(std::chrono::duration_cast<NotificationClock::duration>(std::chrono::milliseconds(ms)));
}

json ToJson(const std::string& id, const LocalNotification& n) {
    return json{{"id", id},
                {"fireAt", ToMillis(n.fireAt)},
                {"title", n.title},
                {"subTitle", n.subTitle},
                {"body", n.body},
                {"category", n.category},
                {"smallIcon", n.smallIcon},
                {"largeIcon", n.largeIcon},
                {"userData", n.userData}};
}

// Only id and fireAt are required. A text that is missing or not a string becomes empty, and
// userData values that aren't strings are left out. The contains tests come first because
// operator[] on a const json must not be given a missing key.
bool FromJson(const json& j, DesktopNotifications::Pending& out) {
    if (!j.is_object() || !j.contains("id") || !j["id"].is_string() || !j.contains("fireAt") ||
        !j["fireAt"].is_number_integer()) {
        return false;
    }
    out.id = j["id"].get<std::string>();
    LocalNotification& n = out.notification;
    n.fireAt = FromMillis(j["fireAt"].get<long long>());
    auto text = [&j](const char* key) {
        auto it = j.find(key);
        return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    n.title = text("title");
    n.subTitle = text("subTitle");
    n.body = text("body");
    n.category = text("category");
    n.smallIcon = text("smallIcon");
    n.largeIcon = text("largeIcon");
    if (auto it = j.find("userData"); it != j.end() && it->is_object()) {
        for (const auto& [k, v] : it->items()) {
            if (v.is_string()) n.userData[k] = v.get<std::string>();
        }
    }
    return true;
}

}  // namespace

// The action callback is ignored and the answer is false, so Poll doesn't record the id as shown.
bool LogNotificationDisplay::Show(const std::string& id, const LocalNotification& n, OnAction) {
    TLOG_INFO("notifications: reminder " << id << " due (\"" << n.title << "\"), no notification service to show it");
    return false;
}

DesktopNotifications::DesktopNotifications(std::unique_ptr<INotificationDisplay> display)
    : DesktopNotifications(std::move(display), Options{}) {}

// Fills each gap with a default, so later code calls display_ and the option functions without
// checking them.
DesktopNotifications::DesktopNotifications(std::unique_ptr<INotificationDisplay> display, Options options)
    : display_(display ? std::move(display) : std::make_unique<LogNotificationDisplay>()), options_(std::move(options)) {
    if (!options_.now) options_.now = [] { return WallClock::Now(); };
    if (!options_.inBackground) options_.inBackground = [] { return PlatformContext::inBackground; };
    if (!options_.raiseWindow) {
        options_.raiseWindow = [] {
            if (PlatformContext::window) PlatformContext::window->Raise();
        };
    }
}

void DesktopNotifications::Load() {
    if (loaded_) return;
    loaded_ = true;
    const std::string text = Prefs::GetString(kScheduleKey);
    if (text.empty()) return;
    // With exceptions off, bad text gives a discarded value, which fails the is_object test below.
    json j = json::parse(text, nullptr, false);
    if (!j.is_object() || !j.contains("nextId") || !j["nextId"].is_number_integer()) {
        // Ids kept by the game must never match a later reminder: start numbering past any
        // earlier one by taking the clock.
        TLOG_ERROR("notifications: the stored schedule cannot be read; pending reminders are dropped");
        nextId_ = ToMillis(options_.now());
        Store();
        return;
    }
    nextId_ = std::max(1LL, j["nextId"].get<long long>());
    if (auto it = j.find("pending"); it != j.end() && it->is_array()) {
        for (const json& entry : *it) {
            Pending p;
            if (FromJson(entry, p)) pending_.push_back(std::move(p));
            else TLOG_ERROR("notifications: a stored reminder cannot be read; it is dropped");
        }
    }
}

// nextId_ is saved with the list, so the ids of cancelled or shown reminders aren't given out
// again after a restart.
void DesktopNotifications::Store() const {
    json pending = json::array();
    for (const Pending& p : pending_) pending.push_back(ToJson(p.id, p.notification));
    Prefs::SetString(kScheduleKey, json{{"nextId", nextId_}, {"pending", pending}}.dump());
}

void DesktopNotifications::Initialize() {
    Load();
    const auto now = options_.now();
    const size_t before = pending_.size();
    std::erase_if(pending_, [now](const Pending& p) {
        if (p.notification.fireAt > now) return false;
        TLOG_INFO("notifications: reminder " << p.id << " fell due while the game was not running; not shown");
        return true;
    });
    if (pending_.size() != before) Store();
    TLOG_INFO("notifications: " << display_->Name() << " display, " << pending_.size() << " reminders pending");
}

// Loads first, or it would number from the initial nextId_ and store over the saved list. A fire
// time already past isn't refused; the next Poll takes it.
std::string DesktopNotifications::Schedule(const LocalNotification& notification) {
    Load();
    Pending p{std::to_string(nextId_++), notification};
    // upper_bound puts equal times behind those already there: a 20 added to 10, 20, 30 goes in at
    // index 2. Poll relies on this order because it looks only at the front.
    auto at = std::upper_bound(pending_.begin(), pending_.end(), p.notification.fireAt,
                               [](NotificationClock::time_point t, const Pending& e) { return t < e.notification.fireAt; });
    const std::string id = p.id;
    pending_.insert(at, std::move(p));
    Store();
    return id;
}

// Reaches only reminders still waiting; an unknown id or one already shown changes nothing and
// writes nothing.
void DesktopNotifications::Cancel(const std::string& id) {
    Load();
    if (std::erase_if(pending_, [&id](const Pending& p) { return p.id == id; }) > 0) Store();
}

void DesktopNotifications::RemoveAllDelivered() {
    display_->CloseAll();
    shown_.clear();
}

void DesktopNotifications::Poll() {
    display_->Poll();
    if (pending_.empty()) return;
    const auto now = options_.now();
    std::vector<Pending> due;
    while (!pending_.empty() && pending_.front().notification.fireAt <= now) {
        due.push_back(std::move(pending_.front()));
        pending_.erase(pending_.begin());
    }
    if (due.empty()) return;
    // Saved before the loop, so due reminders leave the stored schedule whether or not they are
    // shown.
    Store();
    const bool away = options_.inBackground();
    for (const Pending& p : due) {
        if (!away) {
            TLOG_INFO("notifications: reminder " << p.id << " fell due while the game is in front; not shown");
            continue;
        }
        const std::string id = p.id;
        const auto userData = p.notification.userData;
        // The callback holds copies because due ends with this call, while the action may come
        // much later.
        if (display_->Show(id, p.notification, [this, id, userData](const std::string& action) { Opened(id, action, userData); })) {
            shown_.push_back(id);
        }
    }
}

void DesktopNotifications::Opened(const std::string& id, const std::string& actionId,
                                  const std::map<std::string, std::string>& userData) {
    std::erase(shown_, id);
    OpenedLocalNotification opened;
    opened.actionId = actionId;
    // Read before the window is raised, so it tells where the game was when the action came.
    opened.isAppInForeground = !options_.inBackground();
    opened.userData = userData;
    // As a tap does on a phone: the game comes to the front.
    options_.raiseWindow();
    ILocalNotifications::NotificationOpened.Raise(opened);
}

}  // namespace tessera
