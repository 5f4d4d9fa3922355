#pragma once
// Loading a scene by name. The game asks; the host does it after the frame in which it was
// asked, never inside a frame: every object not kept across scene loads is destroyed (OnDisable,
// OnDestroy), then the named scene is built anew. The newest request of a frame wins.
#include <optional>
#include <string>

namespace tessera {

class SceneLoading {
public:
    static void Request(std::string sceneName) { pending_ = std::move(sceneName); }
    static bool Pending() { return pending_.has_value(); }
    // The scene to load now, once; nothing when none was asked for.
    static std::optional<std::string> Take() {
        std::optional<std::string> name = std::move(pending_);
        pending_.reset();
        return name;
    }
    // How many loads the host has carried out this run (logs, tests).
    static int LoadCount() { return loads_; }
    static void CountLoad() { ++loads_; }
    static void Reset() {
        pending_.reset();
        loads_ = 0;
    }

private:
    inline static std::optional<std::string> pending_;
    inline static int loads_ = 0;
};

}  // namespace tessera
