#include "platform/storage/save_system.h"

#include <sqlite3.h>

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

#include "platform/json_util.h"
#include "platform/log.h"
#include "platform/main_thread.h"
#include "platform/storage/store.h"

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
};

// Never destroyed: a store left open at exit must not run a thread destructor (std::terminate)
// or log after the log itself is gone. Storage::Close is what finishes the queue.
Worker& W() {
    static Worker* worker = new Worker();
    return *worker;
}

void Loop(const std::string path) {
    sqlite3* db = storage_detail::OpenConnection(path);
    if (!db) TLOG_ERROR("SaveSystem: no connection to the store; saves will fail this session");
    Worker& w = W();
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
            task(db);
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
    storage_detail::CloseConnection(db);
}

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
    task(nullptr);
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
        if (!db) {
            TLOG_ERROR("SaveSystem: no store; cannot tell whether \"" << key << "\" is stored");
        } else {
            storage_detail::Statement find(db, "SELECT 1 FROM saves WHERE key = ?1", "SaveSystem exists");
            if (find.BindText(1, key) && find.Step()) {
                presence = Presence::Present;
            } else if (find.Ok() && !find.Failed()) {
                presence = Presence::Absent;
            } else {
                TLOG_ERROR("SaveSystem: could not look up \"" << key << "\"");
            }
        }
        Complete(done, presence);
    });
}

void SaveSystem::Load(const std::string& key, LoadCallback done) {
    Enqueue([key, done = std::move(done)](sqlite3* db) mutable {
        bool ok = false;
        nlohmann::json value;
        if (!db) {
            TLOG_ERROR("SaveSystem: no store; cannot load \"" << key << "\"");
        } else {
            std::string text;
            bool found = false;
            {
                storage_detail::Statement read(db, "SELECT value FROM saves WHERE key = ?1", "SaveSystem load");
                if (read.BindText(1, key) && read.Step()) {
                    found = true;
                    text = read.ColumnText(0);
                }
            }
            if (!found) {
                TLOG_DEBUG("SaveSystem: nothing saved under \"" << key << "\"");
            } else if (TryParseJson(text, value, "saved object \"" + key + "\"")) {
                ok = true;
            } else {
                value = nullptr;
                KeepAside(db, key);
            }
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
        if (!db) {
            TLOG_ERROR("SaveSystem: no store; \"" << key << "\" was not saved");
        } else {
            std::string text;
            ok = TryDumpJson(value, text, "saved object \"" + key + "\"") &&
                 storage_detail::InTransaction(db, "SaveSystem save", [&] {
                storage_detail::Statement put(
                    db,
                    "INSERT INTO saves(key, value) VALUES(?1, ?2)"
                    " ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                    "SaveSystem save");
                return put.BindText(1, key) && put.BindText(2, text) && put.Run();
            });
            if (!ok) TLOG_ERROR("SaveSystem: could not save \"" << key << "\"");
        }
        Complete(done, ok);
    });
}

void SaveSystem::Delete(const std::string& key, DoneCallback done) {
    Enqueue([key, done = std::move(done)](sqlite3* db) mutable {
        bool ok = false;
        if (!db) {
            TLOG_ERROR("SaveSystem: no store; cannot delete \"" << key << "\"");
        } else {
            ok = storage_detail::InTransaction(db, "SaveSystem delete", [&] {
                storage_detail::Statement del(db, "DELETE FROM saves WHERE key = ?1", "SaveSystem delete");
                return del.BindText(1, key) && del.Run();
            });
            if (!ok) TLOG_ERROR("SaveSystem: could not delete \"" << key << "\"");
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
    w.thread = std::thread(Loop, path);
}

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
}

}  // namespace tessera
