#pragma once
// FirebaseInitializer: the readiness check of analytics at start-up. The check is the opening of
// the analytics sink; when it succeeds analytics is on for the rest of the run, otherwise one
// error line is written and analytics stays silent. Main thread only.
#include <memory>
#include <string>

#include "platform/services/analytics_sink.h"

namespace tessera {

class FirebaseInitializer {
public:
    // Opens `sink` and, when it is ready, hands it to the analytics manager. A later call (the
    // scene built again) replaces the sink; one that cannot open leaves analytics without one.
    static void Initialize(std::shared_ptr<IAnalyticsSink> sink);
    static bool Initialized() { return initialized; }

    // Back to not ready (tests).
    static void ResetForTests() { initialized = false; }

    inline static bool initialized = false;
    // The last push-messaging token received (no push messaging on a desktop: stays empty).
    inline static std::string pushToken;
};

}  // namespace tessera
