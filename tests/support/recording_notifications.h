#pragma once
// A notification toolkit that only records: what was scheduled (with its id), cancelled and
// cleared, so a test can see the reminders the game keeps pending.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/services/local_notifications.h"

namespace tessera::testing {

class RecordingNotifications final : public ILocalNotifications {
public:
    struct Scheduled {
        std::string id;
        LocalNotification notification;
    };

    void Initialize() override { ++initialized; }
    std::string Schedule(const LocalNotification& n) override {
        scheduled.push_back({"note" + std::to_string(scheduled.size() + 1), n});
        return scheduled.back().id;
    }
    void Cancel(const std::string& id) override { cancelled.push_back(id); }
    void RemoveAllDelivered() override { ++removedDelivered; }
    void Poll() override {}

    bool IsCancelled(const std::string& id) const {
        return std::find(cancelled.begin(), cancelled.end(), id) != cancelled.end();
    }
    // Scheduled and not cancelled since, oldest first.
    std::vector<Scheduled> Pending() const {
        std::vector<Scheduled> out;
        for (const Scheduled& s : scheduled) {
            if (!IsCancelled(s.id)) out.push_back(s);
        }
        return out;
    }
    std::vector<Scheduled> PendingOfType(const std::string& type) const {
        std::vector<Scheduled> out;
        for (const Scheduled& s : Pending()) {
            auto it = s.notification.userData.find("local_notes_type");
            if (it != s.notification.userData.end() && it->second == type) out.push_back(s);
        }
        return out;
    }

    std::vector<Scheduled> scheduled;
    std::vector<std::string> cancelled;
    int removedDelivered = 0;
    int initialized = 0;
};

}  // namespace tessera::testing
