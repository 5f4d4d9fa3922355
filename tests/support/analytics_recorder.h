#pragma once
// An analytics implementation that hands every event, as plain texts, to the test's listener and
// (if asked) on to what was installed before. Installed for its own lifetime; the previous one
// comes back after. Values are recorded as the callers wrote them (before any lower-casing).
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/analytics.h"

namespace tessera::testing {

// Parameter names and values of one logged event, in order.
using LoggedParams = std::vector<std::pair<std::string, std::string>>;

class AnalyticsRecorder : public Analytics {
public:
    using Listener = std::function<void(const std::string& event, const LoggedParams& params)>;

    explicit AnalyticsRecorder(Listener listener, bool passOn = false)
        : listener_(std::move(listener)), passOn_(passOn), before_(Analytics::Current()) {
        Analytics::Set(this);
    }
    ~AnalyticsRecorder() override {
        if (Analytics::Current() == this) Analytics::Set(before_);
    }
    AnalyticsRecorder(const AnalyticsRecorder&) = delete;
    AnalyticsRecorder& operator=(const AnalyticsRecorder&) = delete;

    void LogEvent(EVT_NAME name, const AnalyticsParams& params) override {
        LoggedParams texts;
        for (const auto& [k, v] : params) texts.emplace_back(EnumName(k), v);
        if (listener_) listener_(EnumName(name), texts);
        if (passOn_ && before_) before_->LogEvent(name, params);
    }
    void LogEvent(const std::string& eventName) override {
        if (listener_) listener_(eventName, {});
        if (passOn_ && before_) before_->LogEvent(eventName);
    }
    void LogThemeEvent(const std::string& themeName) override {
        if (listener_) listener_("theme", {{"p_theme", themeName}});
        if (passOn_ && before_) before_->LogThemeEvent(themeName);
    }

private:
    Listener listener_;
    bool passOn_;
    Analytics* before_;
};

}  // namespace tessera::testing
