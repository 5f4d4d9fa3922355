/*
 * Formats event times, writes events to the debug log, and fans each event out to several sinks.
 * AnalyticsSinks::Open must run first: it collects the sinks that opened, and Write and Flush
 * reach only those.
 */
#include "platform/services/analytics_sink.h"

#include <cstdio>
#include <ctime>

#include "platform/log.h"

namespace tessera {

std::string AnalyticsTimeText(int64_t timeMs) {
    // Rounds down before 1970 as well: -1 ms becomes second -1 and millisecond 999, so
    // 23:59:59.999 of the day before.
    const std::time_t seconds = static_cast<std::time_t>(timeMs >= 0 ? timeMs / 1000 : (timeMs - 999) / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[40];
    const size_t n = std::strftime(stamp, sizeof(stamp), "%Y-%m-%dT%H:%M:%S", &utc);
    char millis[8];
    std::snprintf(millis, sizeof(millis), ".%03dZ", static_cast<int>(((timeMs % 1000) + 1000) % 1000));
    return std::string(stamp, n) + millis;
}

bool LogAnalyticsSink::Open(std::string& status) {
    status = "available";
    return true;
}

void LogAnalyticsSink::Write(const AnalyticsRecord& record) {
    std::string line = "analytics " + record.name;
    for (const auto& [k, v] : record.params) line += " " + k + "=" + v;
    TLOG_DEBUG(line);
}

bool AnalyticsSinks::Open(std::string& status) {
    // Opening again starts afresh, so no sink is listed twice and receives an event double.
    open_.clear();
    std::string failures;
    for (const auto& sink : sinks_) {
        std::string one;
        if (sink && sink->Open(one)) {
            // A plain pointer, valid only while sinks_ keeps the sink.
            open_.push_back(sink.get());
        } else {
            failures += (failures.empty() ? "" : "; ") + (one.empty() ? std::string("no sink") : one);
        }
    }
    // One working sink is enough for success; status carries the joined reasons only when none
    // opened.
    if (open_.empty()) {
        status = failures.empty() ? "no sink" : failures;
        return false;
    }
    if (!failures.empty()) TLOG_ERROR("analytics: a sink could not open (" << failures << "); the others carry on");
    status = "available";
    return true;
}

void AnalyticsSinks::Write(const AnalyticsRecord& record) {
    for (IAnalyticsSink* sink : open_) sink->Write(record);
}

void AnalyticsSinks::Flush() {
    for (IAnalyticsSink* sink : open_) sink->Flush();
}

}  // namespace tessera
