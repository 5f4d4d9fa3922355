/*
 * Keeps accounts, sessions, names, leaderboards and player events in Redis. Each store operation
 * runs inside With, which borrows a pooled connection and gives it back only on success. Commands
 * queued with Append are answered in order by Flush, so independent ones share a round trip. A
 * board is spread over three keys: a sorted set of members, a hash from player to member, and a
 * sequence counter, which the update script changes in one atomic step. Account changes are
 * several separate commands, so the order of their steps matters.
 */
#include "server/redis_store.h"

#include <hiredis/hiredis.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

#include <nlohmann/json.hpp>

namespace tessera::server {
namespace {

// Applies one posted value by the statistic's rule. The member name sorts equal values by who
// reached them first: ZREVRANGE orders equal scores by member, descending.
const char* kUpdateScript = R"lua(
local cur = redis.call('HGET', KEYS[2], ARGV[1])
local v = tonumber(ARGV[2])
local old = nil
if cur then old = tonumber(redis.call('ZSCORE', KEYS[1], cur)) end
local new = v
if old and ARGV[4] ~= '1' then
  if ARGV[3] == 'Max' then
    if old > v then new = old end
  elseif ARGV[3] == 'Sum' then
    new = math.min(old + v, 2147483647)
  end
end
if old and old == new then return new end
local seq = redis.call('INCR', KEYS[3])
local member = string.format('%015d', 999999999999999 - seq) .. ':' .. ARGV[1]
if cur then redis.call('ZREM', KEYS[1], cur) end
redis.call('ZADD', KEYS[1], new, member)
redis.call('HSET', KEYS[2], ARGV[1], member)
return new
)lua";

// Redis turns Lua's false into a nil reply, which ReadStatistics maps to no value, so a missing
// player differs from a score of 0. A found score comes back as a string, not an integer.
const char* kReadScript = R"lua(
local cur = redis.call('HGET', KEYS[2], ARGV[1])
if not cur then return false end
return redis.call('ZSCORE', KEYS[1], cur)
)lua";

// The window around a player: {rank, size, first position, entries...}; rank -1 when the
// player is not on the board, then the entries are the lowest ones, lowest first.
const char* kAroundScript = R"lua(
local m = redis.call('HGET', KEYS[2], ARGV[1])
local n = redis.call('ZCARD', KEYS[1])
local c = tonumber(ARGV[2])
if not m then
  local items = {}
  if c > 1 then items = redis.call('ZRANGE', KEYS[1], 0, c - 2, 'WITHSCORES') end
  return {-1, n, 0, items}
end
local r = redis.call('ZREVRANK', KEYS[1], m)
local half = math.floor((c - 1) / 2)
local above = math.min(r, half)
local below = math.min(n - 1 - r, c - 1 - above)
above = math.min(r, c - 1 - below)
local s = r - above
return {r, n, s, redis.call('ZREVRANGE', KEYS[1], s, s + above + below, 'WITHSCORES')}
)lua";

// Appends a player's events in one step: ARGV holds (originalId, eventId, record) triples; an
// originalId already in the player's map is answered with the id stored for it, not stored again.
const char* kEventsScript = R"lua(
local out = {}
for i = 1, #ARGV, 3 do
  local id = ARGV[i + 1]
  local known = false
  if ARGV[i] ~= '' then
    known = redis.call('HGET', KEYS[2], ARGV[i])
  end
  if known then
    out[#out + 1] = known
  else
    if ARGV[i] ~= '' then redis.call('HSET', KEYS[2], ARGV[i], id) end
    redis.call('RPUSH', KEYS[1], ARGV[i + 2])
    out[#out + 1] = id
  end
end
return out
)lua";

// Owns one hiredis reply and frees it. Declaring the moves removes copying, so a reply does not
// get two owners that way. The elements of an array reply belong to it, so read them while the
// owner lives.
struct ReplyPtr {
    redisReply* r = nullptr;
    ReplyPtr() = default;
    explicit ReplyPtr(redisReply* p) : r(p) {}
    ReplyPtr(ReplyPtr&& o) noexcept : r(o.r) { o.r = nullptr; }
    ReplyPtr& operator=(ReplyPtr&& o) noexcept {
        std::swap(r, o.r);
        return *this;
    }
    ~ReplyPtr() {
        if (r) freeReplyObject(r);
    }
    redisReply* operator->() const { return r; }
};

// Nil, integer, array and error replies all give an empty string, and callers lean on this: a
// missing key reads as empty, and a SET NX that lost gives empty instead of "OK".
std::string Str(const redisReply* r) {
    if (!r || (r->type != REDIS_REPLY_STRING && r->type != REDIS_REPLY_STATUS)) return {};
    return std::string(r->str, r->len);
}

// Lua numbers arrive as integer replies but scores and hash fields as strings, so both are read.
// Anything else, nil included, becomes 0; test for nil first where 0 is a real value.
int64_t Int(const redisReply* r) {
    if (!r) return 0;
    if (r->type == REDIS_REPLY_INTEGER) return r->integer;
    if (r->type == REDIS_REPLY_STRING) return std::strtoll(r->str, nullptr, 10);
    return 0;
}

// Cuts the sequence digits off a board member: "999999999999998:ABC" gives "ABC". Only the first
// colon splits, so an id may itself hold colons.
std::string PlayerOfMember(const std::string& member) {
    const auto colon = member.find(':');
    return colon == std::string::npos ? member : member.substr(colon + 1);
}

}  // namespace

