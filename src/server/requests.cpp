/*
 * Turns raw request text into typed records and refuses what does not fit. A body first goes
 * through ParseBody, which bounds size and nesting before the JSON parser runs; the resulting
 * object then goes to the decoder of its operation. Decoders read members through a field reader
 * that collects messages under field names, so one refusal can report several bad fields. Nested
 * objects get a reader of their own, whose messages are copied to the outer one under a longer
 * path. A record may be partly filled when an error is returned, so it counts only when the result
 * is empty.
 */
#include "server/requests.h"

#include <limits>

#include "server/clock.h"

namespace tessera::server {
namespace {

using nlohmann::json;

// Deepest nesting of arrays and objects, counted without building anything, so that a body of
// 60 000 brackets is refused before the parser recurses into it.
int NestingDepth(std::string_view body) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : body) {
        // Brackets inside a string are text, not nesting, so they are skipped until the closing
        // quote. The escaped flag lasts for one character: in "a\"[" the backslash sets it, the
        // next quote clears it without ending the string, and the bracket is still ignored.
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        // {"a":[1]} reaches depth 2: the brace makes 1, the bracket 2, and the closers bring it
        // back to 0. Closers are not matched with openers by kind; malformed text is left for the
        // parser to refuse.
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') deepest = std::max(deepest, ++depth);
        else if (c == ']' || c == '}') --depth;
        // Stops at the first level past the limit, so the result is never above 17, which is
        // enough for the caller's comparison.
        if (deepest > kMaxJsonDepth) return deepest;
    }
    return deepest;
}

// Reads the members of one JSON object and gathers messages for those that do not fit. It keeps a
// reference, not a copy, so the JSON value must outlive it. Getters that take a member name leave
// the output untouched when the member is absent or null, which is how the defaults in the request
// records survive.
class Fields {
public:
    explicit Fields(const json& j) : j_(j) {}

    // Null counts as absent. This test has to come before j_[name], because indexing a const json
    // object with a missing key is undefined behaviour in nlohmann::json.
    bool Has(const char* name) const { return j_.contains(name) && !j_[name].is_null(); }

    void String(const char* name, std::string& out, bool required, size_t maxLen) {
        if (!Has(name)) {
            if (required) Fail(name, std::string("The ") + name + " field is required.");
            return;
        }
        const json& v = j_[name];
        if (!v.is_string()) return Fail(name, std::string(name) + " must be a string.");
        const auto& s = v.get_ref<const std::string&>();
        // An empty string counts as missing when the field is required, but is accepted for an
        // optional one. The limit below counts bytes, not characters: 100 leaves room for 50
        // two-byte letters.
        if (required && s.empty()) return Fail(name, std::string("The ") + name + " field is required.");
        if (s.size() > maxLen)
            return Fail(name, std::string(name) + " must be at most " + std::to_string(maxLen) + " bytes.");
        out = s;
    }

    void Bool(const char* name, bool& out) {
        if (!Has(name)) return;
        if (!j_[name].is_boolean()) return Fail(name, std::string(name) + " must be true or false.");
        out = j_[name].get<bool>();
    }

    // Integers only: 5.0, "5" and true are refused.
    bool Int(const json& v, const std::string& name, int64_t& out, int64_t lo, int64_t hi) {
        if (!v.is_number_integer())
            return Fail(name, name + " must be an integer."), false;
        // The parser keeps non-negative integers as unsigned, so they can exceed int64_t. They are
        // compared before the cast, which would turn 18446744073709551615 into -1. Casting hi
        // needs it to be zero or more, as it is for the callers here.
        if (v.is_number_unsigned()) {
            const auto u = v.get<uint64_t>();
            if (u > static_cast<uint64_t>(hi)) return OutOfRange(name, lo, hi), false;
            out = static_cast<int64_t>(u);
        } else {
            out = v.get<int64_t>();
        }
        // At this point out is already written, so after a refusal it may hold the bad number; go
        // by the return value or the recorded error.
        if (out < lo || out > hi) return OutOfRange(name, lo, hi), false;
        return true;
    }

