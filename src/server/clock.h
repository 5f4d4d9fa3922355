// Time for the server: milliseconds since the Unix epoch, UTC. Tests hand in a clock they set.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

namespace tessera::server {

class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t NowMs() const = 0;
};

class SystemClock final : public Clock {
public:
    int64_t NowMs() const override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    }
};

class ManualClock final : public Clock {
public:
    explicit ManualClock(int64_t ms) : ms_(ms) {}
    int64_t NowMs() const override { return ms_.load(); }
    void Set(int64_t ms) { ms_.store(ms); }
    void Advance(int64_t ms) { ms_.fetch_add(ms); }

private:
    std::atomic<int64_t> ms_;
};

// "2026-12-24T19:40:05.123Z"; whole seconds drop the fraction ("2026-12-25T00:00:00Z").
std::string FormatUtc(int64_t ms);
// Reads the same form (fraction optional); false on anything else.
bool ParseUtc(const std::string& text, int64_t& ms);

}  // namespace tessera::server
