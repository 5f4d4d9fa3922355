#include "platform/services/analytics_sink.h"

#include "platform/log.h"

namespace tessera {

bool LogAnalyticsSink::Open(std::string& status) {
    status = "available";
    return true;
}

void LogAnalyticsSink::Write(const AnalyticsRecord& record) {
    std::string line = "analytics " + record.name;
    for (const auto& [k, v] : record.params) line += " " + k + "=" + v;
    TLOG_DEBUG(line);
}

}  // namespace tessera