// One connection. Commands go as argument vectors, never as formatted text, so no value a
// player sends can change what a command does.
class RedisStore::Connection {
public:
    // Allows two seconds to connect and five for later socket reads and writes. A constructor that
    // throws gets no destructor call, so the context is freed by hand, after its error text has
    // been copied.
    Connection(const std::string& host, int port) {
        timeval timeout{2, 0};
        ctx_ = redisConnectWithTimeout(host.c_str(), port, timeout);
        if (!ctx_ || ctx_->err) {
            std::string why = ctx_ ? ctx_->errstr : "out of memory";
            if (ctx_) redisFree(ctx_);
            ctx_ = nullptr;
            throw StoreError("cannot reach redis: " + why);
        }
        timeval io{5, 0};
        redisSetTimeout(ctx_, io);
    }
    ~Connection() {
        if (ctx_) redisFree(ctx_);
    }
    bool Broken() const { return !ctx_ || ctx_->err; }

    // Only fills hiredis's output buffer; sending happens when a reply is asked for. Lengths go
    // along with the pointers, so values may hold zero bytes. pending_ counts the replies still
    // owed.
    void Append(const std::vector<std::string>& args) {
        std::vector<const char*> argv;
        std::vector<size_t> lens;
        for (const auto& a : args) {
            argv.push_back(a.data());
            lens.push_back(a.size());
        }
        if (redisAppendCommandArgv(ctx_, static_cast<int>(args.size()), argv.data(), lens.data()) != REDIS_OK)
            throw StoreError(std::string("redis: ") + ctx_->errstr);
        ++pending_;
    }
    ReplyPtr Next() {
        void* reply = nullptr;
        if (redisGetReply(ctx_, &reply) != REDIS_OK || !reply)
            throw StoreError(std::string("redis: ") + (ctx_->err ? ctx_->errstr : "no reply"));
        --pending_;
        ReplyPtr r(static_cast<redisReply*>(reply));
        return r;
    }
    // All answers of the commands appended so far; an error answer throws after all are read.
    std::vector<ReplyPtr> Flush() {
        std::vector<ReplyPtr> out;
        std::string error;
        while (pending_ > 0) {
            out.push_back(Next());
            if (out.back()->type == REDIS_REPLY_ERROR && error.empty()) error.assign(out.back()->str, out.back()->len);
        }
        if (!error.empty()) throw StoreError("redis: " + error);
        return out;
    }
    // Expects no earlier command to be waiting for its reply: Flush collects all outstanding
    // replies and front() is the oldest, so a leftover command's answer would be returned instead.
    ReplyPtr Run(const std::vector<std::string>& args) {
        Append(args);
        auto replies = Flush();
        return std::move(replies.front());
    }

    std::string updateSha, readSha, aroundSha, eventsSha;

private:
    redisContext* ctx_ = nullptr;
    int pending_ = 0;
};

// Splits at the last colon, so "localhost:6379" gives host localhost and port 6379; without a
// colon port_ keeps its initial value. atoi gives 0 for text that is not a number, which the range
// check refuses.
RedisStore::RedisStore(const std::string& address, std::string prefix) : prefix_(std::move(prefix)) {
    const auto colon = address.rfind(':');
    host_ = colon == std::string::npos ? address : address.substr(0, colon);
    if (colon != std::string::npos) port_ = std::atoi(address.c_str() + colon + 1);
    if (host_.empty() || port_ <= 0 || port_ > 65535) throw StoreError("the Redis address must be HOST:PORT");
    Release(Acquire());  // fails now, not at the first request, when Redis is not there
}

