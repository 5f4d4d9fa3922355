/*
 * Copies a message to the clipboard and starts a program to show a picture, each through a
 * replaceable function. The constructor fills in whichever function the caller left unset, and
 * ShareImage calls both and reports each result separately.
 */
#include "platform/services/share_sheet.h"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <thread>

#include "platform/log.h"
#include "platform/platform_context.h"

// POSIX leaves this declaration to the program; passing it on gives the child the same
// environment.
extern char** environ;

namespace tessera {

bool DesktopShareSheet::Spawn(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
    std::vector<char*> args;
    // The pointers lead into argv's own strings, which outlive the spawn call.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    // The argument list must end with a null pointer.
    args.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (rc != 0) {
        // posix_spawnp returns its error code instead of setting errno.
        TLOG_ERROR("share: cannot start " << argv[0] << " (" << std::strerror(rc) << ")");
        return false;
    }
    // Reaped in the background so that no finished opener lingers.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    // Means the program started, not that it succeeded; its exit status is discarded.
    return true;
}

DesktopShareSheet::DesktopShareSheet() : DesktopShareSheet(Options{}) {}

DesktopShareSheet::DesktopShareSheet(Options options) : options_(std::move(options)) {
    if (!options_.copy) {
        options_.copy = [](const std::string& text) {
            if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
            if (SDL_SetClipboardText(text.c_str()) != 0) {
                TLOG_ERROR("share: the clipboard did not take the message (" << SDL_GetError() << ")");
                return false;
            }
            return true;
        };
    }
    if (!options_.spawn) {
        options_.spawn = [](const std::vector<std::string>& argv) {
            // Tested at each call, not at construction, and only by this default: a supplied spawn
            // runs in headless mode too.
            if (PlatformContext::headless) {
                TLOG_INFO("share: headless run, " << argv[0] << " not started");
                return false;
            }
            return Spawn(argv);
        };
    }
}

ShareOutcome DesktopShareSheet::ShareImage(const std::string& imagePath, const std::string& text, const std::string& subject) {
    ShareOutcome outcome;
    // Empty text or an empty path skips its step and counts as not done; neither step depends on
    // the other.
    outcome.copied = !text.empty() && options_.copy(text);
    outcome.opened = !imagePath.empty() && options_.spawn({"xdg-open", imagePath});
    TLOG_INFO("share: \"" << subject << "\" " << (outcome.copied ? "copied" : "not copied") << ", picture "
                          << (outcome.opened ? "opened" : "not opened"));
    return outcome;
}

}  // namespace tessera
