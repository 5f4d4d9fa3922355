#pragma once
// The object save system: JSON objects by string key (the player profile, the saved game of each
// mode), kept in the store (platform/storage/store.h).
//
// Every call is queued to one worker thread with its own connection and runs in call order; its
// completion is posted back with MainThread::Post, so callbacks run on the main thread during a
// later MainThread::RunPending, never inside the call. A Save or Delete is one transaction: a
// killed process leaves the old object or the new one. Callbacks are optional where the type
// says so; an empty one is simply not called.
//
// A stored value that does not parse as JSON loads as not ok with an error log; the load neither
// deletes nor overwrites it (a copy is also kept in the store's saves_aside table, so a later
// Save under the key cannot wipe the only copy).
//
// When no store is open, calls complete as failed (Exists gives false). A Save or Delete the file
// refuses (a full disk, a read-only file) completes as failed but is not lost: later loads see
// it, and Storage::RetryWrites writes it once the file takes it.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

struct sqlite3;

namespace tessera {

class SaveSystem {
public:
    using ExistsCallback = std::function<void(bool exists)>;
    // Whether a key is stored: Unknown when the store could not be asked (no store, an SQLite
    // error), so that a caller never takes a failed look for an empty slot and writes over it.
    enum class Presence { Present, Absent, Unknown };
    using ProbeCallback = std::function<void(Presence presence)>;
    using LoadCallback = std::function<void(bool ok, nlohmann::json value)>;
    using DoneCallback = std::function<void(bool ok)>;

    // Present -> true; Absent and Unknown -> false.
    static void Exists(const std::string& key, ExistsCallback done);
    static void Probe(const std::string& key, ProbeCallback done);
    // ok is false for a missing key, an unreadable value and a store error; value is then null.
    static void Load(const std::string& key, LoadCallback done);
    // `value` is taken as it is at the call; later changes to the caller's copy do not matter.
    static void Save(const std::string& key, nlohmann::json value, DoneCallback done = nullptr);
    // ok is true when the key is gone afterwards, whether or not it existed.
    static void Delete(const std::string& key, DoneCallback done = nullptr);

    // Blocks until every call queued so far has done its work and posted its completion (the
    // completions themselves still wait for MainThread::RunPending).
    static void Flush();

private:
    friend class Storage;
    // Starts the worker on the store file (Storage::Open).
    static void Start(const std::string& path);
    // Starts the worker without a connection, serving loads from what `readOnly` holds now;
    // writes wait for Reconnect (a degraded store).
    static void StartDetached(sqlite3* readOnly);
    // The worker opens its connection and writes what waited.
    static void Reconnect(const std::string& path);
    // Tries the waiting writes again.
    static void RetryPending();
    static bool HasPending();
    // Finishes the queue, then stops the worker and closes its connection (Storage::Close).
    static void Stop();
};

}  // namespace tessera
