#include "server/rate_limiter.h"

#include <iterator>

namespace tessera::server {

bool RateLimiter::Allow(const std::string& key, int64_t limit, int64_t windowMs, int64_t nowMs) {
    const int64_t window = nowMs / windowMs;
    std::lock_guard lock(mutex_);
    if (window != sweptWindow_) {
        // Old windows go once per window, so the map holds only keys seen lately.
        for (auto it = counts_.begin(); it != counts_.end();)
            it = it->second.first < window ? counts_.erase(it) : std::next(it);
        sweptWindow_ = window;
    }
    auto& [w, n] = counts_[key];
    if (w != window) {
        w = window;
        n = 0;
    }
    return ++n <= limit;
}

}  // namespace tessera::server
