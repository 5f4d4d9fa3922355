#pragma once
// The store: one SQLite file, "tessera.db", in the player's data folder, shared by Prefs (stored
// settings) and SaveSystem (JSON objects). Every write is its own transaction in WAL mode, so a
// process killed at any instant leaves each value either old or new, never half-written.
//
//   Storage::Open(dataDir);   // at start, on the main thread; "" picks the default folder
//   ... Prefs::SetInt(...), SaveSystem::Save(...) ...
//   Storage::Close();         // at exit: finishes queued saves, then closes the file
//
// Open never leaves the game without a store it can start from, and never takes a healthy file
// for a damaged one. Only a file that SQLite reports as damaged (not a database, corrupt, or
// tables of something else) is logged, renamed aside (with its -wal/-shm files) as
// "tessera.db.corrupt-<UTC stamp>" and never deleted, and a fresh empty store takes its place.
// A file that is fine but cannot be written now (a full disk, a read-only file or folder, an I/O
// error) is left exactly as it is: the game reads what it can from it and plays on that, writes
// are kept in memory and retried (RetryWrites), and they reach the file once it takes them
// again. Only when nothing could be read at all does the session run on defaults, keeping its
// values for the session alone (writing then could wipe what the file holds).
//
// The data folder belongs to one running game at a time: Open takes an OS lock on
// "tessera.lock" in it, which dies with the process, so a killed game never leaves it stale.
// A second game on the same folder gets OpenStatus::InUse.
//
// Open and Close belong to the main thread, as do the Prefs calls (a worker may read a setting
// safely); SaveSystem does its work on its own thread.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/event.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tessera {

enum class OpenStatus {
    Healthy,   // reads and writes go to the file
    Degraded,  // what the file held was read; writes wait in memory and are retried
    NoStore,   // nothing could be read: defaults, kept for this session only
    InUse,     // another running game holds the data folder; nothing was opened
};

class Storage {
public:
    // Opens the store in `dataDir` (see ResolveDataDir), creating the folder and the file when
    // missing, checks the file's integrity and loads the stored settings. Closes a store already
    // open first. True when the game has a store to read (Healthy or Degraded); Status() says
    // which, or why not.
    static bool Open(const std::string& dataDir = "");
    // Reads the store without taking the folder or writing anything, ever: no lock, no WAL
    // switch, no new tables, nothing set aside. Writes made afterwards stay in memory. For
    // reports on a store that may be in use or damaged.
    static bool OpenReadOnly(const std::string& dataDir = "");
    // Completes every queued SaveSystem call, then closes and lets go of the folder. Stored
    // settings read as defaults until the next Open. Safe to call when nothing is open.
    static void Close();
    static bool IsOpen();
    static OpenStatus Status();

    // Main thread, once a frame is plenty: when writes are waiting (a full disk, a read-only
    // file), tries them again every few seconds of real time; `now` skips the wait.
    static void RetryWrites(bool now = false);
    // Why writes are not reaching the file right now ("" when they are): one of these, or
    // "storage error: " and the library's words.
    static constexpr const char* kDiskFull = "the disk is full";
    static constexpr const char* kReadOnly = "the save file is read-only";
    static constexpr const char* kCannotOpen = "the save file cannot be opened";
    static constexpr const char* kCannotWrite = "the disk cannot be written";
    static constexpr const char* kInUse = "the save file is in use";
    static std::string WriteProblem();
    // Raised on the main thread when writes start failing (with why, in words a player
    // understands) and when they reach the file again.
    inline static Event<const std::string&> OnWritesFailing;
    inline static Event<> OnWritesRecovered;

    // The folder and file in use ("" when closed).
    static std::string DataDir();
    static std::string DatabasePath();

    // `explicitDir` when not empty, else $XDG_DATA_HOME/tessera, else $HOME/.local/share/tessera.
    static std::string ResolveDataDir(const std::string& explicitDir);

    static constexpr const char* kFileName = "tessera.db";
    static constexpr const char* kLockFileName = "tessera.lock";
    static constexpr double kRetrySeconds = 3.0;

private:
    // Prefs and SaveSystem serve what a read-only connection holds; the connection is closed.
    static void AttachSnapshot(sqlite3* snapshot);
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

// Writes that did not reach the file report here (any thread): the first failure after a good
// spell raises Storage::OnWritesFailing on the main thread. `db` gives the reason (nullptr: the
// store is degraded and the reason is the one found at open).
void ReportWriteFailure(sqlite3* db);
// A write (or a retry) reached the file.
void ReportWriteSuccess();
// Whether a failed write should wait for a retry (a degraded or healthy store) or is lost with
// the session (no store, a read-only session).
bool KeepsFailedWrites();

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
