/*
 * Finds asset files by relative path in an ordered list of root folders and reads them whole into
 * a string. ReadText relies on Resolve, which checks the path and then tries each root in turn.
 * The root list is shared state behind one mutex; it is built from the defaults on first use and
 * can be replaced or reset at run time.
 */
#include "platform/assets.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <system_error>

#include "platform/log.h"

namespace tessera {
namespace {

std::mutex& RootsMutex() {
    static std::mutex m;
    return m;
}

std::filesystem::path ExecutableFolder() {
    char buffer[4096];
    // readlink adds no terminator, so one byte of the buffer is kept free for it.
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n <= 0) return {};
    buffer[n] = '\0';
    return std::filesystem::path(buffer).parent_path();
}

// Order is priority: the environment variable comes first. For /opt/x/bin/game the others are
// /opt/x/bin/assets and /opt/x/share/tessera.
std::vector<std::string> DefaultRoots() {
    std::vector<std::string> roots;
    if (const char* env = std::getenv(Assets::kEnvironmentVariable); env && env[0] != '\0') roots.push_back(env);
    const std::filesystem::path exe = ExecutableFolder();
    if (!exe.empty()) {
        roots.push_back((exe / "assets").string());                                // the build tree
        roots.push_back((exe.parent_path() / "share" / "tessera").string());       // installed
    }
    return roots;
}

// Callers hold RootsMutex while they use the returned reference.
std::vector<std::string>& RootsStorage() {
    static std::vector<std::string> roots = DefaultRoots();
    return roots;
}

bool IsRegularFile(const std::filesystem::path& p) {
    // The error_code overload reports a missing or unreadable path as false instead of throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

}  // namespace

void Assets::SetRoots(std::vector<std::string> roots) {
    std::lock_guard lock(RootsMutex());
    RootsStorage() = std::move(roots);
}

void Assets::ResetRoots() {
    std::lock_guard lock(RootsMutex());
    RootsStorage() = DefaultRoots();
}

// Returns a copy, so Resolve can walk the roots without holding the lock during file checks.
std::vector<std::string> Assets::Roots() {
    std::lock_guard lock(RootsMutex());
    return RootsStorage();
}

bool Assets::IsSafeRelativePath(const std::string& relPath) {
    if (relPath.empty()) return false;
    if (relPath.find('\0') != std::string::npos) return false;
    if (relPath.front() == '/' || relPath.front() == '\\') return false;
    // Split on both separators so "a\..\b" is caught as well as "a/../b".
    size_t start = 0;
    while (start <= relPath.size()) {
        size_t end = relPath.find_first_of("/\\", start);
        if (end == std::string::npos) end = relPath.size();
        // Only a whole segment equal to ".." is refused: "a/../b" fails, while "a..b" passes.
        if (relPath.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

std::string Assets::Resolve(const std::string& relPath) {
    if (!IsSafeRelativePath(relPath)) {
        TLOG_ERROR("Assets: refused asset path \"" << relPath << "\"");
        return {};
    }
    for (const std::string& root : Roots()) {
        if (root.empty()) continue;
        std::filesystem::path base(root);
        // Within one root the name with ".json" added wins over the bare name, but either in an
        // earlier root beats both in a later one.
        std::filesystem::path withExt = base / (relPath + ".json");
        if (IsRegularFile(withExt)) return withExt.string();
        std::filesystem::path bare = base / relPath;
        if (IsRegularFile(bare)) return bare.string();
    }
    return {};
}

bool Assets::ReadText(const std::string& relPath, std::string& out) {
    out.clear();
    std::string path = Resolve(relPath);
    if (path.empty()) return false;

    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        TLOG_ERROR("Assets: cannot read size of " << path << ": " << ec.message());
        return false;
    }
    // Checked before the resize, so an oversized file never causes a large allocation.
    if (size > kMaxTextBytes) {
        TLOG_ERROR("Assets: " << path << " is too large (" << size << " bytes)");
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        TLOG_ERROR("Assets: cannot open " << path);
        return false;
    }
    out.resize(static_cast<size_t>(size));
    // An empty file skips the read and succeeds with empty text, so the return value, not out,
    // tells failure.
    if (size > 0 && !in.read(out.data(), static_cast<std::streamsize>(size))) {
        TLOG_ERROR("Assets: read of " << path << " failed");
        out.clear();
        return false;
    }
    return true;
}

}  // namespace tessera
