#pragma once
// Crash reporter: the game reports errors it survived (a remote payload it could not parse...)
// as non-fatal reports. The local implementation writes them to the error log and keeps them so
// tests and the state dump can see what was reported.
#include <mutex>
#include <string>
#include <vector>

namespace tessera {

class ICrashReporter {
public:
    virtual ~ICrashReporter() = default;
    // Thread-safe.
    virtual void RecordNonFatal(const std::string& message) = 0;
};

class LocalCrashReporter : public ICrashReporter {
public:
    void RecordNonFatal(const std::string& message) override;

    int NonFatalCount() const;
    std::vector<std::string> NonFatals() const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::string> nonFatals_;
};

}  // namespace tessera
