// The store at scale: Redis. Leaderboards are sorted sets (one per statistic version), accounts
// and the player -> board-member maps are hashes, sessions are keys that expire by themselves,
// so any number of server processes can share one Redis. Keys of one board share a hash tag,
// and every multi-key script touches one board only, so a Redis Cluster can hold them too.
// Durability is Redis's: run it with appendonly yes and appendfsync always.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/store.h"

struct redisContext;

namespace tessera::server {

class RedisStore final : public Store {
public:
    // address: "HOST:PORT". prefix: put before every key (several titles or tests in one Redis).
    explicit RedisStore(const std::string& address, std::string prefix = "");
    ~RedisStore() override;

    LoginOutcome Login(IdentityKind kind, const std::string& identity, const std::string& googleName, bool create,
                       const std::string& newId, int64_t nowMs, const NewSession& session) override;
    std::optional<std::string> SessionPlayer(const std::string& ticketHash, int64_t nowMs) override;
    std::optional<Account> GetAccount(const std::string& id) override;
    NameResult SetDisplayName(const std::string& id, const std::string& name, bool unique) override;
    LinkResult LinkGoogle(const std::string& id, const std::string& googleId, const std::string& googleName,
                          bool force) override;
    void SetPushToken(const std::string& id, const std::string& token) override;
    std::vector<int64_t> WriteStatistics(const std::string& player, const std::vector<StatWrite>& writes) override;
    std::vector<std::optional<int64_t>> ReadStatistics(const std::string& player,
                                                       const std::vector<StatKey>& keys) override;
    std::vector<BoardEntry> Top(const StatKey& board, int64_t start, int64_t count) override;
    std::vector<BoardEntry> AroundPlayer(const StatKey& board, const std::string& player, int64_t count) override;
    std::vector<Account> ListPlayers(int64_t offset, int64_t limit) override;
    std::vector<std::string> WritePlayerEvents(const std::string& player, const std::vector<PlayerEvent>& events) override;
    std::vector<PlayerEvent> ReadPlayerEvents(const std::string& player, int64_t offset, int64_t limit) override;
    void Seed(const std::vector<SeedPlayer>& players, int64_t nowMs) override;

    class Connection;

private:
    std::unique_ptr<Connection> Acquire();
    void Release(std::unique_ptr<Connection> c);
    template <typename F>
    auto With(F&& f);

    std::string host_;
    int port_ = 6379;
    std::string prefix_;
    std::mutex poolMutex_;
    std::vector<std::unique_ptr<Connection>> pool_;
};

}  // namespace tessera::server
