/*
 * Opens the given sink and installs it in AnalyticsManager; a failure installs null but leaves
 * initialized as it was, so the null sink is what silences events.
 */
#include "services/firebase_initializer.h"

#include <memory>

#include "platform/log.h"
#include "services/analytics_manager.h"

namespace tessera {

void FirebaseInitializer::Initialize(std::shared_ptr<IAnalyticsSink> sink) {
    std::string status = "no sink";
    if (!sink || !sink->Open(status)) {
        TLOG_ERROR("Could not resolve all Firebase dependencies: " << status);
        AnalyticsManager::Instance().SetSink(nullptr);
        return;
    }
    AnalyticsManager::Instance().SetSink(std::move(sink));
    initialized = true;
}

}  // namespace tessera
