#pragma once
// The one door from worker threads (storage, network, service stand-ins) back into game state:
// Post queues a function; the frame loop runs the queue on the main thread once per frame.
#include <functional>

namespace tessera {

class MainThread {
public:
    // Thread-safe. The function runs on the main thread during the next RunPending.
    static void Post(std::function<void()> fn);
    // Runs everything queued so far (functions posted while running wait for the next call).
    // Returns how many ran. Called by the frame loop; tests may call it directly.
    static int RunPending();
    // Drops everything queued (used when a scene is torn down in tests).
    static void Clear();
    static bool HasPending();
    // Told (on the posting thread) after each Post: the windowed host wakes its wait with it.
    // Null: nobody is told. The waker must outlive its use.
    class Waker {
    public:
        virtual ~Waker() = default;
        virtual void Wake() = 0;
    };
    static void SetWaker(Waker* waker);
};

}  // namespace tessera
