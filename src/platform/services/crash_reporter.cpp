/*
 * Keeps non-fatal reports in memory behind one mutex, so threads can add while others read.
 */
#include "platform/services/crash_reporter.h"

#include "platform/log.h"

namespace tessera {

void LocalCrashReporter::RecordNonFatal(const std::string& message) {
    TLOG_ERROR("Non-fatal: " << message);
    std::lock_guard lock(mutex_);
    nonFatals_.push_back(message);
}

int LocalCrashReporter::NonFatalCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(nonFatals_.size());
}

// Returns a copy, so the caller can walk it without the lock while new reports arrive.
std::vector<std::string> LocalCrashReporter::NonFatals() const {
    std::lock_guard lock(mutex_);
    return nonFatals_;
}

void LocalCrashReporter::Clear() {
    std::lock_guard lock(mutex_);
    nonFatals_.clear();
}

}  // namespace tessera
