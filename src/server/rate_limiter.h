// Request counts per key in fixed one-minute windows, kept in this process. Counts are soft
// state: losing them on a restart, or each of several processes counting on its own, only
// loosens the limit; keeping them in the store would make every read a durable write.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace tessera::server {

class RateLimiter {
public:
    // Counts one request against `key`; false once `limit` requests came in this window.
    bool Allow(const std::string& key, int64_t limit, int64_t windowMs, int64_t nowMs);

private:
    std::mutex mutex_;
    std::unordered_map<std::string, std::pair<int64_t, int64_t>> counts_;  // key -> (window, count)
    int64_t sweptWindow_ = 0;
};

}  // namespace tessera::server