    void OptInt(const char* name, std::optional<int64_t>& out, int64_t lo, int64_t hi) {
        if (!Has(name)) return;
        int64_t v = 0;
        // The number goes through a local so that out stays empty when it is refused.
        if (Int(j_[name], name, v, lo, hi)) out = v;
    }

    void StringList(const char* name, std::vector<std::string>& out, size_t maxItems) {
        if (!Has(name)) return;
        const json& v = j_[name];
        if (!v.is_array()) return Fail(name, std::string(name) + " must be a list of strings.");
        if (v.size() > maxItems)
            return Fail(name, std::string(name) + " may hold at most " + std::to_string(maxItems) + " names.");
        // Items are appended as they pass, so a bad third item leaves the first two in out; the
        // recorded error is what marks the list as unusable.
        for (const auto& item : v) {
            if (!item.is_string() || item.get_ref<const std::string&>().size() > kMaxIdLength)
                return Fail(name, std::string(name) + " must be a list of strings.");
            out.push_back(item.get<std::string>());
        }
    }

    // The first failure creates the error and later ones add to its details, so Result stays empty
    // exactly as long as nothing has failed.
    void Fail(const std::string& field, std::string message) {
        if (!error_) error_ = ApiError(ErrorCode::InvalidParams, "Invalid input parameters");
        error_->details[field].push_back(std::move(message));
    }

    std::optional<ApiError> Result() { return error_; }
    const json& Raw() const { return j_; }

private:
    void OutOfRange(const std::string& name, int64_t lo, int64_t hi) {
        Fail(name, name + " must be between " + std::to_string(lo) + " and " + std::to_string(hi) + ".");
    }

    const json& j_;
    std::optional<ApiError> error_;
};

constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();

// Fills a local record and hands it over only if nothing in it failed. An empty out therefore
// means absent or refused, and only the messages in f tell the two apart.
void DecodeInfo(Fields& f, std::optional<InfoRequest>& out) {
    if (!f.Has("InfoRequestParameters")) return;
    const json& v = f.Raw()["InfoRequestParameters"];
    if (!v.is_object()) return f.Fail("InfoRequestParameters", "InfoRequestParameters must be an object.");
    Fields p(v);
    InfoRequest info;
    p.Bool("GetUserAccountInfo", info.getUserAccountInfo);
    p.Bool("GetPlayerProfile", info.getPlayerProfile);
    p.Bool("GetPlayerStatistics", info.getPlayerStatistics);
    p.StringList("PlayerStatisticNames", info.playerStatisticNames, 100);
    if (p.Has("ProfileConstraints")) {
        const json& c = v["ProfileConstraints"];
        if (!c.is_object()) {
            p.Fail("ProfileConstraints", "ProfileConstraints must be an object.");
        } else {
            Fields pc(c);
            pc.Bool("ShowDisplayName", info.profileConstraints.showDisplayName);
            pc.Bool("ShowCreated", info.profileConstraints.showCreated);
            pc.Bool("ShowLastLogin", info.profileConstraints.showLastLogin);
            // Messages climb one level at a time: a bad ShowCreated becomes
            // ProfileConstraints.ShowCreated here and
            // InfoRequestParameters.ProfileConstraints.ShowCreated in the caller's reader.
            if (auto e = pc.Result())
                for (auto& [k, msgs] : e->details)
                    for (auto& m : msgs) p.Fail("ProfileConstraints." + k, m);
        }
    } else {
        // Without constraints the profile carries the display name, as clients expect.
        info.profileConstraints.showDisplayName = true;
    }
    if (auto e = p.Result()) {
        for (auto& [k, msgs] : e->details)
            for (auto& m : msgs) f.Fail("InfoRequestParameters." + k, m);
        return;
    }
    out = std::move(info);
}

}  // namespace

