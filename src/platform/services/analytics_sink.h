#pragma once
// Analytics sink: where logged analytics events end up. The game hands it finished records (the
// texts are final: names resolved, values lower-cased where they must be); the sink only keeps
// or forwards them. Opening the sink is the readiness check: until Open() has answered true the
// game sends nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tessera {

struct AnalyticsRecord {
    // Milliseconds since the Unix epoch, UTC.
    int64_t timeMs = 0;
    std::string name;
    std::vector<std::pair<std::string, std::string>> params;
    // The user properties set when the event was logged, in the order they were first set.
    std::vector<std::pair<std::string, std::string>> userProperties;
};

// A record's time as UTC text with milliseconds: "2026-12-24T21:00:00.123Z".
std::string AnalyticsTimeText(int64_t timeMs);

class IAnalyticsSink {
public:
    virtual ~IAnalyticsSink() = default;
    // Makes the sink ready; false with a status text when it cannot be. Main thread.
    virtual bool Open(std::string& status) = 0;
    // Takes one record. Must not block the frame (main thread).
    virtual void Write(const AnalyticsRecord& record) = 0;
    // Writes out whatever waits (end of a frame, shutting down). Main thread.
    virtual void Flush() {}
};

// Several sinks as one (the local file and the backend): ready when any of them opens, and
// every record goes to each one that did.
class AnalyticsSinks : public IAnalyticsSink {
public:
    explicit AnalyticsSinks(std::vector<std::shared_ptr<IAnalyticsSink>> sinks) : sinks_(std::move(sinks)) {}
    bool Open(std::string& status) override;
    void Write(const AnalyticsRecord& record) override;
    void Flush() override;

private:
    std::vector<std::shared_ptr<IAnalyticsSink>> sinks_;
    std::vector<IAnalyticsSink*> open_;
};

// Writes each record as a debug log line; for runs without a data folder.
class LogAnalyticsSink : public IAnalyticsSink {
public:
    bool Open(std::string& status) override;
    void Write(const AnalyticsRecord& record) override;
};

}  // namespace tessera
