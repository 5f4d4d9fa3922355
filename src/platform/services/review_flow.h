#pragma once
// The store review flow: first asked for (it may be unavailable), then launched; the launch ends
// with an error code's name, or an empty text when the flow completed. Both answers may come in
// a later frame, on the main thread. A desktop has no store flow: the game shows its own dialog.
#include <functional>
#include <string>

namespace tessera {

class IReviewFlow {
public:
    virtual ~IReviewFlow() = default;
    // `ready(true)` when a flow can be launched.
    virtual void RequestReviewFlow(std::function<void(bool ready)> ready) = 0;
    // `done("")` on completion, `done(errorName)` when the flow failed to launch.
    virtual void LaunchReviewFlow(std::function<void(const std::string& error)> done) = 0;
};

}  // namespace tessera
