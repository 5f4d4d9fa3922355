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
};

PrefsState& State() {
    static PrefsState state;
    return state;
}

// Caller holds the mutex. Writes one key's cached value (or its absence) in its own transaction.
bool WriteKey(PrefsState& s, const std::string& key, const Value* value) {
    return storage_detail::InTransaction(s.db, "Prefs write", [&] {
        if (!value) {
            storage_detail::Statement del(s.db, "DELETE FROM prefs WHERE key = ?1", "Prefs delete");
            return del.BindText(1, key) && del.Run();
        }
        storage_detail::Statement put(
            s.db, "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
            "Prefs set");
        if (!put.BindText(1, key)) return false;
        bool bound = std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, int>) return put.BindInt(2, v);
                else if constexpr (std::is_same_v<T, float>) return put.BindDouble(2, static_cast<double>(v));
                else return put.BindText(2, v);
            },
            *value);
        return bound && put.Run();
    });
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

void Set(const std::string& key, Value value) {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    auto& slot = s.cache[key];
    slot = std::move(value);
    WriteThrough(s, key, &slot);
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
    s.cache.erase(key);
    // Written even when the cache had no such key: the file may hold a value the cache skipped.
    WriteThrough(s, key, nullptr);
}

void Prefs::DeleteAll() {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    s.cache.clear();
    s.dirty.clear();
    if (!storage_detail::KeepsFailedWrites()) return;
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
    storage_detail::Statement all(db, "SELECT key, value FROM prefs", "Prefs load");
    while (all.Step()) {
        std::string key = all.ColumnText(0);
        switch (all.ColumnType(1)) {
            case SQLITE_INTEGER: {
                int64_t v = all.ColumnInt(1);
                if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
                    TLOG_ERROR("Prefs: \"" << key << "\" holds " << v << ", outside the int range; ignored");
                    continue;
                }
                s.cache[key] = static_cast<int>(v);
                break;
            }
            case SQLITE_FLOAT: s.cache[key] = static_cast<float>(all.ColumnDouble(1)); break;
            case SQLITE_TEXT: s.cache[key] = all.ColumnText(1); break;
            default: TLOG_ERROR("Prefs: \"" << key << "\" holds no int, float or string; ignored"); break;
        }
    }
    if (all.Failed()) TLOG_ERROR("Prefs: could not read every stored setting");
    TLOG_DEBUG("Prefs: loaded " << s.cache.size() << " settings");
}
}  // namespace

void Prefs::Attach(sqlite3* db) {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    LoadCache(s, db);
    s.db = db;
}

void Prefs::AttachSnapshot(sqlite3* readOnly) {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    LoadCache(s, readOnly);
    s.db = nullptr;
}

void Prefs::Reattach(sqlite3* db) {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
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
    s.db = nullptr;
    s.warnedNoStore = false;
}

}  // namespace tessera
