#pragma once
// Outbox: a durable queue of texts waiting to be delivered somewhere (analytics events for the
// backend), kept in the store's file so that nothing waiting is lost when the game quits, is
// killed or cannot reach where the items go.
//
//   Outbox outbox("analytics");
//   outbox.Add(text);              // any number a frame; written together by Commit
//   outbox.Commit();               // once a frame is plenty (one transaction)
//   for (auto& item : outbox.Oldest(25)) ...send...
//   outbox.Remove(seqs);           // delivered
//   outbox.SetAside(seqs, why);    // refused for good: kept in the file, never offered again
//
// Items come out in the order they were added. When the store is not healthy (degraded, or no
// store at all) or a write fails, the queue keeps its items in memory for the session and says
// so once in the log; items already in the file stay there for a later session.
// Main thread only.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

struct sqlite3;

namespace tessera {

class Outbox {
public:
    struct Item {
        int64_t seq = 0;
        std::string payload;
    };

    explicit Outbox(std::string queue);
    ~Outbox();
    Outbox(const Outbox&) = delete;
    Outbox& operator=(const Outbox&) = delete;

    void Add(std::string payload);
    // Writes what Add queued; false when it stays in memory instead.
    bool Commit();
    // Up to `limit` items waiting, oldest first (commits first).
    std::vector<Item> Oldest(size_t limit);
    void Remove(const std::vector<int64_t>& seqs);
    void SetAside(const std::vector<int64_t>& seqs, const std::string& why);
    // Items waiting, in the file and in memory (counted once at open, then kept up to date, so
    // asking costs nothing).
    size_t Waiting();
    // True while items reach the file.
    bool Durable() const { return db_ != nullptr; }

private:
    void Open();
    void FallBackToMemory(const char* why);

    std::string queue_;
    sqlite3* db_ = nullptr;
    bool opened_ = false;
    std::vector<std::string> added_;  // not yet committed
    std::deque<Item> memory_;         // the queue when it cannot reach the file
    int64_t nextMemorySeq_ = 0;
    size_t stored_ = 0;  // rows of this queue in the file, not set aside
};

}  // namespace tessera