// The order of checks matters: the size limit bounds the nesting scan, and the scan bounds what
// the parser sees. Decoders look members up by name, so they depend on success meaning that out is
// an object.
std::optional<ApiError> ParseBody(std::string_view body, nlohmann::json& out) {
    if (body.size() > kMaxBodyBytes)
        return ApiError(ErrorCode::BodyTooLarge, "The request body is larger than 65536 bytes.");
    // A body of nothing but whitespace also reads as {}, where the parser would report a syntax
    // error. Missing required fields are then reported by the decoder.
    size_t start = body.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos) {
        out = json::object();
        return std::nullopt;
    }
    if (NestingDepth(body) > kMaxJsonDepth)
        return ApiError(ErrorCode::InvalidRequest, "The request body nests deeper than 16 levels.");
    // With exceptions off, a syntax error comes back as a discarded value. It is tested before
    // is_object, which would also be false and give the wrong message.
    out = json::parse(body.begin(), body.end(), nullptr, /*allow_exceptions=*/false);
    if (out.is_discarded()) return ApiError(ErrorCode::InvalidRequest, "The request body is not valid JSON.");
    if (!out.is_object()) return ApiError(ErrorCode::InvalidRequest, "The request body must be a JSON object.");
    return std::nullopt;
}

std::optional<ApiError> DecodeLogin(const json& j, LoginKind kind, LoginRequest& out) {
    Fields f(j);
    out.kind = kind;
    f.String("TitleId", out.titleId, true, kMaxIdLength);
    // Each kind takes its credential from a different member but stores it in out.id, so kind is
    // needed to interpret id. The auth code may have 4096 bytes, the other two 100.
    switch (kind) {
        case LoginKind::AndroidDevice:
            f.String("AndroidDeviceId", out.id, true, kMaxIdLength);
            f.String("AndroidDevice", out.androidDevice, false, kMaxIdLength);
            f.String("OS", out.os, false, kMaxIdLength);
            break;
        case LoginKind::Custom: f.String("CustomId", out.id, true, kMaxIdLength); break;
        case LoginKind::Google: f.String("ServerAuthCode", out.id, true, kMaxTokenLength); break;
    }
    f.Bool("CreateAccount", out.createAccount);
    DecodeInfo(f, out.info);
    return f.Result();
}

std::optional<ApiError> DecodeLinkGoogle(const json& j, LinkGoogleRequest& out) {
    Fields f(j);
    f.String("ServerAuthCode", out.serverAuthCode, true, kMaxTokenLength);
    f.Bool("ForceLink", out.forceLink);
    return f.Result();
}

std::optional<ApiError> DecodeDisplayName(const json& j, DisplayNameRequest& out) {
    Fields f(j);
    f.String("DisplayName", out.displayName, true, 1024);
    // Returning early gives a missing name one message instead of a second one about its length.
    // The 1024 bytes are only an outer bound: 25 characters of four bytes take 100.
    if (auto e = f.Result()) return e;
    std::string why;
    if (!ValidDisplayName(out.displayName, why)) {
        f.Fail("DisplayName", why);
        return f.Result();
    }
    return std::nullopt;
}

std::optional<ApiError> DecodeUpdateStatistics(const json& j, bool server, UpdateStatisticsRequest& out) {
    Fields f(j);
    // For a client request these two members are not read even if sent, so the record keeps an
    // empty id and no force.
    if (server) {
        f.String("PlayFabId", out.playFabId, true, kMaxIdLength);
        f.Bool("ForceUpdate", out.forceUpdate);
    }
    if (!f.Has("Statistics")) {
        f.Fail("Statistics", "The Statistics field is required.");
        return f.Result();
    }
    const json& list = j["Statistics"];
    if (!list.is_array()) {
        f.Fail("Statistics", "Statistics must be a list.");
        return f.Result();
    }
    if (list.empty()) f.Fail("Statistics", "Statistics must hold at least one statistic.");
    if (list.size() > kMaxStatisticsPerRequest) f.Fail("Statistics", "Statistics may hold at most 50 statistics.");
    // An oversized list has not returned yet, so the loop has its own bound: of 60 entries the
    // first 50 are examined, and the request is still refused.
    for (size_t i = 0; i < list.size() && i < kMaxStatisticsPerRequest; ++i) {
        const std::string at = "Statistics[" + std::to_string(i) + "]";
        const json& item = list[i];
        if (!item.is_object()) {
            f.Fail(at, at + " must be an object.");
            continue;
        }
        StatisticUpdate u;
        Fields s(item);
        s.String("StatisticName", u.name, true, kMaxIdLength);
        // Zero is a valid value, so a missing one must be reported; the record's default of 0
        // would otherwise pass for a posted score.
        if (!s.Has("Value")) s.Fail("Value", "The Value field is required.");
        else s.Int(item["Value"], "Value", u.value, 0, kInt32Max);
        s.OptInt("Version", u.version, 0, kInt32Max);
        if (auto e = s.Result()) {
            for (auto& [k, msgs] : e->details)
                for (auto& m : msgs) f.Fail(at + "." + k, m);
            continue;
        }
        out.statistics.push_back(std::move(u));
    }
    return f.Result();
}

