#pragma once
// AnalyticsManager: every analytics event of the game goes through here. Callers name events and
// parameters by enumeration value; the manager turns them into texts, lower-cases the parameter
// values and hands the finished record, with the current user properties, to the sink. Nothing
// is sent until FirebaseInitializer has found the sink ready; earlier events are dropped, not
// queued.
//
// One instance, created on first use (it attaches its listeners then). Main thread only.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/analytics.h"
#include "platform/event.h"
#include "platform/services/analytics_sink.h"

namespace tessera {

// Fixed texts of events that are not in EVT_NAME.
struct AnalyticsConstants {
    static constexpr const char* THEME_EVENT = "theme";
    static constexpr const char* THEME_PARAM = "p_theme";
};

class AnalyticsManager final : public Analytics {
public:
    struct Parameter {
        std::string name;
        std::string value;
    };

    static AnalyticsManager& Instance();

    // The event, its name and every parameter value lower-cased.
    void LogEvent(EVT_NAME name, const AnalyticsParams& params = {}) override;
    // A free name, lower-cased, without parameters.
    void LogEvent(const std::string& eventName) override;
    void LogThemeEvent(const std::string& themeName) override;
    void LogGameStartEvent(const std::string& game_mode) override;
    // Sent as it stands; the one place that checks readiness.
    void LogEvent(const std::string& eventName, const std::vector<Parameter>& parameters);

    // user_lang (the current language), total_games and coins, in that order, as they stand (only
    // once ready).
    void UpdateUserProperties();
    const std::vector<std::pair<std::string, std::string>>& UserProperties() const { return userProperties_; }

    // Where ready events go (not owned by the callers; kept alive here). Null: nowhere.
    void SetSink(std::shared_ptr<IAnalyticsSink> sink) { sink_ = std::move(sink); }
    IAnalyticsSink* Sink() const { return sink_.get(); }

    // The wall clock of the game-over session length (tests move it).
    std::function<std::chrono::system_clock::time_point()> now = [] { return std::chrono::system_clock::now(); };

    // Back to no sink, no user properties, the real clock (tests).
    void ResetForTests();

    // Whole minutes from `start` to `end`, truncated (a negative span counts as 0).
    static int64_t SessionMinutes(std::chrono::system_clock::time_point start, std::chrono::system_clock::time_point end);
    static std::string Lower(std::string text);

private:
    AnalyticsManager();
    void SetUserProperty(USER_PROPERTY property, const std::string& value);
    void OnGameOver();

    SubscriptionBag subs_;
    std::shared_ptr<IAnalyticsSink> sink_;
    std::vector<std::pair<std::string, std::string>> userProperties_;
};

}  // namespace tessera
