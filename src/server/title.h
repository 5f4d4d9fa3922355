// The title's configuration: its id and the statistics it defines, each with how posted values
// aggregate, when its leaderboard starts a new version, and what a game client may post to it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tessera::server {

enum class Aggregation { Last, Max, Sum };
enum class ResetInterval { Never, Day, Week };
// What a client (not a server with the title secret) may post: nothing, values aggregated by
// the statistic's rule, or only 0 (claiming a prize the studio wrote).
enum class ClientPost { None, Aggregate, ClaimOnly };

struct StatisticDefinition {
    std::string name;
    Aggregation aggregation = Aggregation::Last;
    ResetInterval reset = ResetInterval::Never;
    ClientPost clientPost = ClientPost::None;
};

struct BoardVersion {
    int64_t version = 0;
    std::optional<int64_t> nextResetMs;  // none for statistics that never reset
};

class Title {
public:
    // Loads the title from JSON text; on failure returns nothing and says why.
    static std::optional<Title> FromJson(const std::string& text, std::string& error);
    static std::optional<Title> FromFile(const std::string& path, std::string& error);

    const std::string& TitleId() const { return titleId_; }
    int64_t SessionLifetimeMs() const { return sessionLifetimeMs_; }
    bool UniqueDisplayNames() const { return uniqueDisplayNames_; }
    const StatisticDefinition* Find(const std::string& name) const;
    const std::vector<StatisticDefinition>& Statistics() const { return statistics_; }

    // The version in force at a moment: the number of resets since the title's epoch.
    BoardVersion VersionAt(const StatisticDefinition& def, int64_t nowMs) const;

private:
    std::string titleId_;
    int64_t epochMs_ = 0;
    int64_t sessionLifetimeMs_ = 24LL * 3600 * 1000;
    bool uniqueDisplayNames_ = true;
    std::vector<StatisticDefinition> statistics_;
};

const char* AggregationName(Aggregation a);

}  // namespace tessera::server
