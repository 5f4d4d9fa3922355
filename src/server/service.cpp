/*
 * Answers API requests: Handle takes each one through a fixed series of checks, then passes it to
 * the method for its operation. These methods decode the body, apply the title's rules and call
 * the store, and return either JSON data or an ApiError, which Handle turns into the final answer.
 * Sessions link the calls: Login gives out a ticket and passes its hash to the store, and later
 * client calls are matched by hashing the ticket they present. Client operations act as the
 * session's player, while server operations are admitted by a secret key and name the player in
 * the body.
 */
#include "server/service.h"

#include <cstdio>
#include <set>

#include "server/crypto.h"
#include "server/requests.h"

namespace tessera::server {
namespace {

using nlohmann::json;
constexpr int64_t kMinuteMs = 60 * 1000;

// These operations run without a session, since they are the ones that create it. A name listed
// here must also be in ClientOperations to be reachable.
bool IsClientLogin(const std::string& op) {
    return op == "LoginWithAndroidDeviceID" || op == "LoginWithCustomID" || op == "LoginWithGoogleAccount";
}

// The set decides which client paths exist. An operation added here also needs its own line in
// Dispatch, where a name without one falls through to RegisterPush. The static is built once, on
// first use, and initialising it is thread-safe in C++.
const std::set<std::string>& ClientOperations() {
    static const std::set<std::string> ops = {
        "LoginWithAndroidDeviceID",  "LoginWithCustomID",         "LoginWithGoogleAccount",
        "LinkGoogleAccount",         "UpdateUserTitleDisplayName", "UpdatePlayerStatistics",
        "GetPlayerStatistics",       "GetLeaderboard",             "GetLeaderboardAroundPlayer",
        "AndroidDevicePushNotificationRegistration", "WritePlayerEvents"};
    return ops;
}

// Both names also exist for clients; the path prefix decides which rules apply. Dispatch treats
// whatever is not UpdatePlayerStatistics as GetPlayerStatistics, so a third name needs a branch
// there.
const std::set<std::string>& ServerOperations() {
    static const std::set<std::string> ops = {"UpdatePlayerStatistics", "GetPlayerStatistics"};
    return ops;
}

Answer FromError(const ApiError& e, std::string player) {
    return {e.HttpStatus(), e.ToJson().dump(), std::move(player), e.retryAfterSeconds};
}

}  // namespace

Service::Service(Store& store, const Title& title, const Clock& clock, GoogleVerifier& google,
                 ServiceOptions options)
    : store_(store), title_(title), clock_(clock), google_(google), options_(std::move(options)) {}

Answer Service::Handle(const Request& request) {
    // Declared outside the try block so that the catch handler can still report the player if the
    // failure came after the session was resolved.
    Caller caller;
    try {
        const int64_t now = clock_.NowMs();
        // "/Client/Op" or "/Server/Op"
        std::string api;
        std::string op;
        const auto& path = request.path;
        // Both prefixes are 8 characters long, hence the same substr. With another path api and op
        // stay empty, known becomes false and the request ends as InvalidAPIEndpoint.
        if (path.rfind("/Client/", 0) == 0) {
            api = "Client";
            op = path.substr(8);
        } else if (path.rfind("/Server/", 0) == 0) {
            api = "Server";
            op = path.substr(8);
        }
        const bool server = api == "Server";
        const bool known = (api == "Client" && ClientOperations().count(op)) || (server && ServerOperations().count(op));
        const bool needsSession = known && !server && !IsClientLogin(op);
        const std::string& ticket = request.authorization;

        // Seconds left until the next full minute, from 1 to 60: at 125 000 ms, 125 % 60 is 5,
        // which gives 55; exactly on the minute it gives 60.
        const int retryAfter = static_cast<int>(60 - (now / 1000) % 60);
        // Runs before the checks for a known operation, key or session, so refused requests count
        // against the address too. A limit of zero or less turns it off. The "a:" and "s:"
        // prefixes keep addresses and sessions apart in the one limiter.
        if (options_.requestsPerMinutePerAddress > 0 &&
            !limiter_.Allow("a:" + request.remoteAddress, options_.requestsPerMinutePerAddress, kMinuteMs, now)) {
            ApiError e(ErrorCode::APIClientRequestRateLimitExceeded, "Too many requests from this address.");
            e.retryAfterSeconds = retryAfter;
            return FromError(e, "");
        }
        if (!known) return FromError(ApiError(ErrorCode::InvalidAPIEndpoint, "The requested operation does not exist."), "");

        if (server) {
            // An empty configured key closes the Server API altogether. Without that test, a
            // request with no key would equal it.
            if (options_.secretKey.empty() || request.secretKey.empty() ||
                !ConstantTimeEquals(request.secretKey, options_.secretKey))
                return FromError(ApiError(ErrorCode::NotAuthenticated, "Invalid X-SecretKey header."), "");
        } else if (needsSession) {
            std::optional<std::string> player;
            std::string ticketHash;
            // The length is checked first, so an oversized header is neither hashed nor looked up.
            // An empty, oversized or unknown ticket leaves player empty, and the caller gets the
            // same answer for all three.
            if (!ticket.empty() && ticket.size() <= kMaxTokenLength) {
                ticketHash = Sha256Hex(ticket);
                player = store_.SessionPlayer(ticketHash, now);
            }
            if (!player)
                return FromError(ApiError(ErrorCode::NotAuthenticated,
                                          "This API method does not allow anonymous callers."), "");
            caller.player = *player;
            // Counted only once the session is known to exist, so invented tickets add no entries
            // of this kind. The key uses the hash, which keeps the ticket itself out of the
            // limiter.
            if (options_.requestsPerMinutePerSession > 0 &&
                !limiter_.Allow("s:" + ticketHash, options_.requestsPerMinutePerSession, kMinuteMs, now)) {
                ApiError e(ErrorCode::APIClientRequestRateLimitExceeded, "Too many requests for this session.");
                e.retryAfterSeconds = retryAfter;
                return FromError(e, caller.player);
            }
        }

        json body;
        // The body is parsed only after the key or session check, so a caller refused there costs
        // no parsing.
        if (auto e = ParseBody(request.body, body)) return FromError(*e, caller.player);
        Result r = Dispatch(op, server, body, caller);
        if (auto* e = std::get_if<ApiError>(&r)) return FromError(*e, caller.player);
        auto& data = std::get<json>(r);
        // Logins and server calls have no session player, so the id is taken from the response
        // where there is one. This has to happen before data is moved into the envelope. A server
        // UpdatePlayerStatistics returns an empty object and leaves who empty.
        std::string who = caller.player;
        if (who.empty() && data.contains("PlayFabId") && data["PlayFabId"].is_string())
            who = data["PlayFabId"].get<std::string>();
        return {200, SuccessEnvelope(std::move(data)).dump(), who, 0};
    } catch (const std::exception& ex) {
        // The cause goes to the operator's log; the caller learns only that it failed.
        std::fprintf(stderr, "error: %s failed: %s\n", request.path.c_str(), ex.what());
        return FromError(ApiError(ErrorCode::InternalServerError, "The server could not complete the request."),
                         caller.player);
    }
}

// Expects an op that Handle has already found in the matching set. The last return of each half
// takes whatever is left, so an unknown name would not be refused here.
Service::Result Service::Dispatch(const std::string& op, bool server, const json& body, const Caller& caller) {
    if (server) {
        if (op == "UpdatePlayerStatistics") return UpdateStatistics(body, caller, true);
        return GetStatistics(body, caller, true);
    }
    if (op == "LoginWithAndroidDeviceID") return Login(body, LoginKind::AndroidDevice);
    if (op == "LoginWithCustomID") return Login(body, LoginKind::Custom);
    if (op == "LoginWithGoogleAccount") return Login(body, LoginKind::Google);
    if (op == "LinkGoogleAccount") return LinkGoogle(body, caller);
    if (op == "UpdateUserTitleDisplayName") return UpdateDisplayName(body, caller);
    if (op == "UpdatePlayerStatistics") return UpdateStatistics(body, caller, false);
    if (op == "GetPlayerStatistics") return GetStatistics(body, caller, false);
    if (op == "GetLeaderboard") return GetLeaderboard(body, false, caller);
    if (op == "GetLeaderboardAroundPlayer") return GetLeaderboard(body, true, caller);
    if (op == "WritePlayerEvents") return WritePlayerEvents(body, caller);
    return RegisterPush(body, caller);
}

Service::Result Service::Login(const json& body, LoginKind kind) {
    LoginRequest req;
    if (auto e = DecodeLogin(body, kind, req)) return *e;
    // Comes before the Google check, so a request for the wrong title does not cost a
    // verification.
    if (req.titleId != title_.TitleId()) return ApiError(ErrorCode::InvalidTitleId, "Invalid title id.");

    IdentityKind identity = IdentityKind::Custom;
    std::string key = req.id;
    std::string googleName;
    if (kind == LoginKind::AndroidDevice) identity = IdentityKind::AndroidDevice;
    if (kind == LoginKind::Google) {
        identity = IdentityKind::Google;
        auto account = google_.Verify(req.id);
        if (!account) return ApiError(ErrorCode::InvalidGoogleToken, "The Google server auth code was refused.");
        // The auth code only proves the identity; the account is looked up by the id that the
        // verifier returns. For the other kinds the id from the request is itself the key.
        key = account->id;
        googleName = account->name;
    }

    const int64_t now = clock_.NowMs();
    // The id is made before it is known whether an account will be created, so the store can look
    // up, create and open the session in a single call.
    const std::string newId = RandomHex(8);
    // 256 random bits; only its hash is stored, and the hash names one player.
    const std::string ticket = RandomHex(32);
    // Must be hashed the same way as in Handle, or no later request would find the session.
    const NewSession session{Sha256Hex(ticket), now + title_.SessionLifetimeMs()};
    const LoginOutcome outcome = store_.Login(identity, key, googleName, req.createAccount, newId, now, session);
    if (!outcome.found) return ApiError(ErrorCode::AccountNotFound, "User not found");

    json data = {{"SessionTicket", ticket},
                 {"PlayFabId", outcome.account.id},
                 {"NewlyCreated", outcome.newlyCreated},
                 {"SettingsForUser", {{"NeedsAttribution", false}, {"GatherDeviceInfo", true}, {"GatherFocusInfo", true}}}};
    // A previous login time of zero or less means there is none to report, so the member is left
    // out rather than sent as 1970.
    if (outcome.previousLoginMs > 0) data["LastLoginTime"] = FormatUtc(outcome.previousLoginMs);
    if (req.info) data["InfoResultPayload"] = InfoPayload(*req.info, outcome.account);
    return data;
}

// Builds only the sections the client asked for, from the account that the login returned, so
// account data is not read again; statistics do take a store call. Empty optional values are
// omitted instead of being sent as empty strings.
json Service::InfoPayload(const InfoRequest& info, const Account& a) {
    json p = json::object();
    if (info.getUserAccountInfo) {
        json titleInfo = {{"Origination", a.origination},
                          {"Created", FormatUtc(a.createdMs)},
                          {"LastLogin", FormatUtc(a.lastLoginMs)},
                          {"FirstLogin", FormatUtc(a.createdMs)},
                          {"isBanned", false}};
        if (!a.displayName.empty()) titleInfo["DisplayName"] = a.displayName;
        json acc = {{"PlayFabId", a.id}, {"Created", FormatUtc(a.createdMs)}, {"TitleInfo", titleInfo},
                    {"PrivateInfo", json::object()}};
        if (!a.androidDeviceId.empty()) acc["AndroidDeviceInfo"] = {{"AndroidDeviceId", a.androidDeviceId}};
        if (!a.customId.empty()) acc["CustomIdInfo"] = {{"CustomId", a.customId}};
        if (!a.googleId.empty()) {
            acc["GoogleInfo"] = {{"GoogleId", a.googleId}};
            if (!a.googleName.empty()) acc["GoogleInfo"]["GoogleName"] = a.googleName;
        }
        p["AccountInfo"] = acc;
    }
    if (info.getPlayerProfile) {
        json prof = {{"PlayerId", a.id}, {"TitleId", title_.TitleId()}};
        if (info.profileConstraints.showDisplayName && !a.displayName.empty()) prof["DisplayName"] = a.displayName;
        if (info.profileConstraints.showCreated) prof["Created"] = FormatUtc(a.createdMs);
        if (info.profileConstraints.showLastLogin) prof["LastLogin"] = FormatUtc(a.lastLoginMs);
        p["PlayerProfile"] = prof;
    }
    if (info.getPlayerStatistics) p["PlayerStatistics"] = StatisticsJson(a.id, info.playerStatisticNames, {});
    return p;
}

// Turns the request into a list of keys, reads them in one call and pairs the values back by
// index, so it relies on ReadStatistics returning one slot per key in the same order. Statistics
// without a value are left out. A name given in both lists produces two keys and can appear twice.
json Service::StatisticsJson(const std::string& player, const std::vector<std::string>& names,
                             const std::vector<std::pair<std::string, int64_t>>& nameVersions) {
    std::vector<StatKey> keys;
    const int64_t now = clock_.NowMs();
    // Asking for nothing in particular means everything the title defines, at its current version.
    // If only unknown names are given, the lists are not empty and the result is an empty array.
    if (names.empty() && nameVersions.empty()) {
        for (const auto& def : title_.Statistics()) keys.push_back({def.name, title_.VersionAt(def, now).version});
    }
    for (const auto& n : names) {
        // Names the title does not define have no values; they are skipped, not refused.
        if (const auto* def = title_.Find(n)) keys.push_back({n, title_.VersionAt(*def, now).version});
    }
    // The version is passed on as given, so older ones can be read too.
    for (const auto& [n, v] : nameVersions)
        if (title_.Find(n)) keys.push_back({n, v});
    const auto values = store_.ReadStatistics(player, keys);
    json list = json::array();
    for (size_t i = 0; i < keys.size(); ++i)
        if (values[i]) list.push_back({{"StatisticName", keys[i].name}, {"Value", *values[i]}, {"Version", keys[i].version}});
    return list;
}

Service::Result Service::LinkGoogle(const json& body, const Caller& caller) {
    LinkGoogleRequest req;
    if (auto e = DecodeLinkGoogle(body, req)) return *e;
    auto account = google_.Verify(req.serverAuthCode);
    if (!account) return ApiError(ErrorCode::InvalidGoogleToken, "The Google server auth code was refused.");
    // The store decides on conflicts inside one call, with force passed along, instead of being
    // queried here first. NoAccount leaves the switch for the final return.
    switch (store_.LinkGoogle(caller.player, account->id, account->name, req.forceLink)) {
        case LinkResult::Ok: return json::object();
        case LinkResult::ClaimedByOther:
            return ApiError(ErrorCode::LinkedAccountAlreadyClaimed,
                            "This Google account is already linked to another player.");
        case LinkResult::AlreadyLinkedToOther:
            return ApiError(ErrorCode::AccountAlreadyLinked, "This player is already linked to a Google account.");
        case LinkResult::NoAccount: break;
    }
    return ApiError(ErrorCode::AccountNotFound, "User not found");
}

Service::Result Service::UpdateDisplayName(const json& body, const Caller& caller) {
    DisplayNameRequest req;
    if (auto e = DecodeDisplayName(body, req)) return *e;
    // Whether names must be unique is passed to the store, so the check and the write are one
    // operation from here; a separate lookup would let two players take the same name in between.
    switch (store_.SetDisplayName(caller.player, req.displayName, title_.UniqueDisplayNames())) {
        case NameResult::Ok: return json{{"DisplayName", req.displayName}};
        case NameResult::Taken: return ApiError(ErrorCode::NameNotAvailable, "Name not available");
        case NameResult::NoAccount: break;
    }
    return ApiError(ErrorCode::AccountNotFound, "User not found");
}

Service::Result Service::UpdateStatistics(const json& body, const Caller& caller, bool server) {
    UpdateStatisticsRequest req;
    if (auto e = DecodeUpdateStatistics(body, server, req)) return *e;
    // A client always writes to its own session's player. Only the server form takes the id from
    // the body, and it is looked up first so that no statistics are written for a player who does
    // not exist.
    std::string player = caller.player;
    if (server) {
        if (!store_.GetAccount(req.playFabId)) return ApiError(ErrorCode::AccountNotFound, "User not found");
        player = req.playFabId;
    }
    // Read once, so all entries are judged against the same moment even if a version ends while
    // the loop runs.
    const int64_t now = clock_.NowMs();
    std::vector<StatWrite> writes;
    // Every entry is checked before anything is written: a request lands whole or not at all.
    for (const auto& u : req.statistics) {
        const auto* def = title_.Find(u.name);
        if (!def) return ApiError(ErrorCode::StatisticNotFound, "Statistic not found: " + u.name);
        // ClaimOnly lets a client post 0 and nothing else; None refuses every value. Server
        // callers skip this check.
        if (!server) {
            if (def->clientPost == ClientPost::None ||
                (def->clientPost == ClientPost::ClaimOnly && u.value != 0))
                return ApiError(ErrorCode::NotAuthorizedByTitle,
                                "The title does not let clients post this value of " + u.name + ".");
        }
        const auto current = title_.VersionAt(*def, now).version;
        // With current version 5, a request for 6 is invalid and one for 4 is closed; 5 or no
        // version at all goes on. The write below can therefore use current in each case.
        if (u.version && *u.version > current)
            return ApiError(ErrorCode::StatisticVersionInvalid, "No such version of " + u.name + ".");
        if (u.version && *u.version < current)
            return ApiError(ErrorCode::StatisticVersionClosedForWrites, "That version of " + u.name + " is closed.");
        writes.push_back({u.name, current, def->aggregation, server && req.forceUpdate, u.value});
    }
    store_.WriteStatistics(player, writes);
    return json::object();
}

Service::Result Service::GetStatistics(const json& body, const Caller& caller, bool server) {
    GetStatisticsRequest req;
    if (auto e = DecodeGetStatistics(body, server, req)) return *e;
    std::string player = caller.player;
    if (server) {
        if (!store_.GetAccount(req.playFabId)) return ApiError(ErrorCode::AccountNotFound, "User not found");
        player = req.playFabId;
    }
    json data = {{"Statistics", StatisticsJson(player, req.names, req.nameVersions)}};
    // Besides informing the caller, this member is where Handle finds the player of a server
    // request.
    if (server) data["PlayFabId"] = player;
    return data;
}

json Service::EntryJson(const BoardEntry& e) const {
    json profile = {{"PlayerId", e.playFabId}, {"TitleId", title_.TitleId()}};
    json j = {{"PlayFabId", e.playFabId}, {"StatValue", e.value}, {"Position", e.position}};
    // A player without a display name gets no DisplayName member at either level.
    if (!e.displayName.empty()) {
        j["DisplayName"] = e.displayName;
        profile["DisplayName"] = e.displayName;
    }
    j["Profile"] = profile;
    return j;
}

Service::Result Service::GetLeaderboard(const json& body, bool around, const Caller& caller) {
    LeaderboardRequest req;
    if (auto e = around ? DecodeGetLeaderboardAround(body, req) : DecodeGetLeaderboard(body, req)) return *e;
    const auto* def = title_.Find(req.statisticName);
    if (!def) return ApiError(ErrorCode::StatisticNotFound, "Statistic not found: " + req.statisticName);
    const auto current = title_.VersionAt(*def, clock_.NowMs());
    // Only future versions are refused. Unlike for writes, an older version is accepted, so past
    // boards stay readable.
    if (req.version && *req.version > current.version)
        return ApiError(ErrorCode::StatisticVersionInvalid, "No such version of " + req.statisticName + ".");
    const StatKey board{def->name, req.version ? *req.version : current.version};

    std::vector<BoardEntry> entries;
    if (around) {
        std::string player = caller.player;
        // The caller's own id needs no lookup, as the session already vouches for it; another
        // player's must exist.
        if (!req.playFabId.empty() && req.playFabId != caller.player) {
            if (!store_.GetAccount(req.playFabId)) return ApiError(ErrorCode::AccountNotFound, "User not found");
            player = req.playFabId;
        }
        entries = store_.AroundPlayer(board, player, req.maxResultsCount);
    } else {
        entries = store_.Top(board, req.startPosition, req.maxResultsCount);
    }
    json list = json::array();
    for (const auto& e : entries) list.push_back(EntryJson(e));
    json data = {{"Leaderboard", list}, {"Version", board.version}};
    // A past board has no reset ahead of it: with current version 3, asking for version 2 returns
    // no NextReset. A statistic without a next reset omits it too.
    if (current.nextResetMs && board.version == current.version) data["NextReset"] = FormatUtc(*current.nextResetMs);
    return data;
}

Service::Result Service::RegisterPush(const json& body, const Caller& caller) {
    PushRegistrationRequest req;
    if (auto e = DecodePushRegistration(body, req)) return *e;
    // Kept with the account; this server sends no push messages.
    store_.SetPushToken(caller.player, req.deviceToken);
    return json::object();
}

Service::Result Service::WritePlayerEvents(const json& body, const Caller& caller) {
    WritePlayerEventsRequest req;
    if (auto e = DecodeWritePlayerEvents(body, req)) return *e;
    const int64_t now = clock_.NowMs();
    std::vector<PlayerEvent> events;
    for (auto& w : req.events) {
        // Each event keeps two times: the one the client gave, or now if it gave none, and the
        // arrival time, which is the same for the whole batch. The strings are moved out, so
        // req.events must not be used afterwards.
        events.push_back({RandomHex(16), std::move(w.originalId), std::move(w.name), w.timestampMs.value_or(now), now,
                          std::move(w.body)});
    }
    json ids = json::array();
    // The ids come from the store's answer, not from the ones generated above, because the store
    // settles what happens to an event whose OriginalId it has already seen.
    for (auto& id : store_.WritePlayerEvents(caller.player, events)) ids.push_back(std::move(id));
    return json{{"EventIds", ids}};
}

}  // namespace tessera::server
