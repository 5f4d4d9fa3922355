#pragma once
// Stored settings: small int, float and string values by string key, kept in the store
// (platform/storage/store.h).
//
// Reads come from a cache loaded when the store opens. Each Set/Delete writes through to the file
// in its own transaction before it returns, so once a call has returned its value survives the
// process being killed. Each key holds one type at a time: setting a key with another type
// replaces its value, and reading it as a type it does not hold gives the default.
//
// Before Storage::Open (or when no store could be opened) the calls work on the cache alone and
// nothing is kept past the session. A write the file refuses (a full disk, a read-only file)
// keeps its new value in the cache and waits: Storage::RetryWrites writes it once it can. Meant for the main thread; calls are serialised, so a
// worker reading a value is safe.
#include <string>

struct sqlite3;

namespace tessera {

class Prefs {
public:
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);

    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    // NaN cannot be stored; it is refused with an error log and the old value stays.
    static void SetFloat(const std::string& key, float value);

    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetString(const std::string& key, const std::string& value);

    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();

private:
    friend class Storage;
    // Loads the cache from `db` and writes through it from now on (Storage::Open).
    static void Attach(sqlite3* db);
    // Loads the cache from a read-only connection; writes wait for Reattach (degraded store).
    static void AttachSnapshot(sqlite3* readOnly);
    // Writes through `db` from now on, starting with everything that waited.
    static void Reattach(sqlite3* db);
    // Tries the waiting writes again.
    static void RetryDirty();
    static bool HasDirty();
    // Stops writing and empties the cache (Storage::Close).
    static void Detach();
};

}  // namespace tessera