std::optional<ApiError> DecodeGetStatistics(const json& j, bool server, GetStatisticsRequest& out) {
    Fields f(j);
    if (server) f.String("PlayFabId", out.playFabId, true, kMaxIdLength);
    f.StringList("StatisticNames", out.names, 100);
    if (f.Has("StatisticNameVersions")) {
        const json& list = j["StatisticNameVersions"];
        if (!list.is_array() || list.size() > 100) {
            f.Fail("StatisticNameVersions", "StatisticNameVersions must be a list of at most 100 entries.");
        } else {
            // Stops at the first bad entry, and its messages carry no index, unlike those of the
            // update decoder.
            for (const auto& item : list) {
                if (!item.is_object()) {
                    f.Fail("StatisticNameVersions", "StatisticNameVersions must hold objects.");
                    break;
                }
                Fields s(item);
                std::string name;
                int64_t version = 0;
                s.String("StatisticName", name, true, kMaxIdLength);
                if (!s.Has("Version")) s.Fail("Version", "The Version field is required.");
                else s.Int(item["Version"], "Version", version, 0, kInt32Max);
                if (auto e = s.Result()) {
                    for (auto& [k, msgs] : e->details)
                        for (auto& m : msgs) f.Fail("StatisticNameVersions." + k, m);
                    break;
                }
                out.nameVersions.emplace_back(name, version);
            }
        }
    }
    return f.Result();
}

// A plain board ignores PlayFabId and a board around a player ignores StartPosition. Members left
// out keep the record's defaults, position 0 and 10 results.
static std::optional<ApiError> DecodeBoard(const json& j, LeaderboardRequest& out, bool around) {
    Fields f(j);
    f.String("StatisticName", out.statisticName, true, kMaxIdLength);
    if (!around && f.Has("StartPosition")) f.Int(j["StartPosition"], "StartPosition", out.startPosition, 0, kInt32Max);
    if (f.Has("MaxResultsCount")) f.Int(j["MaxResultsCount"], "MaxResultsCount", out.maxResultsCount, 1, 100);
    if (around) f.String("PlayFabId", out.playFabId, false, kMaxIdLength);
    f.OptInt("Version", out.version, 0, kInt32Max);
    return f.Result();
}

std::optional<ApiError> DecodeGetLeaderboard(const json& j, LeaderboardRequest& out) {
    return DecodeBoard(j, out, false);
}

std::optional<ApiError> DecodeGetLeaderboardAround(const json& j, LeaderboardRequest& out) {
    return DecodeBoard(j, out, true);
}

std::optional<ApiError> DecodePushRegistration(const json& j, PushRegistrationRequest& out) {
    Fields f(j);
    f.String("DeviceToken", out.deviceToken, true, kMaxTokenLength);
    f.Bool("SendPushNotificationConfirmation", out.sendConfirmation);
    f.String("ConfirmationMessage", out.confirmationMessage, false, 1024);
    return f.Result();
}

