/*
 * Computes calendar time from the system clock or from a manual clock built on a start instant
 * plus elapsed real seconds, with one shift added to either. The state is static, so a change of
 * source or shift reaches every caller at once. Parsing and formatting work as a pair: a text date
 * is accepted only if it formats back to the same string.
 */
#include "platform/wall_clock.h"

#include <charconv>
#include <cstdlib>
#include <ctime>

#include "platform/time.h"

namespace tessera {
namespace {
// 9999-12-31T23:59:59Z
constexpr int64_t kLastSecond = 253402300799;
}  // namespace

WallClock::time_point WallClock::Now() {
    if (!manual_) return Clock::now() + shift_;
    // A difference of two readings in seconds: a manual start at 10.0 read again at 12.5 adds 2.5
    // s to the start.
    const auto real = std::chrono::duration<double>(Time::realtimeSinceStartup() - realAtStart_);
    return start_ + shift_ + std::chrono::duration_cast<Clock::duration>(real);
}

void WallClock::StartManual(time_point start) {
    manual_ = true;
    start_ = start;
    realAtStart_ = Time::realtimeSinceStartup();
    shift_ = {};
}

void WallClock::UseSystem() {
    manual_ = false;
    shift_ = {};
}

std::optional<WallClock::time_point> WallClock::Parse(const std::string& text) {
    if (text.empty()) return std::nullopt;
    if (text.find_first_not_of("0123456789") == std::string::npos) {
        int64_t seconds = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
        // Only digits get here, so the value is not negative; a number too large for int64_t fails
        // through ec.
        if (ec != std::errc() || end != text.data() + text.size() || seconds > kLastSecond) return std::nullopt;
        return time_point(std::chrono::seconds(seconds));
    }
    // YYYY-MM-DDTHH:MM[:SS]Z. The C library reads it; a date it would bend into another (the
    // 30th of February) does not write back the same and is refused.
    const std::string full = text.size() == 17 ? text.substr(0, 16) + ":00Z" : text;
    std::tm utc{};
    const char* end = strptime(full.c_str(), "%Y-%m-%dT%H:%M:%SZ", &utc);
    if (!end || *end != '\0') return std::nullopt;
    // timegm reads the fields as UTC; mktime would apply the zone that SetTimeZone sets.
    const std::time_t secs = timegm(&utc);
    if (secs < 0 || secs > kLastSecond) return std::nullopt;
    const time_point t = Clock::from_time_t(secs);
    if (Format(t) != full) return std::nullopt;
    return t;
}

bool WallClock::SetTimeZone(const std::string& zone) {
    // A zone name is a path under the zone database: no way out of it.
    if (zone.empty() || zone.size() > 64 || zone.front() == '/' || zone.find("..") != std::string::npos ||
        zone.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/_+-") != std::string::npos) {
        return false;
    }
    setenv("TZ", zone.c_str(), 1);
    tzset();
    return true;
}

std::string WallClock::Format(time_point t) {
    // floor rounds towards the past on both sides of 1970: half a second before the epoch prints
    // 23:59:59, not 00:00:00.
    const std::time_t secs = Clock::to_time_t(std::chrono::floor<std::chrono::seconds>(t));
    std::tm utc{};
    gmtime_r(&secs, &utc);
    char out[32];
    std::strftime(out, sizeof out, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return out;
}

}  // namespace tessera
