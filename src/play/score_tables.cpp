/*
 * Reads the score tables from a JSON asset, checks them and turns them into maps for lookup. Load
 * fetches the text and passes it to Parse, which runs each table through ReadTable and its
 * helpers; when a step fails, the error text travels back up and Load falls back to BuiltIn.
 * Results are built in locals and handed over only when complete, so a failed read never leaves
 * half a table behind. BuildScoreDic then keys the rows by lines or blocks, and
 * LookUpScoreMultiplier picks the row for a clear.
 */
#include "play/score_tables.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/assets.h"
#include "platform/log.h"

namespace tessera {
namespace {

using nlohmann::json;

// A non-negative 32-bit integer member; `what` names it in the message.
bool ReadCount(const json& j, const char* key, int32_t& out, const std::string& what, std::string& error) {
    auto it = j.find(key);
    if (it == j.end()) {
        error = what + ": \"" + key + "\" is missing";
        return false;
    }
    // A number written with a fraction, such as 2.0, is refused too, because the parser stores it
    // as floating point.
    if (!it->is_number_integer()) {
        error = what + ": \"" + key + "\" is not an integer";
        return false;
    }
    // An unsigned value beyond int64 would turn negative if read as signed, so anything over the
    // int32 maximum is replaced by the int64 maximum and fails the range check. 3000000000 is
    // therefore reported as 9223372036854775807, while -5 is reported as itself.
    const bool tooLarge = it->is_number_unsigned() &&
                          it->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
    const int64_t v = tooLarge ? std::numeric_limits<int64_t>::max() : it->get<int64_t>();
    if (v < 0 || v > std::numeric_limits<int32_t>::max()) {
        error = what + ": \"" + key + "\" is out of range (" + std::to_string(v) + ")";
        return false;
    }
    out = static_cast<int32_t>(v);
    return true;
}

bool ReadMultiplier(const json& j, ScoreMultiplier& out, const std::string& what, std::string& error) {
    auto it = j.find("scoreMultiplier");
    if (it == j.end() || !it->is_object()) {
        error = what + ": \"scoreMultiplier\" is missing or not an object";
        return false;
    }
    // Filled apart from `out`, so a row whose second member is bad does not change the caller's
    // value.
    ScoreMultiplier m;
    if (!ReadCount(*it, "multiplier", m.multiplier, what, error)) return false;
    if (!ReadCount(*it, "gratitudeScore", m.gratitudeScore, what, error)) return false;
    out = m;
    return true;
}

// One table: a non-empty array of rows with unique keys named `keyName`.
template <typename Row>
bool ReadTable(const json& root, const char* tableName, const char* keyName, int32_t Row::*key,
               std::vector<Row>& out, std::string& error) {
    // The pointer to member `key` lets one reader serve both row types, whose key fields have
    // different names.
    auto it = root.find(tableName);
    if (it == root.end() || !it->is_array()) {
        error = std::string("\"") + tableName + "\" is missing or not an array";
        return false;
    }
    if (it->empty()) {
        error = std::string("\"") + tableName + "\" has no rows";
        return false;
    }
    std::vector<Row> rows;
    std::set<int32_t> keys;
    for (size_t i = 0; i < it->size(); ++i) {
        const json& element = (*it)[i];
        // Gives messages a position counted from 0, such as match3Scores[4] for the fifth row.
        const std::string what = std::string(tableName) + "[" + std::to_string(i) + "]";
        if (!element.is_object()) {
            error = what + " is not an object";
            return false;
        }
        Row row;
        if (!ReadCount(element, keyName, row.*key, what, error)) return false;
        if (!ReadMultiplier(element, row.scoreMultiplier, what, error)) return false;
        // insert reports false for a key already seen. A repeat is an error here because the map
        // could keep only one of the two rows.
        if (!keys.insert(row.*key).second) {
            error = what + ": " + keyName + " " + std::to_string(row.*key) + " appears twice";
            return false;
        }
        rows.push_back(row);
    }
    out = std::move(rows);
    return true;
}

ScoreMultiplier Row(int32_t multiplier, int32_t gratitudeScore) { return {multiplier, gratitudeScore}; }

template <typename R>
std::map<int32_t, ScoreMultiplier> BuildDic(const std::vector<R>& rows, int32_t R::*key) {
    std::map<int32_t, ScoreMultiplier> dic;
    for (const R& r : rows) {
        // First row wins, as a table read from the asset never repeats a key.
        dic.emplace(r.*key, r.scoreMultiplier);
    }
    return dic;
}

}  // namespace

const ScoreTables& ScoreTables::BuiltIn() {
    // Lines: n lines show 10 × n and multiply by n, so points grow with the square of the lines
    // and a double is worth four singles. Squares: the "+" grows by 5 a square from a group of
    // three, and the multiplier by one every two squares from five. Keys 1 and 2 exist so that a
    // power-up that clears only a square or two is not paid at the largest key's rate.
    static const ScoreTables tables = [] {
        // Runs once, on the first call; later calls return a reference to the same tables.
        ScoreTables t;
        t.doduZevuziScores = {
            {1, Row(1, 10)}, {2, Row(2, 20)}, {3, Row(3, 30)}, {4, Row(4, 40)}, {5, Row(5, 50)}, {6, Row(6, 60)},
        };
        // The payout jumps where the multiplier does: 4 squares pay 1 × 15 = 15, 5 pay 2 × 20 = 40
        // and 12 pay 5 × 55 = 275.
        t.match3Scores = {
            {1, Row(1, 2)},   {2, Row(1, 5)},   {3, Row(1, 10)},  {4, Row(1, 15)},  {5, Row(2, 20)},  {6, Row(2, 25)},
            {7, Row(3, 30)},  {8, Row(3, 35)},  {9, Row(4, 40)},  {10, Row(4, 45)}, {11, Row(5, 50)}, {12, Row(5, 55)},
        };
        t.gridEmptyBonusScore = 500;
        return t;
    }();
    return tables;
}

bool ScoreTables::Parse(const std::string& text, ScoreTables& out, std::string& error) {
    json root;
    try {
        // parse throws on malformed text; the catch turns that into an error message, so callers
        // only have to check the result.
        root = json::parse(text);
    } catch (const std::exception& e) {
        error = std::string("not JSON: ") + e.what();
        return false;
    }
    if (!root.is_object()) {
        error = "the root is not an object";
        return false;
    }
    ScoreTables t;
    if (!ReadTable(root, "doduZevuziScores", "numOfLines", &DoduZevuziScores::numOfLines, t.doduZevuziScores, error)) {
        return false;
    }
    if (!ReadTable(root, "match3Scores", "numOfBlocks", &Match3Scores::numOfBlocks, t.match3Scores, error)) {
        return false;
    }
    // The one optional member: when absent, the default of ScoreTables stays, but a present value
    // that is not a valid count rejects the whole text.
    if (root.contains("gridEmptyBonusScore") &&
        !ReadCount(root, "gridEmptyBonusScore", t.gridEmptyBonusScore, "the root", error)) {
        return false;
    }
    out = std::move(t);
    return true;
}

ScoreTables ScoreTables::Load() {
    std::string text;
    // The caller gets usable tables in every case, since a missing asset is logged and replaced
    // rather than reported as a failure.
    if (!Assets::ReadText(kAssetPath, text)) {
        TLOG_ERROR("ScoreTables: asset \"" << kAssetPath << "\" is missing or unreadable; using the built-in tables");
        return BuiltIn();
    }
    ScoreTables tables;
    std::string error;
    if (!Parse(text, tables, error)) {
        TLOG_ERROR("ScoreTables: asset \"" << kAssetPath << "\" is malformed (" << error
                                           << "); using the built-in tables");
        // All or nothing: one bad row in either table discards the other table and the bonus from
        // the asset as well, so built-in and loaded values never mix.
        return BuiltIn();
    }
    return tables;
}

std::map<int32_t, ScoreMultiplier> BuildScoreDic(const std::vector<DoduZevuziScores>& rows) {
    return BuildDic(rows, &DoduZevuziScores::numOfLines);
}

std::map<int32_t, ScoreMultiplier> BuildScoreDic(const std::vector<Match3Scores>& rows) {
    return BuildDic(rows, &Match3Scores::numOfBlocks);
}

ScoreMultiplier LookUpScoreMultiplier(const std::map<int32_t, ScoreMultiplier>& dic, int32_t key) {
    // Only a map without rows pays nothing; ScoreManager fills empty tables before building its
    // maps.
    if (dic.empty()) return ScoreMultiplier{0, 0};
    auto it = dic.find(key);
    if (it != dic.end()) return it->second;
    // The map is sorted by key, so its last entry is the largest key whatever the order of rows in
    // the asset. A missing key takes that row: with the built-in Match3 table, 15 squares are paid
    // like 12, row {5, 55}. A gap in the middle of a table gets the same top rate, so tables
    // should list every key up to their largest.
    return dic.rbegin()->second;
}

}  // namespace tessera
