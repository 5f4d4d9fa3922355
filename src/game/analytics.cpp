/*
 * Routes analytics calls to the implementation last given to Set, or to an object that drops them
 * while the pointer is null, so Get always returns something callable.
 */
#include "game/analytics.h"

namespace tessera {
namespace {

class DroppedAnalytics final : public Analytics {
public:
    void LogEvent(EVT_NAME, const AnalyticsParams&) override {}
    void LogEvent(const std::string&) override {}
    void LogThemeEvent(const std::string&) override {}
};

Analytics* g_impl = nullptr;

}  // namespace

Analytics& Analytics::Get() {
    static DroppedAnalytics dropped;
    return g_impl ? *g_impl : dropped;
}

void Analytics::Set(Analytics* impl) { g_impl = impl; }

Analytics* Analytics::Current() { return g_impl; }

}  // namespace tessera
