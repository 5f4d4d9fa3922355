#pragma once
// The store: one SQLite file, "tessera.db", in the player's data folder, shared by Prefs (stored
// settings) and SaveSystem (JSON objects). Every write is its own transaction in WAL mode, so a
// process killed at any instant leaves each value either old or new, never half-written.
//
//   Storage::Open(dataDir);   // at start, on the main thread; "" picks the default folder
//   ... Prefs::SetInt(...), SaveSystem::Save(...) ...
//   Storage::Close();         // at exit: finishes queued saves, then closes the file
//
// Open never leaves the game without a store it can start from: a file that is not a database,
// is corrupt or cannot be read is logged, renamed aside (with its -wal/-shm files) as
// "tessera.db.corrupt-<UTC stamp>" and never deleted, and a fresh empty store takes its place.
// A file that is fine but cannot be used now (locked by another process, a full disk, a
// read-only file) is left exactly as it is. In that case, or when no file can be created at all
// (no writable folder), Open returns false and the game runs on defaults: Prefs keeps values
// for the session only and SaveSystem calls complete as failed.
//
// Open and Close belong to the main thread, as do the Prefs calls (a worker may read a setting
// safely); SaveSystem does its work on its own thread.
#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace tessera {

class Storage {
public:
    // Opens the store in `dataDir` (see ResolveDataDir), creating the folder and the file when
    // missing, checks the file's integrity and loads the stored settings. Closes a store already
    // open first. Returns false only when no file could be used at all (see above).
    static bool Open(const std::string& dataDir = "");
    // Completes every queued SaveSystem call, then closes. Stored settings read as defaults
    // until the next Open. Safe to call when nothing is open.
    static void Close();
    static bool IsOpen();

    // The folder and file in use ("" when closed).
    static std::string DataDir();
    static std::string DatabasePath();

    // `explicitDir` when not empty, else $XDG_DATA_HOME/tessera, else $HOME/.local/share/tessera.
    static std::string ResolveDataDir(const std::string& explicitDir);

    static constexpr const char* kFileName = "tessera.db";
};

// Shared by prefs.cpp and save_system.cpp; game code never touches SQLite.
namespace storage_detail {

// Opens one more connection to an already checked store file, set up for this store
// (busy timeout, synchronous level). nullptr (logged) on failure.
sqlite3* OpenConnection(const std::string& path);
void CloseConnection(sqlite3* db);

// Runs SQL without parameters (schema, BEGIN/COMMIT). Logs failures with `context`.
bool Exec(sqlite3* db, const char* sql, const char* context);

// A prepared statement that finalizes itself. Failures are logged with the context given.
class Statement {
public:
    Statement(sqlite3* db, const char* sql, const char* context);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Ok() const { return stmt_ != nullptr; }
    // Parameters count from 1.
    bool BindText(int index, std::string_view text);
    bool BindInt(int index, int64_t value);
    bool BindDouble(int index, double value);
    // True while a row is available; false when done or on error (see Failed).
    bool Step();
    // Runs to completion; false (logged) on error.
    bool Run();
    bool Failed() const { return failed_; }

    int ColumnType(int column) const;  // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, ...
    int64_t ColumnInt(int column) const;
    double ColumnDouble(int column) const;
    std::string ColumnText(int column) const;

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    const char* context_;
    bool failed_ = false;
};

// The current UTC time in a strftime format ("%Y%m%dT%H%M%SZ" suits file names).
std::string UtcStamp(const char* format);

// Runs `body` between BEGIN IMMEDIATE and COMMIT; rolls back and logs if either fails.
// `body` returns false to roll back.
template <typename Body>
bool InTransaction(sqlite3* db, const char* context, Body&& body) {
    if (!Exec(db, "BEGIN IMMEDIATE", context)) return false;
    if (!body()) {
        Exec(db, "ROLLBACK", context);
        return false;
    }
    if (!Exec(db, "COMMIT", context)) {
        Exec(db, "ROLLBACK", context);
        return false;
    }
    return true;
}

}  // namespace storage_detail
}  // namespace tessera
