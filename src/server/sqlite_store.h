// The default store: one SQLite file in WAL mode. Reads run on pooled connections in parallel;
// writes go to one writer thread that commits whatever has queued up in a single transaction
// (one fsync for many requests), and each caller returns only after that commit.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "server/store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tessera::server {

class SqliteStore final : public Store {
public:
    // Opens or creates the file; throws StoreError when it cannot.
    explicit SqliteStore(const std::string& path);
    ~SqliteStore() override;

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

    class Conn;

private:
    struct Job {
        std::function<void(Conn&)> work;
        std::promise<void> done;
    };

    void Write(std::function<void(Conn&)> work);
    void WriterLoop();
    void CheckpointLoop();
    std::unique_ptr<Conn> AcquireReader();
    void ReleaseReader(std::unique_ptr<Conn> c);
    template <typename F>
    auto Read(F&& f);

    std::string path_;
    std::unique_ptr<Conn> writer_;
    std::mutex readersMutex_;
    std::vector<std::unique_ptr<Conn>> readers_;

    std::mutex queueMutex_;
    std::condition_variable queueCv_;
    std::condition_variable stopCv_;  // wakes the checkpointer at shutdown
    std::deque<Job> queue_;
    bool stopping_ = false;
    std::thread writerThread_;
    std::unique_ptr<Conn> checkpointer_;
    std::thread checkpointThread_;

};

}  // namespace tessera::server