// Defined here because deleting the pooled connections needs the complete Connection type.
RedisStore::~RedisStore() = default;

// Takes the most recently returned connection, dropping broken ones on the way, or opens a new
// one. The lock is let go before connecting, so a slow connect does not block the pool. Nothing
// here limits the number of connections; it follows the operations running at once.
std::unique_ptr<RedisStore::Connection> RedisStore::Acquire() {
    {
        std::lock_guard lock(poolMutex_);
        while (!pool_.empty()) {
            auto c = std::move(pool_.back());
            pool_.pop_back();
            if (!c->Broken()) return c;
        }
    }
    auto c = std::make_unique<Connection>(host_, port_);
    c->updateSha = Str(c->Run({"SCRIPT", "LOAD", kUpdateScript}).r);
    c->readSha = Str(c->Run({"SCRIPT", "LOAD", kReadScript}).r);
    c->aroundSha = Str(c->Run({"SCRIPT", "LOAD", kAroundScript}).r);
    c->eventsSha = Str(c->Run({"SCRIPT", "LOAD", kEventsScript}).r);
    return c;
}

void RedisStore::Release(std::unique_ptr<Connection> c) {
    if (c->Broken()) return;
    std::lock_guard lock(poolMutex_);
    pool_.push_back(std::move(c));
}

// Borrows a connection for one operation; a connection that failed mid-way may hold unread
// answers, so it is dropped rather than given back.
template <typename F>
auto RedisStore::With(F&& f) {
    auto c = Acquire();
    // A void result cannot be stored in a variable, hence two branches. If f throws, Release is
    // skipped and c's destructor closes the connection.
    if constexpr (std::is_void_v<decltype(f(*c))>) {
        f(*c);
        Release(std::move(c));
    } else {
        auto result = f(*c);
        Release(std::move(c));
        return result;
    }
}

namespace {

struct Keys {
    const std::string& p;
    std::string Account(const std::string& id) const { return p + "acct:" + id; }
    std::string Identity(IdentityKind k, const std::string& v) const { return p + "idx:" + IdentityField(k) + ":" + v; }
    std::string Name(const std::string& n) const { return p + "name:" + n; }
    std::string Session(const std::string& h) const { return p + "sess:" + h; }
    std::string Players() const { return p + "players"; }
    // Redis Cluster picks a key's slot from the text in braces, and the keys of one script must
    // share a slot. For COINS version 0, the board, members and sequence keys all carry {COINS:0}.
    std::string Tag(const StatKey& b) const { return "{" + b.name + ":" + std::to_string(b.version) + "}"; }
    std::string Board(const StatKey& b) const { return p + "lb:" + Tag(b); }
    std::string Members(const StatKey& b) const { return p + "lbm:" + Tag(b); }
    std::string Seq(const StatKey& b) const { return p + "lbs:" + Tag(b); }
    // A player's events and their originalId -> eventId map share one hash tag.
    std::string Events(const std::string& player) const { return p + "ev:{" + player + "}"; }
    std::string EventIds(const std::string& player) const { return p + "evid:{" + player + "}"; }
};

// AccountFrom reads replies by position in this list, so a change of order or length here needs
// the same change there. "created" must stay first, as its absence marks a missing account.
const std::vector<std::string> kAccountFields = {"created", "last", "name", "origin", "android",
                                                 "custom",  "google", "gname", "push"};

std::optional<Account> AccountFrom(const redisReply* r, const std::string& id) {
    if (!r || r->type != REDIS_REPLY_ARRAY || r->elements != kAccountFields.size()) return std::nullopt;
    // HMGET answers a missing key with an array of nils, and a login stamp or push token alone can
    // leave a hash without "created"; both read as no account.
    if (r->element[0]->type == REDIS_REPLY_NIL) return std::nullopt;
    Account a;
    a.id = id;
    a.createdMs = Int(r->element[0]);
    a.lastLoginMs = Int(r->element[1]);
    a.displayName = Str(r->element[2]);
    a.origination = Str(r->element[3]);
    a.androidDeviceId = Str(r->element[4]);
    a.customId = Str(r->element[5]);
    a.googleId = Str(r->element[6]);
    a.googleName = Str(r->element[7]);
    a.pushToken = Str(r->element[8]);
    return a;
}

std::optional<Account> FetchAccount(RedisStore::Connection& c, const Keys& k, const std::string& id) {
    std::vector<std::string> cmd = {"HMGET", k.Account(id)};
    cmd.insert(cmd.end(), kAccountFields.begin(), kAccountFields.end());
    auto r = c.Run(cmd);
    return AccountFrom(r.r, id);
}

// Display names of board entries, one round trip for all.
void FillNames(RedisStore::Connection& c, const Keys& k, std::vector<BoardEntry>& entries) {
    for (const auto& e : entries) c.Append({"HGET", k.Account(e.playFabId), "name"});
    auto names = c.Flush();
    // Replies come in the order of the appended commands, so names[i] belongs to entries[i]. A
    // player without a name gets an empty one.
    for (size_t i = 0; i < entries.size(); ++i) entries[i].displayName = Str(names[i].r);
}

// WITHSCORES gives a flat list of member, score, member, score, so four elements make two entries.
// With ascending set they arrive lowest first and are reversed before positions are given out, so
// firstPosition is the place of the highest entry.
std::vector<BoardEntry> EntriesOf(const redisReply* items, int64_t firstPosition, bool ascending) {
    std::vector<BoardEntry> out;
    if (!items || items->type != REDIS_REPLY_ARRAY) return out;
    for (size_t i = 0; i + 1 < items->elements; i += 2)
        out.push_back({PlayerOfMember(Str(items->element[i])), "", Int(items->element[i + 1]), 0});
    if (ascending) std::reverse(out.begin(), out.end());
    for (size_t i = 0; i < out.size(); ++i) out[i].position = firstPosition + static_cast<int64_t>(i);
    return out;
}

}  // namespace

