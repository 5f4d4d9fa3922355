#pragma once
// The app was opened from a local reminder; the argument is the reminder's type
// ("player_prefs_daily_reward", "player_prefs_gameplay_local_note"). Declared here because the
// daily reward listens to it while the notifications manager, which raises it, comes later in
// the include order; NotificationsManager exposes it under its own name.
#include <string>

#include "platform/event.h"

namespace tessera {

struct LocalNotificationEvents {
    inline static Event<const std::string&> LocalNotificationOpenedEvent;
};

}  // namespace tessera
