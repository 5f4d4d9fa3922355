#pragma once
// Diagnostic log: information and error lines to the console and, once a file is set, to a log
// file. Debug lines appear only when verbose. Nothing in the game may depend on what is logged.
#include <functional>
#include <sstream>
#include <string>

namespace tessera {

enum class LogLevel { Debug, Info, Error };

class Log {
public:
    static void Debug(const std::string& message);
    static void Info(const std::string& message);
    static void Error(const std::string& message);
    // A message longer than kMaxLineBytes is cut there, saying how much was left out.
    static void Write(LogLevel level, const std::string& message);
    static constexpr size_t kMaxLineBytes = 2000;

    // Appends to this file from now on (the folder must exist); a file past 4 MB is first moved
    // to "<path>.1" (replacing an older one). Empty path closes it.
    static void SetFile(const std::string& path);
    static void SetVerbose(bool verbose);
    // Console output off (tests, benchmarks); the file and the sink still receive lines.
    static void SetConsole(bool enabled);
    // Extra receiver of every line that passes the level filter; tests use it to assert on
    // error lines. Pass nullptr to remove.
    static void SetSink(std::function<void(LogLevel, const std::string&)> sink);
};

}  // namespace tessera

// Stream-style helpers: TLOG_INFO("loaded " << n << " shapes");
#define TLOG_DEBUG(expr) do { std::ostringstream tlog_os_; tlog_os_ << expr; ::tessera::Log::Debug(tlog_os_.str()); } while (0)
#define TLOG_INFO(expr) do { std::ostringstream tlog_os_; tlog_os_ << expr; ::tessera::Log::Info(tlog_os_.str()); } while (0)
#define TLOG_ERROR(expr) do { std::ostringstream tlog_os_; tlog_os_ << expr; ::tessera::Log::Error(tlog_os_.str()); } while (0)