// Finds or makes the account behind an identity, then stamps the login and stores the session. The
// index key is claimed before the account is written; a call that loses the claim rereads the
// index and goes on with the winner's id, leaving newId unused. An unknown identity without create
// returns before anything is written.
LoginOutcome RedisStore::Login(IdentityKind kind, const std::string& identity, const std::string& googleName,
                               bool create, const std::string& newId, int64_t nowMs, const NewSession& session) {
    return With([&](Connection& c) {
        const Keys k{prefix_};
        LoginOutcome out;
        const std::string index = k.Identity(kind, identity);
        std::string id = Str(c.Run({"GET", index}).r);
        if (id.empty()) {
            if (!create) return out;
            // SET NX makes one account per identity even when two sign-ins race.
            if (Str(c.Run({"SET", index, newId, "NX"}).r) == "OK") {
                // "last" starts at 0, so a first login reports 0 as its previous login time.
                std::vector<std::string> fields = {"HSET", k.Account(newId), "created", std::to_string(nowMs), "last", "0",
                                                   "origin", OriginFor(kind), IdentityField(kind), identity};
                if (kind == IdentityKind::Google) fields.insert(fields.end(), {"gname", googleName});
                c.Append(fields);
                c.Append({"ZADD", k.Players(), std::to_string(nowMs), newId});
                c.Flush();
                out.newlyCreated = true;
                id = newId;
            } else {
                id = Str(c.Run({"GET", index}).r);
            }
        }
        // Read the account and stamp the login in one round trip: HMGET runs before HSET.
        std::vector<std::string> read = {"HMGET", k.Account(id)};
        read.insert(read.end(), kAccountFields.begin(), kAccountFields.end());
        c.Append(read);
        c.Append({"HSET", k.Account(id), "last", std::to_string(nowMs)});
        // The expiry travels with the session (the service's clock decides); Redis's own
        // expiry only clears it away.
        c.Append({"SET", k.Session(session.ticketHash), id + "|" + std::to_string(session.expiresMs), "PX",
                  std::to_string(std::max<int64_t>(1, session.expiresMs - nowMs))});
        // Redis refuses a PX that is not positive, hence the floor of 1 above: nowMs 1000 and
        // expiresMs 61000 give 60000, and an expiry already past gives 1.
        auto replies = c.Flush();
        auto account = AccountFrom(replies[0].r, id);
        if (!account) {
            // The identity was claimed but its account never written (the process that made it
            // died in between): finish making it rather than refuse this player for ever.
            std::vector<std::string> fields = {"HSET", k.Account(id), "created", std::to_string(nowMs), "origin",
                                               OriginFor(kind), IdentityField(kind), identity};
            if (kind == IdentityKind::Google) fields.insert(fields.end(), {"gname", googleName});
            c.Append(fields);
            c.Append({"ZADD", k.Players(), "NX", std::to_string(nowMs), id});
            c.Flush();
            account = FetchAccount(c, k, id);
            if (!account) throw StoreError("redis: an account could not be made");
            // The stamp above has already written "last", so the reread account would show this
            // very login as the previous one.
            account->lastLoginMs = 0;
            out.newlyCreated = true;
        }
        out.found = true;
        out.previousLoginMs = account->lastLoginMs;
        account->lastLoginMs = nowMs;
        out.account = *account;
        return out;
    });
}

