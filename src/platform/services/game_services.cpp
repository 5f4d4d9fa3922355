#include "platform/services/game_services.h"

#include "platform/log.h"
#include "platform/main_thread.h"

namespace tessera {

void DesktopGameServices::Authenticate(std::function<void(bool)> done) {
    TLOG_DEBUG("game services: none on this platform, not signed in");
    // Answered later, as a real service would, never inside the caller.
    if (done) MainThread::Post([done = std::move(done)] { done(false); });
}

}  // namespace tessera
