#pragma once
// Collects the error lines logged while it is alive (from any thread) and keeps the console
// quiet, so that tests can assert on expected errors without cluttering the run.
#include <mutex>
#include <string>
#include <vector>

#include "platform/log.h"

namespace tessera::testing {

class ErrorLog {
public:
    ErrorLog() {
        Log::SetConsole(false);
        Log::SetSink([this](LogLevel level, const std::string& message) {
            if (level != LogLevel::Error) return;
            std::lock_guard lock(mutex_);
            lines_.push_back(message);
        });
    }
    ~ErrorLog() {
        Log::SetSink(nullptr);
        Log::SetConsole(true);
    }
    ErrorLog(const ErrorLog&) = delete;
    ErrorLog& operator=(const ErrorLog&) = delete;

    std::vector<std::string> Lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    size_t Count() const {
        std::lock_guard lock(mutex_);
        return lines_.size();
    }
    // Lines that contain `part`.
    int Count(const std::string& part) const {
        int n = 0;
        for (const auto& line : Lines()) n += line.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
    bool Contains(const std::string& part) const { return Count(part) > 0; }
    bool Has(const std::string& part) const { return Contains(part); }
    std::string Last() const {
        std::lock_guard lock(mutex_);
        return lines_.empty() ? std::string() : lines_.back();
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        lines_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace tessera::testing