std::optional<std::string> RedisStore::SessionPlayer(const std::string& ticketHash, int64_t nowMs) {
    return With([&](Connection& c) -> std::optional<std::string> {
        const auto value = Str(c.Run({"GET", Keys{prefix_}.Session(ticketHash)}).r);
        const auto bar = value.find('|');
        // With "ABC|61000" stored, the player is ABC up to nowMs 60999, and at 61000 the session
        // has expired. A missing session reads as empty, has no bar and gives nullopt too.
        if (bar == std::string::npos || std::strtoll(value.c_str() + bar + 1, nullptr, 10) <= nowMs) return std::nullopt;
        return value.substr(0, bar);
    });
}

std::optional<Account> RedisStore::GetAccount(const std::string& id) {
    return With([&](Connection& c) { return FetchAccount(c, Keys{prefix_}, id); });
}

NameResult RedisStore::SetDisplayName(const std::string& id, const std::string& name, bool unique) {
    return With([&](Connection& c) {
        const Keys k{prefix_};
        auto account = FetchAccount(c, k, id);
        if (!account) return NameResult::NoAccount;
        if (unique) {
            // The name is claimed before the account changes, so of two players asking at once
            // only one gets it. A refused NX is fine when the key already holds this id, as when a
            // player sets the same name again.
            if (Str(c.Run({"SET", k.Name(name), id, "NX"}).r) != "OK" && Str(c.Run({"GET", k.Name(name)}).r) != id)
                return NameResult::Taken;
        }
        c.Run({"HSET", k.Account(id), "name", name});
        // The old name is freed only after the account carries the new one, and only if its key
        // still points at this player, so a name held by someone else stays.
        if (unique && !account->displayName.empty() && account->displayName != name &&
            Str(c.Run({"GET", k.Name(account->displayName)}).r) == id)
            c.Run({"DEL", k.Name(account->displayName)});
        return NameResult::Ok;
    });
}

LinkResult RedisStore::LinkGoogle(const std::string& id, const std::string& googleId, const std::string& googleName,
                                  bool force) {
    return With([&](Connection& c) {
        const Keys k{prefix_};
        auto account = FetchAccount(c, k, id);
        if (!account) return LinkResult::NoAccount;
        const std::string index = k.Identity(IdentityKind::Google, googleId);
        std::string owner = Str(c.Run({"GET", index}).r);
        // Both refusals come before the first write, so a refused link here changes nothing. The
        // owner read above steers the later steps: empty means claim the index, another id means
        // take it over.
        if (!owner.empty() && owner != id && !force) return LinkResult::ClaimedByOther;
        if (!account->googleId.empty() && account->googleId != googleId && !force) return LinkResult::AlreadyLinkedToOther;
        if (owner.empty()) {
            if (Str(c.Run({"SET", index, id, "NX"}).r) != "OK" && Str(c.Run({"GET", index}).r) != id && !force)
                return LinkResult::ClaimedByOther;
        }
        if (!owner.empty() && owner != id) {
            c.Append({"SET", index, id});
            c.Append({"HDEL", k.Account(owner), "google", "gname"});
            c.Flush();
        }
        // The account keeps one Google id, so the index of the former one goes; otherwise a
        // sign-in with it would still land on this account.
        if (!account->googleId.empty() && account->googleId != googleId)
            c.Run({"DEL", k.Identity(IdentityKind::Google, account->googleId)});
        c.Run({"HSET", k.Account(id), "google", googleId, "gname", googleName});
        return LinkResult::Ok;
    });
}

