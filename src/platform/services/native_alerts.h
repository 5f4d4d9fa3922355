#pragma once
// Native alerts: a message box of the platform with one button, and a question with two. The
// local implementation draws no notice itself: it keeps the alerts shown and raises OnAlert,
// which the game's shell turns into an in-game notice (a system message box would stop the
// frame loop). A question, which the player must answer before anything else, is the system's
// message box when the game has a window (SdlNativeAlerts); without one Ask says it cannot, and
// the game asks in a dialog of its own.
#include <functional>
#include <string>
#include <vector>

#include "platform/event.h"

struct SDL_Window;

namespace tessera {

struct NativeAlert {
    std::string title;
    std::string message;
};

struct NativeQuestion {
    std::string title;
    std::string message;
    std::string yesButton;
    std::string noButton;
};

class INativeAlerts {
public:
    virtual ~INativeAlerts() = default;
    // Main thread.
    virtual void Show(const std::string& title, const std::string& message) = 0;
    // Asks a question with two buttons; onAnswer(true) for the first ("Yes"), false for the
    // second or when the box is dismissed. False when this platform has no alert to ask with:
    // onAnswer is then never called.
    virtual bool Ask(const NativeQuestion& question, std::function<void(bool yes)> onAnswer) {
        (void)question;
        (void)onAnswer;
        return false;
    }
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

// The desktop with a window: questions are SDL's modal message box over that window.
class SdlNativeAlerts : public LocalNativeAlerts {
public:
    explicit SdlNativeAlerts(SDL_Window* window) : window_(window) {}
    bool Ask(const NativeQuestion& question, std::function<void(bool yes)> onAnswer) override;

private:
    SDL_Window* window_;
};

}  // namespace tessera
