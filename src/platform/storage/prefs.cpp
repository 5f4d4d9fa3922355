#include "platform/storage/prefs.h"

#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <atomic>
#include <mutex>
#include <set>
#include <unordered_map>
#include <variant>

#include "platform/log.h"
#include "platform/storage/store.h"

namespace tessera {
namespace {

using Value = std::variant<int, float, std::string>;

struct PrefsState {
    std::mutex mutex;
    std::unordered_map<std::string, Value> cache;
    sqlite3* db = nullptr;
    bool warnedNoStore = false;
    // Keys whose cached value (or absence) has not reached the file yet; `clearAll` first.
    std::set<std::string> dirty;
    bool clearAll = false;
    std::atomic<bool> hasDirty{false};
    // Keys the file holds that the cache left out at load (a value of no type it reads): a
    // delete of such a key must still reach the file.
    std::set<std::string> skippedAtLoad;
    // Keys whose last write failed, whether or not it waits for a retry.
    std::set<std::string> notOnFile;
    // The write's statements, prepared once for `db` (a settings write happens on the main
    // thread, where parsing the same SQL again each time showed in the frame).
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* del = nullptr;
};

PrefsState& State() {
    static PrefsState state;
    return state;
}

// Caller holds the mutex. Before the connection changes or closes.
void ForgetStatements(PrefsState& s) {
    for (sqlite3_stmt** st : {&s.begin, &s.commit, &s.rollback, &s.put, &s.del}) {
        if (*st) sqlite3_finalize(*st);
        *st = nullptr;
    }
}

// Caller holds the mutex. Prepares a statement of the write once; false (logged) on failure.
bool Ready(PrefsState& s, sqlite3_stmt*& st, const char* sql, const char* context) {
    if (st) return true;
    if (sqlite3_prepare_v3(s.db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) == SQLITE_OK) return true;
    TLOG_ERROR("Storage: " << context << ": " << sqlite3_errmsg(s.db));
    st = nullptr;
    return false;
}

// Caller holds the mutex. Runs a statement of the write (binding done) and readies it for the
// next one; false (logged with `context`) on failure.
bool RunPrepared(PrefsState& s, sqlite3_stmt*& st, const char* sql, const char* context) {
    if (!Ready(s, st, sql, context)) return false;
    const int rc = sqlite3_step(st);
    const bool ok = rc == SQLITE_DONE || rc == SQLITE_ROW;
    if (!ok) TLOG_ERROR("Storage: " << context << ": " << sql << " failed: " << sqlite3_errmsg(s.db));
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return ok;
}

// Caller holds the mutex. Writes one key's cached value (or its absence) in its own transaction.
bool WriteKey(PrefsState& s, const std::string& key, const Value* value) {
    constexpr const char* kPut =
        "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";
    constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";
    const char* sql = value ? kPut : kDelete;
    const char* context = value ? "Prefs set" : "Prefs delete";
    auto body = [&] {
        sqlite3_stmt*& st = value ? s.put : s.del;
        if (!Ready(s, st, sql, context)) return false;
        bool bound = sqlite3_bind_text64(st, 1, key.data(), key.size(), SQLITE_TRANSIENT, SQLITE_UTF8) == SQLITE_OK;
        if (bound && value) {
            bound = std::visit(
                [&](const auto& v) {
                    using T = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<T, int>) return sqlite3_bind_int64(st, 2, v) == SQLITE_OK;
                    else if constexpr (std::is_same_v<T, float>) return sqlite3_bind_double(st, 2, static_cast<double>(v)) == SQLITE_OK;
                    else return sqlite3_bind_text64(st, 2, v.data(), v.size(), SQLITE_TRANSIENT, SQLITE_UTF8) == SQLITE_OK;
                },
                *value);
        }
        if (!bound) {
            TLOG_ERROR("Storage: " << context << ": bind: " << sqlite3_errmsg(s.db));
            sqlite3_clear_bindings(st);
            return false;
        }
        return RunPrepared(s, st, sql, context);
    };
    if (!RunPrepared(s, s.begin, "BEGIN IMMEDIATE", "Prefs write")) {
        s.notOnFile.insert(key);
        return false;
    }
    if (body() && RunPrepared(s, s.commit, "COMMIT", "Prefs write")) {
        if (!value) s.skippedAtLoad.erase(key);
        s.notOnFile.erase(key);
        return true;
    }
    RunPrepared(s, s.rollback, "ROLLBACK", "Prefs write");
    s.notOnFile.insert(key);
    return false;
}

void MarkDirty(PrefsState& s, const std::string& key) {
    s.dirty.insert(key);
    s.hasDirty = true;
}

// Caller holds the mutex. Writes everything that waited; what the file still refuses waits on.
void FlushDirty(PrefsState& s) {
    if (!s.db) return;
    if (s.clearAll) {
        if (!storage_detail::InTransaction(s.db, "Prefs delete all", [&] {
                return storage_detail::Exec(s.db, "DELETE FROM prefs", "Prefs delete all");
            })) {
            storage_detail::ReportWriteFailure(s.db);
            return;
        }
        s.clearAll = false;
    }
    for (auto it = s.dirty.begin(); it != s.dirty.end();) {
        auto cached = s.cache.find(*it);
        if (!WriteKey(s, *it, cached == s.cache.end() ? nullptr : &cached->second)) {
            storage_detail::ReportWriteFailure(s.db);
            break;
        }
        it = s.dirty.erase(it);
    }
    s.hasDirty = s.clearAll || !s.dirty.empty();
}

// Caller holds the mutex. The cache has already changed: the game goes on with the new value
// even if the file refuses it (logged), and the write waits for a retry when the store keeps
// failed writes.
bool WriteThrough(PrefsState& s, const std::string& key, const Value* value) {
    if (!s.db) {
        if (storage_detail::KeepsFailedWrites()) {
            MarkDirty(s, key);
            return false;
        }
        if (!s.warnedNoStore) {
            TLOG_ERROR("Prefs: no store open; settings are kept for this session only");
            s.warnedNoStore = true;
        }
        return false;
    }
    // Later writes of other keys must not overtake ones that wait.
    if (!s.dirty.empty() || s.clearAll) {
        MarkDirty(s, key);
        FlushDirty(s);
        return !s.hasDirty;
    }
    if (WriteKey(s, key, value)) return true;
    TLOG_ERROR("Prefs: could not store \"" << key << "\"; it keeps its new value and is written again later");
    storage_detail::ReportWriteFailure(s.db);
    if (storage_detail::KeepsFailedWrites()) MarkDirty(s, key);
    return false;
}

// Caller holds the mutex. The file already holds what the cache says for `key`: it is attached,
// and nothing for that key waits to be written.
bool FileAgrees(const PrefsState& s, const std::string& key) {
    return s.db && !s.clearAll && s.dirty.count(key) == 0 && s.notOnFile.count(key) == 0;
}

void Set(const std::string& key, Value value) {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    auto [slot, added] = s.cache.try_emplace(key, value);
    // The same value again (a flag set at every game start, say) is on file already.
    if (!added && slot->second == value && FileAgrees(s, key)) return;
    slot->second = std::move(value);
    WriteThrough(s, key, &slot->second);
}

template <typename T>
T Get(const std::string& key, const T& defaultValue) {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    auto it = s.cache.find(key);
    if (it == s.cache.end()) return defaultValue;
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    return defaultValue;
}

}  // namespace