// Does not check that the account exists: for an unknown id this makes a hash with only "push",
// which AccountFrom still reads as no account.
void RedisStore::SetPushToken(const std::string& id, const std::string& token) {
    With([&](Connection& c) { c.Run({"HSET", Keys{prefix_}.Account(id), "push", token}); });
}

// Queues one script call per write, so results line up with writes and a statistic posted twice is
// applied in that order. Max keeps the larger value, Sum adds up to a cap of 2147483647, and other
// rules or force take the posted value. An unchanged value keeps its member and so its place among
// ties. Each call is atomic but the batch is not: after an error, the writes that succeeded stay.
std::vector<int64_t> RedisStore::WriteStatistics(const std::string& player, const std::vector<StatWrite>& writes) {
    return With([&](Connection& c) {
        const Keys k{prefix_};
        for (const auto& w : writes) {
            const StatKey b{w.name, w.version};
            c.Append({"EVALSHA", c.updateSha, "3", k.Board(b), k.Members(b), k.Seq(b), player, std::to_string(w.value),
                      AggregationName(w.aggregation), w.force ? "1" : "0"});
        }
        std::vector<int64_t> out;
        for (auto& r : c.Flush()) out.push_back(Int(r.r));
        return out;
    });
}

std::vector<std::optional<int64_t>> RedisStore::ReadStatistics(const std::string& player,
                                                              const std::vector<StatKey>& keys) {
    return With([&](Connection& c) {
        const Keys k{prefix_};
        for (const auto& b : keys) c.Append({"EVALSHA", c.readSha, "2", k.Board(b), k.Members(b), player});
        std::vector<std::optional<int64_t>> out;
        for (auto& r : c.Flush())
            out.push_back(r->type == REDIS_REPLY_NIL ? std::nullopt : std::optional<int64_t>(Int(r.r)));
        return out;
    });
}

std::vector<BoardEntry> RedisStore::Top(const StatKey& board, int64_t start, int64_t count) {
    return With([&](Connection& c) {
        const Keys k{prefix_};
        auto r = c.Run({"ZREVRANGE", k.Board(board), std::to_string(start), std::to_string(start + count - 1), "WITHSCORES"});
        auto entries = EntriesOf(r.r, start, false);
        FillNames(c, k, entries);
        return entries;
    });
}

std::vector<BoardEntry> RedisStore::AroundPlayer(const StatKey& board, const std::string& player, int64_t count) {
    return With([&](Connection& c) {
        const Keys k{prefix_};
        // The script centres the window on the player and shifts it at the board's ends. With
        // count 5 on a board of 10, rank 9 has none below, so the share above grows from 2 to 4
        // and positions 5 to 9 return; rank 0 gives 0 to 4.
        auto r = c.Run({"EVALSHA", c.aroundSha, "2", k.Board(board), k.Members(board), player, std::to_string(count)});
        if (r->type != REDIS_REPLY_ARRAY || r->elements != 4) throw StoreError("redis: unexpected window answer");
        const int64_t rank = Int(r->element[0]);
        const int64_t size = Int(r->element[1]);
        std::vector<BoardEntry> entries;
        if (rank < 0) {
            // A player not on the board is placed after the lowest entries with value 0. With
            // count 5 on a board of 10 the script sends the 4 lowest, which take positions 6 to 9,
            // and the player gets 10.
            const auto n = static_cast<int64_t>(r->element[3]->elements / 2);
            entries = EntriesOf(r->element[3], size - n, true);
            entries.push_back({player, "", 0, size});
        } else {
            entries = EntriesOf(r->element[3], Int(r->element[2]), false);
        }
        FillNames(c, k, entries);
        return entries;
    });
}

// Pages through players by creation time; ZRANGE's end is inclusive, so offset 20 and limit 10 ask
// for 20 to 29. Ids without a readable account are skipped, so a page can be shorter than limit.
// Each account costs its own round trip.
std::vector<Account> RedisStore::ListPlayers(int64_t offset, int64_t limit) {
    return With([&](Connection& c) {
        const Keys k{prefix_};
        auto r = c.Run({"ZRANGE", k.Players(), std::to_string(offset), std::to_string(offset + limit - 1)});
        std::vector<Account> out;
        for (size_t i = 0; r->type == REDIS_REPLY_ARRAY && i < r->elements; ++i)
            if (auto a = FetchAccount(c, k, Str(r->element[i]))) out.push_back(*a);
        return out;
    });
}

