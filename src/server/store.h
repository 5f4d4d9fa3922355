// Where accounts, sessions and statistics live. One interface, two engines: SQLite in one file
// (the default) and Redis (shared by several server processes). Every method is safe to call
// from many request threads at once; a method that returns has made its write durable.
// Failures of the engine itself throw StoreError, which the service answers as an internal
// error without passing on what the engine said.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/title.h"

namespace tessera::server {

class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class IdentityKind { AndroidDevice, Custom, Google };

// How each store names an identity: "android", "custom" or "google" (a column, a key part).
inline const char* IdentityField(IdentityKind k) {
    switch (k) {
        case IdentityKind::AndroidDevice: return "android";
        case IdentityKind::Custom: return "custom";
        case IdentityKind::Google: return "google";
    }
    return "custom";
}

// The account's origination as the backend reports it.
inline const char* OriginFor(IdentityKind k) {
    switch (k) {
        case IdentityKind::AndroidDevice: return "Android";
        case IdentityKind::Custom: return "CustomId";
        case IdentityKind::Google: return "Google";
    }
    return "CustomId";
}

struct Account {
    std::string id;
    int64_t createdMs = 0;
    int64_t lastLoginMs = 0;
    std::string displayName;
    std::string origination;  // "Android", "CustomId" or "Google"
    std::string androidDeviceId;
    std::string customId;
    std::string googleId;
    std::string googleName;
    std::string pushToken;
};

struct LoginOutcome {
    bool found = false;  // false: no account and none created
    bool newlyCreated = false;
    int64_t previousLoginMs = 0;  // 0 for a new account
    Account account;
};

struct NewSession {
    std::string ticketHash;  // the ticket itself is never stored
    int64_t expiresMs = 0;
};

enum class NameResult { Ok, Taken, NoAccount };
enum class LinkResult { Ok, ClaimedByOther, AlreadyLinkedToOther, NoAccount };

struct StatWrite {
    std::string name;
    int64_t version = 0;
    Aggregation aggregation = Aggregation::Last;
    bool force = false;  // set the value whatever the aggregation says
    int64_t value = 0;
};

struct StatKey {
    std::string name;
    int64_t version = 0;
};

struct BoardEntry {
    std::string playFabId;
    std::string displayName;
    int64_t value = 0;
    int64_t position = 0;  // 0-based
};

// One event a player sent (WritePlayerEvents).
struct PlayerEvent {
    std::string eventId;     // given by the server
    std::string originalId;  // the client's own id ("": none); a repeat of one is stored once
    std::string name;
    int64_t timestampMs = 0;  // when it happened
    int64_t receivedMs = 0;
    std::string body;  // JSON object
};

struct SeedPlayer {
    std::string id;
    std::string displayName;
    std::string customId;
    std::vector<std::pair<StatKey, int64_t>> stats;
};

class Store {
public:
    virtual ~Store() = default;

    // Signs in by an identity: finds its account or, when `create`, makes one with `newId`.
    // On success the session is stored and the account's last login becomes `nowMs`.
    virtual LoginOutcome Login(IdentityKind kind, const std::string& identity, const std::string& googleName,
                               bool create, const std::string& newId, int64_t nowMs,
                               const NewSession& session) = 0;
    // The player a live session belongs to.
    virtual std::optional<std::string> SessionPlayer(const std::string& ticketHash, int64_t nowMs) = 0;
    virtual std::optional<Account> GetAccount(const std::string& id) = 0;
    virtual NameResult SetDisplayName(const std::string& id, const std::string& name, bool unique) = 0;
    virtual LinkResult LinkGoogle(const std::string& id, const std::string& googleId, const std::string& googleName,
                                  bool force) = 0;
    virtual void SetPushToken(const std::string& id, const std::string& token) = 0;

    // Applies each write by its aggregation, in order, and returns the values now stored.
    virtual std::vector<int64_t> WriteStatistics(const std::string& player, const std::vector<StatWrite>& writes) = 0;
    virtual std::vector<std::optional<int64_t>> ReadStatistics(const std::string& player,
                                                               const std::vector<StatKey>& keys) = 0;
    // Ranked by value, highest first; equal values by who reached the value first.
    virtual std::vector<BoardEntry> Top(const StatKey& board, int64_t start, int64_t count) = 0;
    // `count` entries around the player, centred on the player and shifted at either end. A
    // player with no value on the board is placed after its last entry with the value 0.
    virtual std::vector<BoardEntry> AroundPlayer(const StatKey& board, const std::string& player, int64_t count) = 0;

    virtual std::vector<Account> ListPlayers(int64_t offset, int64_t limit) = 0;

    // Appends the events to the player's, in order, all or none. An event whose originalId the
    // player has sent before is not stored again. Returns each event's id: its own, or the one
    // stored for that originalId before.
    virtual std::vector<std::string> WritePlayerEvents(const std::string& player,
                                                       const std::vector<PlayerEvent>& events) = 0;
    // The player's events, oldest first.
    virtual std::vector<PlayerEvent> ReadPlayerEvents(const std::string& player, int64_t offset, int64_t limit) = 0;

    // Bulk insert for benchmarks: accounts with a custom id and their statistic values.
    virtual void Seed(const std::vector<SeedPlayer>& players, int64_t nowMs) = 0;
};

}  // namespace tessera::server