// Walks the name one code point at a time: the lead byte gives the length and the top bits, and
// each following byte adds six more. For C3 A9 the lead leaves 3, and (3 << 6) | 0x29 gives 0xE9,
// one character from two bytes. The reason in why is set only on refusal.
bool ValidDisplayName(std::string_view name, std::string& why) {
    size_t chars = 0;
    for (size_t i = 0; i < name.size();) {
        const auto c = static_cast<unsigned char>(name[i]);
        uint32_t cp = 0;
        size_t len = 0;
        if (c < 0x80) { cp = c; len = 1; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; len = 2; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; len = 3; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; len = 4; }
        else { why = "DisplayName is not valid UTF-8."; return false; }
        // Must come before the inner loop, which would read past the end of a name cut off in
        // mid-character.
        if (i + len > name.size()) { why = "DisplayName is not valid UTF-8."; return false; }
        for (size_t k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(name[i + k]);
            if ((cc & 0xC0) != 0x80) { why = "DisplayName is not valid UTF-8."; return false; }
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Only the shortest encoding is valid: C0 80 decodes to 0, which fits one byte, so it is
        // refused. Surrogates and values above 0x10FFFF are not characters in UTF-8 either.
        const bool overlong = (len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
        if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            why = "DisplayName is not valid UTF-8.";
            return false;
        }
        if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp == 0x2028 || cp == 0x2029) {
            why = "DisplayName may not hold control characters.";
            return false;
        }
        ++chars;
        i += len;
    }
    // Counts code points, so a letter followed by a separate combining accent counts as two.
    if (chars < 3 || chars > 25) {
        why = "The field DisplayName must be a string with a minimum length of 3 and a maximum length of 25.";
        return false;
    }
    return true;
}

}  // namespace tessera::server

namespace tessera::server {
namespace {

bool IsWordChar(char c, bool dash) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || (dash && c == '-');
}

// An empty string passes, which is what lets an event without an OriginalId through.
bool AllWordChars(const std::string& s, bool dash) {
    for (char c : s)
        if (!IsWordChar(c, dash)) return false;
    return true;
}

}  // namespace

std::optional<ApiError> DecodeWritePlayerEvents(const json& j, WritePlayerEventsRequest& out) {
    Fields f(j);
    if (!f.Has("Events")) {
        f.Fail("Events", "The Events field is required.");
        return f.Result();
    }
    const json& list = j["Events"];
    if (!list.is_array()) {
        f.Fail("Events", "Events must be a list of events.");
        return f.Result();
    }
    if (list.empty()) f.Fail("Events", "Events must hold at least one event.");
    if (list.size() > kMaxEventsPerRequest)
        f.Fail("Events", "Events may hold at most " + std::to_string(kMaxEventsPerRequest) + " events.");
    // Leaves before the loop, so an empty or oversized list is refused without looking at its
    // events.
    if (auto e = f.Result()) return e;
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string at = "Events[" + std::to_string(i) + "]";
        const json& item = list[i];
        if (!item.is_object()) {
            f.Fail(at, at + " must be an object.");
            continue;
        }
        Fields e(item);
        PlayerEventWrite w;
        e.String("EventName", w.name, true, kMaxEventNameLength);
        if (!w.name.empty() && !AllWordChars(w.name, false))
            e.Fail("EventName", "EventName may hold only letters, digits and underscores.");
        e.String("OriginalId", w.originalId, false, kMaxIdLength);
        if (!AllWordChars(w.originalId, true))
            e.Fail("OriginalId", "OriginalId may hold only letters, digits, '-' and '_'.");
        std::string stamp;
        e.String("Timestamp", stamp, false, 40);
        // An empty Timestamp is treated like a missing one: timestampMs stays unset.
        if (e.Has("Timestamp") && !stamp.empty()) {
            int64_t ms = 0;
            if (ParseUtc(stamp, ms)) w.timestampMs = ms;
            else e.Fail("Timestamp", "Timestamp must be a UTC time such as 2026-03-04T12:00:00.000Z.");
        }
        w.body = "{}";
        if (e.Has("Body")) {
            if (!item["Body"].is_object()) {
                e.Fail("Body", "Body must be an object.");
            } else {
                // The limit applies to the re-serialised text, so the client's spacing does not
                // count: { "a" : 1 } is measured as {"a":1}, 7 bytes.
                w.body = item["Body"].dump();
                if (w.body.size() > kMaxEventBodyBytes)
                    e.Fail("Body", "Body must be at most " + std::to_string(kMaxEventBodyBytes) + " bytes.");
            }
        }
        if (auto err = e.Result()) {
            for (auto& [k, msgs] : err->details)
                for (auto& m : msgs) f.Fail(at + "." + k, m);
            continue;
        }
        out.events.push_back(std::move(w));
    }
    return f.Result();
}

}  // namespace tessera::server
