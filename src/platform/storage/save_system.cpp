#include "platform/storage/save_system.h"

#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/json_util.h"
#include "platform/log.h"
#include "platform/main_thread.h"
#include "platform/storage/store.h"
#include "platform/thread_name.h"

namespace tessera {
namespace {

using Task = std::function<void(sqlite3* db)>;

struct Worker {
    std::mutex mutex;
    std::condition_variable wake;  // work queued or stop asked
    std::condition_variable idle;  // queue empty and nothing running
    std::deque<Task> queue;
    bool running = false;
    bool stopping = false;
    bool busy = false;
    std::thread thread;
    // Owned by the worker thread (set before it starts, read after it ends).
    sqlite3* db = nullptr;
    // A degraded store: the saved objects as they were read, served while there is no
    // connection.
    std::optional<std::map<std::string, std::string>> snapshot;
    // Writes the file has not taken yet: text to store, or nullopt to delete. Worker thread.
    std::map<std::string, std::optional<std::string>> pending;
    std::atomic<bool> hasPending{false};
};

// Never destroyed: a store left open at exit must not run a thread destructor (std::terminate)
// or log after the log itself is gone. Storage::Close is what finishes the queue.
Worker& W() {
    static Worker* worker = new Worker();
    return *worker;
}

void Loop(const std::string path) {
    NameThisThread("store writer");
    Worker& w = W();
    if (!path.empty()) {
        w.db = storage_detail::OpenConnection(path);
        if (!w.db) TLOG_ERROR("SaveSystem: no connection to the store; saves will fail this session");
    }
    std::unique_lock lock(w.mutex);
    for (;;) {
        w.wake.wait(lock, [&] { return w.stopping || !w.queue.empty(); });
        if (w.queue.empty()) {
            // Stopping, and everything queued is done; later calls fail at once.
            w.running = false;
            break;
        }
        Task task = std::move(w.queue.front());
        w.queue.pop_front();
        w.busy = true;
        lock.unlock();
        try {
            task(w.db);
        } catch (const std::exception& e) {
            TLOG_ERROR("SaveSystem: unexpected failure: " << e.what());
        } catch (...) {
            TLOG_ERROR("SaveSystem: unexpected failure");
        }
        lock.lock();
        w.busy = false;
        if (w.queue.empty()) w.idle.notify_all();
    }
    w.idle.notify_all();
    lock.unlock();
    if (!w.pending.empty()) {
        TLOG_ERROR("SaveSystem: " << w.pending.size() << " saved objects could not be written before exit");
    }
    storage_detail::CloseConnection(w.db);
    w.db = nullptr;
}

// Worker thread. What a key holds: a waiting write first, then the file (or the snapshot).
// nullopt text with `found` false: absent; false return: the store could not be asked.
bool ReadStored(sqlite3* db, const std::string& key, bool& found, std::string& text) {
    Worker& w = W();
    found = false;
    if (auto it = w.pending.find(key); it != w.pending.end()) {
        found = it->second.has_value();
        if (found) text = *it->second;
        return true;
    }
    if (!db) {
        if (!w.snapshot) return false;
        auto it = w.snapshot->find(key);
        found = it != w.snapshot->end();
        if (found) text = it->second;
        return true;
    }
    storage_detail::Statement read(db, "SELECT value FROM saves WHERE key = ?1", "SaveSystem load");
    if (read.BindText(1, key) && read.Step()) {
        found = true;
        text = read.ColumnText(0);
        return true;
    }
    return read.Ok() && !read.Failed();
}

// Worker thread. One write (text) or delete (nullopt) in its own transaction.
bool WriteStored(sqlite3* db, const std::string& key, const std::optional<std::string>& text) {
    if (!db) return false;
    return storage_detail::InTransaction(db, text ? "SaveSystem save" : "SaveSystem delete", [&] {
        if (!text) {
            storage_detail::Statement del(db, "DELETE FROM saves WHERE key = ?1", "SaveSystem delete");
            return del.BindText(1, key) && del.Run();
        }
        storage_detail::Statement put(db,
                                      "INSERT INTO saves(key, value) VALUES(?1, ?2)"
                                      " ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                                      "SaveSystem save");
        return put.BindText(1, key) && put.BindText(2, *text) && put.Run();
    });
}

// Worker thread. Writes what waited, in key order; what the file still refuses waits on.
void FlushPending(sqlite3* db) {
    Worker& w = W();
    if (!db) return;
    for (auto it = w.pending.begin(); it != w.pending.end();) {
        if (!WriteStored(db, it->first, it->second)) {
            storage_detail::ReportWriteFailure(db);
            break;
        }
        TLOG_INFO("SaveSystem: \"" << it->first << "\" written after waiting");
        it = w.pending.erase(it);
    }
    w.hasPending = !w.pending.empty();
}

// Worker thread. A write straight to the file, or into the waiting list when the file refuses
// it (or others wait: a later write must not land before an earlier one of the same key).
bool Write(sqlite3* db, const std::string& key, std::optional<std::string> text) {
    Worker& w = W();
    if (db && w.pending.empty() && WriteStored(db, key, text)) return true;
    if (!storage_detail::KeepsFailedWrites()) return false;
    w.pending[key] = std::move(text);
    w.hasPending = true;
    if (db) {
        FlushPending(db);
        if (!w.pending.count(key)) return true;
    } else {
        storage_detail::ReportWriteFailure(nullptr);
    }
    return false;
}

// Set while a task runs on the caller's thread because no worker is running.
thread_local bool tNoStore = false;

void Enqueue(Task task) {
    Worker& w = W();
    {
        std::lock_guard lock(w.mutex);
        if (w.running) {
            w.queue.push_back(std::move(task));
            w.wake.notify_one();
            return;
        }
    }
    // No store: the task sees no connection and posts its failure like any other.
    tNoStore = true;
    task(nullptr);
    tNoStore = false;
}

// Completions go back through the main thread's queue; an empty callback is not posted.
template <typename Result>
void Complete(std::function<void(Result)>& done, Result result) {
    if (!done) return;
    MainThread::Post([done = std::move(done), result] { done(result); });
}

// Copies an unreadable stored value to saves_aside once, so it outlives any later Save.
void KeepAside(sqlite3* db, const std::string& key) {
    bool ok = storage_detail::InTransaction(db, "SaveSystem keep aside", [&] {
        storage_detail::Statement copy(
            db,
            "INSERT INTO saves_aside(key, stamp, value) SELECT s.key, ?2, s.value FROM saves s"
            " WHERE s.key = ?1 AND NOT EXISTS"
            " (SELECT 1 FROM saves_aside a WHERE a.key = s.key AND a.value = s.value)",
            "SaveSystem keep aside");
        return copy.BindText(1, key) && copy.BindText(2, storage_detail::UtcStamp("%Y-%m-%dT%H:%M:%SZ")) && copy.Run();
    });
    if (!ok) TLOG_ERROR("SaveSystem: could not copy the unreadable \"" << key << "\" aside; it is left in place");
}

}  // namespace

void SaveSystem::Exists(const std::string& key, ExistsCallback done) {
    Probe(key, [done = std::move(done)](Presence presence) {
        if (done) done(presence == Presence::Present);
    });
}

void SaveSystem::Probe(const std::string& key, ProbeCallback done) {
    Enqueue([key, done = std::move(done)](sqlite3* db) mutable {
        Presence presence = Presence::Unknown;
        bool found = false;
        std::string text;
        if (tNoStore) {
            TLOG_ERROR("SaveSystem: no store; cannot tell whether \"" << key << "\" is stored");
        } else if (ReadStored(db, key, found, text)) {
            presence = found ? Presence::Present : Presence::Absent;
        } else {
            TLOG_ERROR("SaveSystem: could not look up \"" << key << "\"");
        }
        Complete(done, presence);
    });
}

void SaveSystem::Load(const std::string& key, LoadCallback done) {
    Enqueue([key, done = std::move(done)](sqlite3* db) mutable {
        bool ok = false;
        nlohmann::json value;
        bool found = false;
        std::string text;
        if (tNoStore) {
            TLOG_ERROR("SaveSystem: no store; cannot load \"" << key << "\"");
        } else if (!ReadStored(db, key, found, text)) {
            TLOG_ERROR("SaveSystem: could not read \"" << key << "\"");
        } else if (!found) {
            TLOG_DEBUG("SaveSystem: nothing saved under \"" << key << "\"");
        } else if (TryParseJson(text, value, "saved object \"" + key + "\"")) {
            ok = true;
        } else {
            value = nullptr;
            if (db) KeepAside(db, key);
        }
        if (done) {
            MainThread::Post([done = std::move(done), ok, value = std::move(value)]() mutable {
                done(ok, std::move(value));
            });
        }
    });
}

void SaveSystem::Save(const std::string& key, nlohmann::json value, DoneCallback done) {
    Enqueue([key, value = std::move(value), done = std::move(done)](sqlite3* db) mutable {
        bool ok = false;
        std::string text;
        if (tNoStore) {
            TLOG_ERROR("SaveSystem: no store; \"" << key << "\" was not saved");
        } else if (TryDumpJson(value, text, "saved object \"" + key + "\"")) {
            ok = Write(db, key, std::move(text));
            if (!ok) TLOG_ERROR("SaveSystem: could not save \"" << key << "\"" << (W().hasPending ? "; it is written again later" : ""));
        }
        Complete(done, ok);
    });
}

void SaveSystem::Delete(const std::string& key, DoneCallback done) {
    Enqueue([key, done = std::move(done)](sqlite3* db) mutable {
        bool ok = false;
        if (tNoStore) {
            TLOG_ERROR("SaveSystem: no store; cannot delete \"" << key << "\"");
        } else {
            ok = Write(db, key, std::nullopt);
            if (!ok) TLOG_ERROR("SaveSystem: could not delete \"" << key << "\"" << (W().hasPending ? "; it is deleted later" : ""));
        }
        Complete(done, ok);
    });
}

void SaveSystem::Flush() {
    Worker& w = W();
    std::unique_lock lock(w.mutex);
    if (!w.running) return;
    w.idle.wait(lock, [&] { return w.queue.empty() && !w.busy; });
}

void SaveSystem::Start(const std::string& path) {
    Stop();
    Worker& w = W();
    std::lock_guard lock(w.mutex);
    w.running = true;
    w.stopping = false;
    w.snapshot.reset();
    w.pending.clear();
    w.hasPending = false;
    w.thread = std::thread(Loop, path);
}

void SaveSystem::StartDetached(sqlite3* readOnly) {
    Stop();
    std::map<std::string, std::string> objects;
    {
        storage_detail::Statement all(readOnly, "SELECT key, value FROM saves", "SaveSystem snapshot");
        while (all.Step()) objects[all.ColumnText(0)] = all.ColumnText(1);
    }
    Worker& w = W();
    std::lock_guard lock(w.mutex);
    w.running = true;
    w.stopping = false;
    w.snapshot = std::move(objects);
    w.pending.clear();
    w.hasPending = false;
    w.thread = std::thread(Loop, std::string());
}

void SaveSystem::Reconnect(const std::string& path) {
    Enqueue([path](sqlite3*) {
        Worker& w = W();
        if (tNoStore || w.db) return;
        w.db = storage_detail::OpenConnection(path);
        if (!w.db) return;
        w.snapshot.reset();
        FlushPending(w.db);
    });
}

void SaveSystem::RetryPending() {
    if (!W().hasPending) return;
    Enqueue([](sqlite3* db) {
        if (!tNoStore) FlushPending(db);
    });
}

bool SaveSystem::HasPending() { return W().hasPending; }

void SaveSystem::Stop() {
    Worker& w = W();
    {
        std::lock_guard lock(w.mutex);
        if (!w.thread.joinable()) return;
        w.stopping = true;
        w.wake.notify_one();
    }
    w.thread.join();
    std::lock_guard lock(w.mutex);
    w.stopping = false;
    w.snapshot.reset();
    w.pending.clear();
    w.hasPending = false;
}

}  // namespace tessera
