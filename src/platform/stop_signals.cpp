#include "platform/stop_signals.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <initializer_list>

namespace tessera {
namespace {

std::atomic<int> gSignals{0};
static_assert(std::atomic<int>::is_always_lock_free, "used from a signal handler");

extern "C" void OnStopSignal(int signal) {
    if (gSignals.fetch_add(1) > 0) {
        // Asked twice: the orderly way is stuck or too slow for whoever is asking.
        ::_exit(128 + signal);
    }
}

}  // namespace

void StopSignals::Install() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

bool StopSignals::Received() { return gSignals.load() > 0; }

}  // namespace tessera
