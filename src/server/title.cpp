/*
 * Reads a title's settings from JSON and works out which leaderboard version a statistic is in at
 * a given moment. Loading runs from file to text to JSON to a filled Title, and the first problem
 * ends it with a message and no Title. Times are held as UTC milliseconds since 1970, and the text
 * form is converted only at the edges. Version lookups depend on nothing but the loaded epoch, the
 * statistic's reset interval and the time passed in, so no counter is stored.
 */
#include "server/title.h"

#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "server/clock.h"

namespace tessera::server {
namespace {

constexpr int64_t kDayMs = 24LL * 3600 * 1000;
constexpr int64_t kWeekMs = 7 * kDayMs;

// Rounds down where plain division rounds toward zero, so times before 1970 land in the right
// second or day: FloorDiv(-1, 1000) is -1, not 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

std::string FormatUtc(int64_t ms) {
    const time_t secs = static_cast<time_t>(FloorDiv(ms, 1000));
    // Because the seconds were rounded down, this stays within 0 to 999 even for negative times:
    // -1 ms gives second -1 and 999.
    const int frac = static_cast<int>(ms - static_cast<int64_t>(secs) * 1000);
    std::tm tm{};
    gmtime_r(&secs, &tm);
    char buf[40];
    if (frac == 0) std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    else {
        char base[32];
        std::strftime(base, sizeof base, "%Y-%m-%dT%H:%M:%S", &tm);
        std::snprintf(buf, sizeof buf, "%s.%03dZ", base, frac);
    }
    return buf;
}

// Leaves ms untouched when it returns false.
bool ParseUtc(const std::string& text, int64_t& ms) {
    std::tm tm{};
    int frac = 0;
    int n = 0;
    // %n stores how many characters were consumed and does not count toward the 6 conversions; the
    // suffix is read from that offset.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour,
                    &tm.tm_min, &tm.tm_sec, &n) != 6)
        return false;
    std::string rest = text.substr(static_cast<size_t>(n));
    if (!rest.empty() && rest[0] == '.') {
        size_t i = 1;
        int digits = 0;
        while (i < rest.size() && isdigit(static_cast<unsigned char>(rest[i]))) {
            // Digits past the third are dropped but still counted, so .1239 becomes 123 ms.
            if (digits < 3) frac = frac * 10 + (rest[i] - '0');
            ++digits;
            ++i;
        }
        if (digits == 0) return false;
        // Scales short fractions up to milliseconds: .5 is read as 5, then becomes 500.
        for (int d = digits; d < 3; ++d) frac *= 10;
        rest = rest.substr(i);
    }
    if (rest != "Z") return false;
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    // timegm reads the fields as UTC; mktime would apply the server's local time zone.
    ms = static_cast<int64_t>(timegm(&tm)) * 1000 + frac;
    return true;
}

const char* AggregationName(Aggregation a) {
    switch (a) {
        case Aggregation::Last: return "Last";
        case Aggregation::Max: return "Max";
        case Aggregation::Sum: return "Sum";
    }
    return "Last";
}

std::optional<Title> Title::FromJson(const std::string& text, std::string& error) {
    // With exceptions off, a syntax error yields a discarded value; missing keys and wrong types
    // below still throw and reach the catch.
    const auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "the title file is not a JSON object";
        return std::nullopt;
    }
    Title t;
    try {
        t.titleId_ = j.at("TitleId").get<std::string>();
        if (t.titleId_.empty()) {
            error = "TitleId is empty";
            return std::nullopt;
        }
        const std::string epoch = j.value("VersionEpoch", std::string("2024-01-01T00:00:00Z"));
        if (!ParseUtc(epoch, t.epochMs_)) {
            error = "VersionEpoch is not a UTC date-time";
            return std::nullopt;
        }
        // Read as a double so fractions work: 0.5 hours gives 1800000 ms.
        t.sessionLifetimeMs_ = static_cast<int64_t>(j.value("SessionHours", 24.0) * 3600 * 1000);
        t.uniqueDisplayNames_ = j.value("UniqueDisplayNames", true);
        for (const auto& s : j.at("Statistics")) {
            StatisticDefinition d;
            d.name = s.at("StatisticName").get<std::string>();
            const std::string agg = s.value("AggregationMethod", std::string("Last"));
            const std::string reset = s.value("VersionChangeInterval", std::string("Never"));
            const std::string post = s.value("ClientPost", std::string("None"));
            if (agg == "Last") d.aggregation = Aggregation::Last;
            else if (agg == "Max") d.aggregation = Aggregation::Max;
            else if (agg == "Sum") d.aggregation = Aggregation::Sum;
            else { error = d.name + ": unknown AggregationMethod " + agg; return std::nullopt; }
            if (reset == "Never") d.reset = ResetInterval::Never;
            else if (reset == "Day") d.reset = ResetInterval::Day;
            else if (reset == "Week") d.reset = ResetInterval::Week;
            else { error = d.name + ": unknown VersionChangeInterval " + reset; return std::nullopt; }
            if (post == "None") d.clientPost = ClientPost::None;
            else if (post == "Aggregate") d.clientPost = ClientPost::Aggregate;
            else if (post == "ClaimOnly") d.clientPost = ClientPost::ClaimOnly;
            else { error = d.name + ": unknown ClientPost " + post; return std::nullopt; }
            // Find sees only the definitions added so far, so this must run before the push_back
            // to detect a repeat.
            if (d.name.empty() || t.Find(d.name)) {
                error = "statistic names must be unique and not empty";
                return std::nullopt;
            }
            t.statistics_.push_back(std::move(d));
        }
    } catch (const nlohmann::json::exception& e) {
        error = std::string("the title file is malformed: ") + e.what();
        return std::nullopt;
    }
    return t;
}

std::optional<Title> Title::FromFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return FromJson(ss.str(), error);
}

// The pointer refers into this Title's own vector, so it must not outlive the Title.
const StatisticDefinition* Title::Find(const std::string& name) const {
    for (const auto& s : statistics_)
        if (s.name == name) return &s;
    return nullptr;
}

BoardVersion Title::VersionAt(const StatisticDefinition& def, int64_t nowMs) const {
    BoardVersion v;
    if (def.reset == ResetInterval::Never) return v;
    int64_t origin = epochMs_;
    int64_t period = kDayMs;
    // Days start at 00:00 UTC; weeks at Monday 00:00 UTC (1970-01-01 was a Thursday).
    origin = FloorDiv(origin, kDayMs) * kDayMs;
    if (def.reset == ResetInterval::Week) {
        period = kWeekMs;
        const int64_t day = FloorDiv(origin, kDayMs);
        // Day 0 was a Thursday, hence the 3; the second modulo keeps the result in 0 to 6 for days
        // before 1970.
        const int64_t weekday = ((day + 3) % 7 + 7) % 7;  // 0 = Monday
        // Moves back to the Monday on or before the epoch: an epoch on Wednesday 2024-01-03 counts
        // weeks from 2024-01-01, so version 1 starts on 2024-01-08.
        origin -= weekday * kDayMs;
    }
    // Times before the origin count as version 0, so versions are never negative.
    const int64_t n = nowMs < origin ? 0 : FloorDiv(nowMs - origin, period);
    v.version = n;
    v.nextResetMs = origin + (n + 1) * period;
    return v;
}

}  // namespace tessera::server
