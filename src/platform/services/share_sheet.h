#pragma once
// Sharing a picture with a message. A phone hands both to its share sheet; a desktop has none,
// so the desktop sheet copies the message to the clipboard and opens the picture with the
// desktop's opener (xdg-open), started directly (no shell) with the path as one argument.
// Headless runs open nothing. The outcome says what was done, so the game can tell the player.
#include <functional>
#include <string>
#include <vector>

namespace tessera {

struct ShareOutcome {
    bool copied = false;  // the message is on the clipboard
    bool opened = false;  // the picture was handed to the opener
};

class IShareSheet {
public:
    virtual ~IShareSheet() = default;
    virtual ShareOutcome ShareImage(const std::string& imagePath, const std::string& text, const std::string& subject) = 0;
};

class DesktopShareSheet final : public IShareSheet {
public:
    struct Options {
        // Puts text on the clipboard (default: SDL's clipboard, which needs a window).
        std::function<bool(const std::string&)> copy;
        // Starts a program with these arguments, argv[0] first (default: posix_spawnp, no shell).
        std::function<bool(const std::vector<std::string>&)> spawn;
    };
    DesktopShareSheet();
    explicit DesktopShareSheet(Options options);
    ShareOutcome ShareImage(const std::string& imagePath, const std::string& text, const std::string& subject) override;

    // Starts `argv` without a shell and without waiting for it; false when it cannot start.
    static bool Spawn(const std::vector<std::string>& argv);

private:
    Options options_;
};

}  // namespace tessera
