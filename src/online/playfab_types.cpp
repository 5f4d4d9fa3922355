/*
 * Builds request JSON from the sign-in options and statistic updates, and reads answer JSON into
 * the game's records. Each FromJson resets its output first, then returns false with a reason in
 * error if the answer is not an object or lacks a part it requires. The small readers check a
 * field's type before taking it, so a missing or mistyped optional field leaves a default instead
 * of throwing.
 */
#include "online/playfab_types.h"

#include <cstdio>
#include <ctime>
#include <sstream>

namespace tessera {

using nlohmann::json;

// Leaves out whatever is unset: ErrorCode 2 with no HttpCode and the message "timeout" reads
// "Error (2): timeout".
std::string PlayFabError::GenerateErrorReport() const {
    std::ostringstream os;
    if (!Error.empty()) os << Error;
    else os << "Error";
    os << " (" << ErrorCode << ")";
    if (HttpCode) os << " HTTP " << HttpCode;
    if (!ErrorMessage.empty()) os << ": " << ErrorMessage;
    return os.str();
}

json ToJson(const GetPlayerCombinedInfoRequestParams& p) {
    json j = {{"GetUserAccountInfo", p.GetUserAccountInfo},
              {"GetPlayerProfile", p.GetPlayerProfile},
              {"GetPlayerStatistics", p.GetPlayerStatistics}};
    // ShowDisplayName has no effect unless the profile itself is requested.
    if (p.GetPlayerProfile) j["ProfileConstraints"] = {{"ShowDisplayName", p.ShowDisplayName}};
    if (!p.PlayerStatisticNames.empty()) j["PlayerStatisticNames"] = p.PlayerStatisticNames;
    return j;
}

json ToJson(const std::vector<StatisticUpdate>& statistics) {
    // Starts as an array so that an empty list of updates gives [] and not null.
    json list = json::array();
    for (const auto& s : statistics) list.push_back({{"StatisticName", s.StatisticName}, {"Value", s.Value}});
    return list;
}

namespace {

std::string Str(const json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Writes out only on success, so a caller may ignore the result and keep the value it had.
// Fractional numbers fail, as does 2147483648, one above the top of int32_t.
bool Int32(const json& j, const char* key, int32_t& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) return false;
    const auto v = it->get<int64_t>();
    if (v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int32_t>(v);
    return true;
}

// The pointer refers into j, so j must outlive it unchanged.
const json* Object(const json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_object() ? &*it : nullptr;
}

void ReadPayload(const json& p, GetPlayerCombinedInfoResultPayload& out) {
    if (const json* a = Object(p, "AccountInfo")) {
        UserAccountInfo info;
        info.PlayFabId = Str(*a, "PlayFabId");
        if (const json* t = Object(*a, "TitleInfo")) info.TitleDisplayName = Str(*t, "DisplayName");
        if (const json* g = Object(*a, "GoogleInfo")) {
            info.HasGoogleInfo = true;
            info.GoogleId = Str(*g, "GoogleId");
        }
        out.AccountInfo = info;
    }
    if (const json* pr = Object(p, "PlayerProfile")) {
        PlayerProfileModel profile;
        profile.PlayerId = Str(*pr, "PlayerId");
        profile.DisplayName = Str(*pr, "DisplayName");
        out.PlayerProfile = profile;
    }
    auto it = p.find("PlayerStatistics");
    if (it != p.end() && it->is_array()) {
        std::vector<StatisticValue> stats;
        for (const json& s : *it) {
            if (!s.is_object()) continue;
            StatisticValue v;
            v.StatisticName = Str(s, "StatisticName");
            // One entry without a name or a usable value is dropped; the rest of the list is kept.
            if (v.StatisticName.empty() || !Int32(s, "Value", v.Value)) continue;
            int32_t version = 0;
            // Read as signed, so a negative version leaves 0 instead of wrapping to a huge
            // unsigned number.
            if (Int32(s, "Version", version) && version >= 0) v.Version = static_cast<uint32_t>(version);
            stats.push_back(v);
        }
        // Set even when no entry was kept, which tells an empty list from an absent one.
        out.PlayerStatistics = std::move(stats);
    }
}

}  // namespace

bool FromJson(const json& data, LoginResult& out, std::string& error) {
    out = {};
    if (!data.is_object()) {
        error = "login answer is not an object";
        return false;
    }
    out.PlayFabId = Str(data, "PlayFabId");
    out.SessionTicket = Str(data, "SessionTicket");
    if (out.PlayFabId.empty() || out.SessionTicket.empty()) {
        error = "login answer without PlayFabId or SessionTicket";
        return false;
    }
    auto nc = data.find("NewlyCreated");
    out.NewlyCreated = nc != data.end() && nc->is_boolean() && nc->get<bool>();
    if (const json* p = Object(data, "InfoResultPayload")) {
        GetPlayerCombinedInfoResultPayload payload;
        ReadPayload(*p, payload);
        out.InfoResultPayload = std::move(payload);
    }
    return true;
}

bool FromJson(const json& data, GetLeaderboardResult& out, std::string& error) {
    out = {};
    if (!data.is_object()) {
        error = "leaderboard answer is not an object";
        return false;
    }
    auto it = data.find("Leaderboard");
    if (it == data.end() || !it->is_array()) {
        error = "leaderboard answer without a Leaderboard list";
        return false;
    }
    for (const json& e : *it) {
        if (!e.is_object()) continue;
        PlayerLeaderboardEntry entry;
        entry.PlayFabId = Str(e, "PlayFabId");
        entry.DisplayName = Str(e, "DisplayName");
        // An entry needs a player and a position of 0 or more; a missing StatValue merely stays 0.
        if (entry.PlayFabId.empty() || !Int32(e, "Position", entry.Position) || entry.Position < 0) continue;
        Int32(e, "StatValue", entry.StatValue);
        out.Leaderboard.push_back(std::move(entry));
    }
    Int32(data, "Version", out.Version);
    const std::string reset = Str(data, "NextReset");
    // An unreadable reset time leaves NextReset empty without failing the whole answer.
    if (!reset.empty()) out.NextReset = ParseUtcTime(reset);
    return true;
}

bool FromJson(const json& data, UpdateUserTitleDisplayNameResult& out, std::string& error) {
    out = {};
    if (!data.is_object()) {
        error = "name answer is not an object";
        return false;
    }
    out.DisplayName = Str(data, "DisplayName");
    return true;
}

std::optional<UtcTime> ParseUtcTime(const std::string& text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, used = 0;
    // %n stores the characters consumed but is not counted in the result, so 6 means all fields
    // matched. For "2026-12-25T00:00:00Z" used becomes 19, the index of the Z.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &s, &used) != 6) return std::nullopt;
    // Second 60 admits a leap second, which timegm carries into the next minute.
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60) return std::nullopt;
    size_t pos = static_cast<size_t>(used);
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
    }
    const std::string zone = text.substr(pos);
    // No offset is ever applied, so a zone other than UTC is refused; a missing zone counts as
    // UTC.
    if (!(zone.empty() || zone == "Z" || zone == "+00:00")) return std::nullopt;
    std::tm tm{};
    // tm counts years from 1900 and months from 0: 2026-12 is stored as 126 and 11.
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    // timegm reads the fields as UTC, where mktime would apply the machine's local zone.
    const time_t t = timegm(&tm);
    return std::chrono::system_clock::from_time_t(t);
}

}  // namespace tessera
