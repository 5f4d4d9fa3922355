#include "platform/services/native_alerts.h"

#include "platform/log.h"

namespace tessera {

void LocalNativeAlerts::Show(const std::string& title, const std::string& message) {
    TLOG_INFO("alert: " << title << ": " << message);
    shown_.push_back({title, message});
    OnAlert.Raise(shown_.back());
}

}  // namespace tessera
