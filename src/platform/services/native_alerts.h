#pragma once
// Native alerts: a message box of the platform with one button. The local implementation draws
// nothing itself: it keeps the alerts shown and raises OnAlert, which the game's shell turns
// into an in-game notice (a system message box would stop the frame loop).
#include <functional>
#include <string>
#include <vector>

#include "platform/event.h"

namespace tessera {

struct NativeAlert {
    std::string title;
    std::string message;
};

class INativeAlerts {
public:
    virtual ~INativeAlerts() = default;
    // Main thread.
    virtual void Show(const std::string& title, const std::string& message) = 0;
};

class LocalNativeAlerts : public INativeAlerts {
public:
    // Every alert, as it is shown.
    inline static Event<const NativeAlert&> OnAlert;

    void Show(const std::string& title, const std::string& message) override;
    const std::vector<NativeAlert>& Shown() const { return shown_; }

private:
    std::vector<NativeAlert> shown_;
};

}  // namespace tessera
