#pragma once
// SIGTERM, SIGINT and SIGHUP end the run the way closing the window does: the frame loop sees
// Received() and asks the engine to quit, so the game saves and shuts down in order instead of
// dying where it stands. A second signal while that is under way ends the process at once.
namespace tessera {

class StopSignals {
public:
    // Installs the handlers (once; later calls do nothing).
    static void Install();
    static bool Received();
};

}  // namespace tessera
