#pragma once
// tessera --analytics-report [FILE]: a short summary of an analytics file (the JSON lines the
// game writes into its data folder): events by name, games per mode with their median score and
// session length, coins in by source and out by sink.
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace tessera {

struct AnalyticsSummary {
    int64_t events = 0;
    int64_t unreadableLines = 0;
    std::map<std::string, int64_t> byName;
    struct Games {
        std::vector<int64_t> scores;
        std::vector<int64_t> minutes;
    };
    std::map<std::string, Games> gamesByMode;  // from game_over
    std::map<std::string, int64_t> coinsIn;    // coin_source value by source
    std::map<std::string, int64_t> coinsOut;   // coin_sink value by sink

    // Adds the lines of one file.
    void Read(std::istream& in);
    void Print(std::ostream& out) const;
    // The middle value (the mean of the two middle ones for an even count); 0 when empty.
    static double Median(std::vector<int64_t> values);
};

// Reads `file` (empty: the analytics file of the data folder `dataDir`, its older part first)
// and prints the summary. Exit code: 0, or 1 when no file could be read.
int RunAnalyticsReport(const std::string& file, const std::string& dataDir, std::ostream& out, std::ostream& err);

}  // namespace tessera
