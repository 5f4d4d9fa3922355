/*
 * Turns files of JSON lines into a plain-text summary. RunAnalyticsReport picks the files and
 * feeds them one after another into a single AnalyticsSummary, whose Read adds to the totals
 * without resetting them, so two files count as one history. Print then works out the medians from
 * the scores and minutes kept per mode. Nothing is written except to the two streams passed in.
 */
#include "app/analytics_report.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <istream>
#include <nlohmann/json.hpp>
#include <ostream>

#include "platform/services/analytics_file_sink.h"
#include "platform/storage/store.h"

namespace tessera {
namespace {

// Parameters count as numbers only when stored as JSON strings. The whole text must parse: "12"
// gives 12, while "12.5", "12 " and "" return false. Use out only after true, since "12.5" still
// leaves 12 in it.
bool ToInt(const nlohmann::json& params, const char* key, int64_t& out) {
    auto it = params.find(key);
    if (it == params.end() || !it->is_string()) return false;
    const std::string& text = it->get_ref<const std::string&>();
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

// A missing or non-string label becomes "?", so the event still lands in a row of its own.
std::string Text(const nlohmann::json& params, const char* key) {
    auto it = params.find(key);
    return it != params.end() && it->is_string() ? it->get<std::string>() : std::string("?");
}

std::string Number(double v) {
    char buf[32];
    // Whole values print without a decimal, so a median of 12 shows as "12" and one of 6.5 as
    // "6.5".
    if (v == static_cast<double>(static_cast<int64_t>(v))) {
        std::snprintf(buf, sizeof(buf), "%lld", static_cast<long long>(v));
    } else {
        std::snprintf(buf, sizeof(buf), "%.1f", v);
    }
    return buf;
}

void PrintTable(std::ostream& out, const char* title, const std::map<std::string, int64_t>& rows) {
    out << title << "\n";
    if (rows.empty()) out << "  (none)\n";
    for (const auto& [k, v] : rows) out << "  " << std::left << std::setw(30) << k << " " << v << "\n";
}

}  // namespace

// Takes a copy because sorting must not reorder the caller's values. For {9, 1, 4, 2} the sorted
// middle pair is 2 and 4, giving 3.
double AnalyticsSummary::Median(std::vector<int64_t> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    if (values.size() % 2 == 1) return static_cast<double>(values[mid]);
    return (static_cast<double>(values[mid - 1]) + static_cast<double>(values[mid])) / 2.0;
}

void AnalyticsSummary::Read(std::istream& in) {
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        // With exceptions turned off, a malformed line, such as one cut short, yields a discarded
        // value and is counted below instead of ending the report.
        const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded() || !j.is_object() || !j.contains("name") || !j["name"].is_string()) {
            ++unreadableLines;
            continue;
        }
        const std::string name = j["name"].get<std::string>();
        const nlohmann::json params = j.contains("params") && j["params"].is_object() ? j["params"] : nlohmann::json::object();
        ++events;
        ++byName[name];
        int64_t n = 0;
        if (name == "game_over") {
            // The mode's entry is created before the numbers are checked, so a mode appears in the
            // report even if neither number parses.
            Games& g = gamesByMode[Text(params, "game_mode")];
            if (ToInt(params, "game_score", n)) g.scores.push_back(n);
            if (ToInt(params, "game_session_time", n)) g.minutes.push_back(n);
        } else if (name == "coin_source" && ToInt(params, "value", n)) {
            coinsIn[Text(params, "source")] += n;
        } else if (name == "coin_sink" && ToInt(params, "value", n)) {
            coinsOut[Text(params, "sink")] += n;
        }
    }
}

void AnalyticsSummary::Print(std::ostream& out) const {
    out << "events: " << events;
    if (unreadableLines > 0) out << " (" << unreadableLines << " unreadable lines skipped)";
    out << "\n";
    PrintTable(out, "events by name", byName);
    out << "games per mode\n";
    if (gamesByMode.empty()) out << "  (none)\n";
    Games all;
    for (const auto& [mode, g] : gamesByMode) {
        out << "  " << std::left << std::setw(12) << mode << " games " << g.scores.size() << "  median score "
            << Number(Median(g.scores)) << "  median session " << Number(Median(g.minutes)) << " min\n";
        // The "all" row needs the raw values, as medians cannot be combined: {10, 20, 30} and
        // {100} have medians 20 and 100, but together give 25.
        all.scores.insert(all.scores.end(), g.scores.begin(), g.scores.end());
        all.minutes.insert(all.minutes.end(), g.minutes.begin(), g.minutes.end());
    }
    // With a single mode this row would only repeat the one above.
    if (gamesByMode.size() > 1) {
        out << "  " << std::left << std::setw(12) << "all" << " games " << all.scores.size() << "  median score "
            << Number(Median(all.scores)) << "  median session " << Number(Median(all.minutes)) << " min\n";
    }
    PrintTable(out, "coins in by source", coinsIn);
    PrintTable(out, "coins out by sink", coinsOut);
}

int RunAnalyticsReport(const std::string& file, const std::string& dataDir, std::ostream& out, std::ostream& err) {
    std::vector<std::string> paths;
    if (!file.empty()) {
        paths.push_back(file);
    } else {
        const std::string folder = Storage::ResolveDataDir(dataDir);
        std::error_code ec;
        const std::string older = folder + "/" + AnalyticsFileSink::kOlderFileName;
        // The older file is optional, so its absence is passed over silently; the current one is
        // always listed and gets an error line if it cannot be opened.
        if (std::filesystem::exists(older, ec)) paths.push_back(older);
        paths.push_back(folder + "/" + AnalyticsFileSink::kFileName);
    }
    AnalyticsSummary summary;
    int read = 0;
    for (const std::string& path : paths) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            err << "tessera: cannot read the analytics file " << path << "\n";
            continue;
        }
        ++read;
        summary.Read(in);
    }
    // One opened file is enough for a report, even an empty one, which prints zero events and
    // returns 0.
    if (read == 0) return 1;
    out << "analytics report of";
    for (const std::string& path : paths) out << " " << path;
    out << "\n";
    summary.Print(out);
    return 0;
}

}  // namespace tessera