// One script call takes the whole batch and answers ids in the order of events. A repeated
// originalId, even within the batch, gets the first eventId back and is not stored again; events
// with an empty originalId are not matched and are stored each time.
std::vector<std::string> RedisStore::WritePlayerEvents(const std::string& player,
                                                      const std::vector<PlayerEvent>& events) {
    return With([&](Connection& c) {
        const Keys k{prefix_};
        std::vector<std::string> args = {"EVALSHA", c.eventsSha, "2", k.Events(player), k.EventIds(player)};
        for (const auto& e : events) {
            const nlohmann::json record = {{"id", e.eventId},  {"original", e.originalId}, {"name", e.name},
                                           {"ts", e.timestampMs}, {"received", e.receivedMs}, {"body", e.body}};
            args.push_back(e.originalId);
            args.push_back(e.eventId);
            args.push_back(record.dump());
        }
        auto r = c.Run(args);
        std::vector<std::string> ids;
        for (size_t i = 0; r->type == REDIS_REPLY_ARRAY && i < r->elements; ++i) ids.push_back(Str(r->element[i]));
        return ids;
    });
}

std::vector<PlayerEvent> RedisStore::ReadPlayerEvents(const std::string& player, int64_t offset, int64_t limit) {
    return With([&](Connection& c) {
        const Keys k{prefix_};
        auto r = c.Run({"LRANGE", k.Events(player), std::to_string(offset), std::to_string(offset + limit - 1)});
        std::vector<PlayerEvent> out;
        for (size_t i = 0; r->type == REDIS_REPLY_ARRAY && i < r->elements; ++i) {
            // The false makes parse return a discarded value instead of throwing; that is not an
            // object, so bad text ends in a StoreError.
            const auto j = nlohmann::json::parse(Str(r->element[i]), nullptr, false);
            if (!j.is_object()) throw StoreError("redis: an unreadable event record");
            out.push_back({j.value("id", ""), j.value("original", ""), j.value("name", ""), j.value("ts", int64_t{0}),
                           j.value("received", int64_t{0}), j.value("body", "{}")});
        }
        return out;
    });
}

// Writes accounts and board entries in bulk, without Login or the update script. It looks for no
// earlier member, so it expects players who are not on these boards yet.
void RedisStore::Seed(const std::vector<SeedPlayer>& players, int64_t nowMs) {
    With([&](Connection& c) {
        const Keys k{prefix_};
        size_t queued = 0;
        std::map<std::string, std::pair<int64_t, int64_t>> seqs;  // key -> (last used, last reserved)
        auto maybeFlush = [&] {
            if (++queued >= 500) {
                c.Flush();
                queued = 0;
            }
        };
        for (const auto& p : players) {
            c.Append({"HSET", k.Account(p.id), "created", std::to_string(nowMs), "last", std::to_string(nowMs), "origin",
                      "CustomId", "custom", p.customId, "name", p.displayName});
            maybeFlush();
            c.Append({"SET", k.Identity(IdentityKind::Custom, p.customId), p.id});
            maybeFlush();
            c.Append({"ZADD", k.Players(), std::to_string(nowMs), p.id});
            maybeFlush();
            for (const auto& [board, value] : p.stats) {
                auto& next = seqs[k.Seq(board)];
                if (next.first == next.second) {
                    // Reserve sequence numbers a block at a time.
                    c.Flush();
                    queued = 0;
                    // Run needs an empty queue, hence the flush first. On a new board INCRBY gives
                    // 10000, so this block covers 1 to 10000 and the update script's next INCR
                    // yields 10001. A fresh pair is (0, 0), so a board's first use reserves too.
                    next.second = Int(c.Run({"INCRBY", k.Seq(board), "10000"}).r);
                    next.first = next.second - 10000;
                }
                const int64_t seq = ++next.first;
                char digits[32];
                // Has to match the member format of the update script. Sequence 1 gives
                // 999999999999998 and sequence 2 gives 999999999999997, so among equal scores read
                // in descending order the earlier one comes first; the fixed width makes text
                // order follow number order.
                std::snprintf(digits, sizeof digits, "%015lld", 999999999999999LL - static_cast<long long>(seq));
                const std::string member = std::string(digits) + ":" + p.id;
                c.Append({"ZADD", k.Board(board), std::to_string(value), member});
                maybeFlush();
                c.Append({"HSET", k.Members(board), p.id, member});
                maybeFlush();
            }
        }
        c.Flush();
    });
}

}  // namespace tessera::server
