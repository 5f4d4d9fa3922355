#pragma once
// The score tables: how many points a clear is worth in each mode, and the all-clear bonus.
// Designers tune them in the asset "Configs/ScoreTables":
//
//   {
//     "doduZevuziScores": [ { "numOfLines": 1, "scoreMultiplier": { "multiplier": 1, "gratitudeScore": 10 } }, ... ],
//     "match3Scores":     [ { "numOfBlocks": 3, "scoreMultiplier": { "multiplier": 1, "gratitudeScore": 10 } }, ... ],
//     "gridEmptyBonusScore": 500
//   }
//
// A clear looks up the row whose key equals its size; a size with no row takes the row with the
// largest key, so each table needs at least one row and its keys must be unique.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tessera {

// The points shown after a "+" and what they are multiplied by when they reach the score.
struct ScoreMultiplier {
    int32_t multiplier = 1;      // 0 or 1: no multiplier
    int32_t gratitudeScore = 0;  // points shown after the "+"
    bool operator==(const ScoreMultiplier&) const = default;
};

// MatchLine row: keyed by the number of lines cleared at once.
struct DoduZevuziScores {
    int32_t numOfLines = 0;
    ScoreMultiplier scoreMultiplier;
    bool operator==(const DoduZevuziScores&) const = default;
};

// Match3 row: keyed by the number of squares cleared at once.
struct Match3Scores {
    int32_t numOfBlocks = 0;
    ScoreMultiplier scoreMultiplier;
    bool operator==(const Match3Scores&) const = default;
};

struct ScoreTables {
    std::vector<DoduZevuziScores> doduZevuziScores;
    std::vector<Match3Scores> match3Scores;
    int32_t gridEmptyBonusScore = 500;
    bool operator==(const ScoreTables&) const = default;

    static constexpr const char* kAssetPath = "Configs/ScoreTables";

    // The asset when it is present and valid; otherwise the built-in tables, with an error line.
    static ScoreTables Load();
    // Parses asset text. False, with a message, when it is not JSON, a member has the wrong
    // type, a table is missing or empty, a key repeats, or a number is negative. `out` is only
    // written on success.
    static bool Parse(const std::string& text, ScoreTables& out, std::string& error);
    // The shipped tables, compiled in (the same values as the shipped asset).
    static const ScoreTables& BuiltIn();
};

// key -> row, ordered by key.
std::map<int32_t, ScoreMultiplier> BuildScoreDic(const std::vector<DoduZevuziScores>& rows);
std::map<int32_t, ScoreMultiplier> BuildScoreDic(const std::vector<Match3Scores>& rows);

// The row with exactly `key`, else the row with the largest key; an empty map gives a row worth
// nothing.
ScoreMultiplier LookUpScoreMultiplier(const std::map<int32_t, ScoreMultiplier>& dic, int32_t key);

}  // namespace tessera
