/*
 * Formats each message as one stamped entry and sends it to stderr, a log file and an optional
 * sink, whichever are set. Debug, Info and Error all go through Write, and the setters change the
 * same LogState under the same mutex, so they may be called while other threads log.
 */
#include "platform/log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>

namespace tessera {
namespace {
struct LogState {
    std::mutex mutex;
    std::ofstream file;
    bool verbose = false;
    bool console = true;
    std::function<void(LogLevel, const std::string&)> sink;
};
// Built on first use, so logging works even from another file's static initialisers.
LogState& State() {
    static LogState state;
    return state;
}
constexpr std::uintmax_t kMaxLogBytes = 4u * 1024u * 1024u;

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "DEBUG";
        case LogLevel::Info: return "INFO";
        case LogLevel::Error: return "ERROR";
    }
    return "?";
}
// UTC time of day without the date, such as 09:05:07.042. gmtime_r fills a local tm instead of the
// buffer gmtime shares.
std::string Stamp() {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d.%03d", tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
    return buf;
}
}  // namespace

void Log::Debug(const std::string& message) { Write(LogLevel::Debug, message); }
void Log::Info(const std::string& message) { Write(LogLevel::Info, message); }
void Log::Error(const std::string& message) { Write(LogLevel::Error, message); }

void Log::Write(LogLevel level, const std::string& message) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Tested under the lock because SetVerbose may change it from another thread.
    if (level == LogLevel::Debug && !s.verbose) return;
    // Outside text (a script line, a payload) can be any size; a line says enough in its start.
    std::string capped;
    // Points at the original so that a message within the limit is not copied. One 10 bytes over
    // it ends in "... (10 more bytes)".
    const std::string* text = &message;
    if (message.size() > Log::kMaxLineBytes) {
        capped = message.substr(0, Log::kMaxLineBytes);
        capped += "... (" + std::to_string(message.size() - Log::kMaxLineBytes) + " more bytes)";
        text = &capped;
    }
    std::string line = Stamp() + " [" + LevelName(level) + "] " + *text;
    // Logs go to stderr so that stdout stays clean for JSON output (dumps, autoplay lines).
    if (s.console) std::cerr << line << '\n';
    if (s.file.is_open()) {
        s.file << line << '\n';
        // Flushed per message so that the last entries survive a crash.
        s.file.flush();
    }
    // The sink gets the capped text without stamp or level name. It runs with the mutex held,
    // which is not recursive, so a sink must not call Log itself.
    if (s.sink) s.sink(level, *text);
}

// An empty path closes the current file and stops file logging.
void Log::SetFile(const std::string& path) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file.is_open()) s.file.close();
    if (path.empty()) return;
    // One older file is kept: the log never grows past about twice the limit.
    std::error_code ec;
    // A missing file sets ec, which skips the rename; the open below then creates it.
    auto size = std::filesystem::file_size(path, ec);
    if (!ec && size > kMaxLogBytes) std::filesystem::rename(path, path + ".1", ec);
    s.file.open(path, std::ios::app);
}

void Log::SetVerbose(bool verbose) {
    std::lock_guard lock(State().mutex);
    State().verbose = verbose;
}

void Log::SetConsole(bool enabled) {
    std::lock_guard lock(State().mutex);
    State().console = enabled;
}

// An empty function removes the sink, since Write tests it before calling.
void Log::SetSink(std::function<void(LogLevel, const std::string&)> sink) {
    std::lock_guard lock(State().mutex);
    State().sink = std::move(sink);
}

}  // namespace tessera
