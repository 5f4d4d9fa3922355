#pragma once
// Assets are looked up by a path relative to an asset root, without extension, as the game names
// them ("Configs/GameConfig"). Roots are searched in order; the default roots are found from the
// running executable, so a build copied or installed elsewhere finds its own assets:
//   0. $TESSERA_ASSETS, when set (or --assets DIR, which replaces the list)
//   1. <folder of the executable>/assets          (the build tree: art, sounds, configs)
//   2. <folder of the executable>/../share/tessera (an installed layout: bin/ and share/tessera/)
// In each root "<root>/<path>.json" is tried first, then "<root>/<path>" as written (so a path
// that carries its own extension, "Art/mino_1.png", resolves too).
//
// Paths are relative and may not climb out of a root: an absolute path or one with a ".."
// component is refused (logged, treated as missing).
#include <string>
#include <vector>

namespace tessera {

class Assets {
public:
    // Replaces the search roots (tests). An empty list means "nothing resolves".
    static void SetRoots(std::vector<std::string> roots);
    // Back to the default roots above.
    static void ResetRoots();
    static std::vector<std::string> Roots();

    // Full path of the first matching regular file, or empty when there is none (or the path is
    // refused).
    static std::string Resolve(const std::string& relPath);

    // Reads the whole asset as bytes into `out`. False (and `out` cleared) when the asset is
    // missing, refused, unreadable or larger than kMaxTextBytes; a missing asset is not logged
    // here (callers decide whether that is an error), the other failures are.
    static bool ReadText(const std::string& relPath, std::string& out);

    static constexpr size_t kMaxTextBytes = 16u * 1024u * 1024u;
    static constexpr const char* kEnvironmentVariable = "TESSERA_ASSETS";

    // True when relPath is an acceptable relative asset path (no "..", not absolute, no NUL).
    static bool IsSafeRelativePath(const std::string& relPath);
};

}  // namespace tessera