int Prefs::GetInt(const std::string& key, int defaultValue) { return Get<int>(key, defaultValue); }
void Prefs::SetInt(const std::string& key, int value) { Set(key, value); }

float Prefs::GetFloat(const std::string& key, float defaultValue) { return Get<float>(key, defaultValue); }

void Prefs::SetFloat(const std::string& key, float value) {
    // SQLite turns NaN into NULL, which would come back as a missing key.
    if (std::isnan(value)) {
        TLOG_ERROR("Prefs: refusing to store NaN under \"" << key << "\"");
        return;
    }
    Set(key, value);
}

std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) {
    return Get<std::string>(key, defaultValue);
}
void Prefs::SetString(const std::string& key, const std::string& value) { Set(key, value); }

bool Prefs::HasKey(const std::string& key) {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    return s.cache.count(key) != 0;
}

void Prefs::DeleteKey(const std::string& key) {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    // A key that neither the cache nor the file holds has nothing to delete; one the cache left
    // out at load is deleted from the file all the same.
    if (s.cache.erase(key) == 0 && s.skippedAtLoad.count(key) == 0 && FileAgrees(s, key)) return;
    WriteThrough(s, key, nullptr);
}

void Prefs::DeleteAll() {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    s.cache.clear();
    s.dirty.clear();
    if (!storage_detail::KeepsFailedWrites()) return;
    s.skippedAtLoad.clear();  // the file's whole table goes
    s.clearAll = true;
    s.hasDirty = true;
    FlushDirty(s);
}

namespace {
// Caller holds the mutex.
void LoadCache(PrefsState& s, sqlite3* db) {
    s.cache.clear();
    s.dirty.clear();
    s.clearAll = false;
    s.hasDirty = false;
    s.warnedNoStore = false;
    s.skippedAtLoad.clear();
    s.notOnFile.clear();
    storage_detail::Statement all(db, "SELECT key, value FROM prefs", "Prefs load");
    while (all.Step()) {
        std::string key = all.ColumnText(0);
        switch (all.ColumnType(1)) {
            case SQLITE_INTEGER: {
                int64_t v = all.ColumnInt(1);
                if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
                    TLOG_ERROR("Prefs: \"" << key << "\" holds " << v << ", outside the int range; ignored");
                    s.skippedAtLoad.insert(key);
                    continue;
                }
                s.cache[key] = static_cast<int>(v);
                break;
            }
            case SQLITE_FLOAT: s.cache[key] = static_cast<float>(all.ColumnDouble(1)); break;
            case SQLITE_TEXT: s.cache[key] = all.ColumnText(1); break;
            default:
                TLOG_ERROR("Prefs: \"" << key << "\" holds no int, float or string; ignored");
                s.skippedAtLoad.insert(key);
                break;
        }
    }
    if (all.Failed()) TLOG_ERROR("Prefs: could not read every stored setting");
    TLOG_DEBUG("Prefs: loaded " << s.cache.size() << " settings");
}
}  // namespace

void Prefs::Attach(sqlite3* db) {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    ForgetStatements(s);
    LoadCache(s, db);
    s.db = db;
}

void Prefs::AttachSnapshot(sqlite3* readOnly) {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    ForgetStatements(s);
    LoadCache(s, readOnly);
    s.db = nullptr;
}

void Prefs::Reattach(sqlite3* db) {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    ForgetStatements(s);
    s.db = db;
    FlushDirty(s);
}

void Prefs::RetryDirty() {
    PrefsState& s = State();
    if (!s.hasDirty) return;
    std::lock_guard lock(s.mutex);
    FlushDirty(s);
}

bool Prefs::HasDirty() { return State().hasDirty; }

void Prefs::Detach() {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    s.cache.clear();
    s.dirty.clear();
    s.clearAll = false;
    s.hasDirty = false;
    s.skippedAtLoad.clear();
    s.notOnFile.clear();
    ForgetStatements(s);
    s.db = nullptr;
    s.warnedNoStore = false;
}

}  // namespace tessera
