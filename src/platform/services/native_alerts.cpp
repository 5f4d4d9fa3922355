/*
 * Records and announces plain alerts within the process, and puts yes/no questions to the player
 * in SDL's modal message box. When Ask returns false, onAnswer has not been called, so the caller
 * may still ask in another way.
 */
#include "platform/services/native_alerts.h"

#ifndef __EMSCRIPTEN__
#include <SDL.h>
#endif

#include "platform/log.h"

namespace tessera {

void LocalNativeAlerts::Show(const std::string& title, const std::string& message) {
    TLOG_INFO("alert: " << title << ": " << message);
    // Stored before the event is raised, so a listener already finds the alert in shown_.
    shown_.push_back({title, message});
    OnAlert.Raise(shown_.back());
}

}  // namespace tessera

namespace tessera {

#ifdef __EMSCRIPTEN__
// A page has no modal box of the system's that waits for an answer: the game asks with its own
// dialog.
bool SdlNativeAlerts::Ask(const NativeQuestion&, std::function<void(bool yes)>) { return false; }
#else
bool SdlNativeAlerts::Ask(const NativeQuestion& question, std::function<void(bool yes)> onAnswer) {
    if (!window_) return false;
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, question.yesButton.c_str()},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, question.noButton.c_str()},
    };
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.window = window_;
    box.title = question.title.c_str();
    box.message = question.message.c_str();
    box.numbuttons = 2;
    box.buttons = buttons;
    // Button ids are 1 for yes and 0 for no. Starting at -1 makes a box closed without a choice
    // count as no.
    int chosen = -1;
    if (SDL_ShowMessageBox(&box, &chosen) != 0) {
        TLOG_ERROR("alert: the system could not ask \"" << question.title << "\": " << SDL_GetError());
        return false;
    }
    TLOG_INFO("alert: " << question.title << ": " << (chosen == 1 ? question.yesButton : question.noButton));
    // The box blocks until answered, so onAnswer runs inside Ask, before it returns.
    if (onAnswer) onAnswer(chosen == 1);
    return true;
}

#endif

}  // namespace tessera
