#include "platform/storage/store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/log.h"
#include "platform/main_thread.h"
#include "platform/storage/prefs.h"
#include "platform/storage/save_system.h"

namespace tessera {
namespace fs = std::filesystem;

namespace {

// Long enough to ride out another connection's checkpoint, short enough not to hang the game.
constexpr int kBusyTimeoutMs = 5000;

// Tables are created here, before any other connection opens, so Prefs, SaveSystem and Outbox
// can assume them. saves_aside keeps copies of stored objects that failed to parse, so a later save
// under the same key cannot wipe the only copy of something the player owned.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value);"
    "CREATE TABLE IF NOT EXISTS saves(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS saves_aside(id INTEGER PRIMARY KEY, key TEXT NOT NULL,"
    " stamp TEXT NOT NULL, value TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS outbox(seq INTEGER PRIMARY KEY, queue TEXT NOT NULL, payload TEXT NOT NULL,"
    " refused TEXT);";

// A file made by something else can hold tables of these names with other columns.
constexpr std::pair<const char*, const char*> kSchemaProbes[] = {
    {"prefs", "SELECT key, value FROM prefs LIMIT 0"},
    {"saves", "SELECT key, value FROM saves LIMIT 0"},
    {"saves_aside", "SELECT id, key, stamp, value FROM saves_aside LIMIT 0"},
};

struct StoreState {
    bool open = false;
    OpenStatus status = OpenStatus::NoStore;
    bool readOnlySession = false;
    std::string dir;
    std::string path;
    sqlite3* db = nullptr;
    int lockFd = -1;
    std::string degradedReason;  // why the file could not be written at open
    std::chrono::steady_clock::time_point nextRetry{};
};

// Written from any thread that saw a write fail; read on the main thread.
struct WriteHealth {
    std::mutex mutex;
    bool failing = false;
    std::string reason;
};

WriteHealth& Health() {
    static WriteHealth* health = new WriteHealth();  // outlives every worker
    return *health;
}

// In words for the player: why the game cannot keep their progress right now.
std::string DescribeFailure(int code) {
    const int primary = code & 0xff;
    if (primary == SQLITE_FULL || code == SQLITE_IOERR_SHMSIZE || code == SQLITE_IOERR_SHMMAP) return Storage::kDiskFull;
    if (primary == SQLITE_READONLY || primary == SQLITE_PERM || primary == SQLITE_AUTH) return Storage::kReadOnly;
    if (primary == SQLITE_CANTOPEN) return Storage::kCannotOpen;
    if (primary == SQLITE_IOERR) return Storage::kCannotWrite;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) return Storage::kInUse;
    return std::string("storage error: ") + sqlite3_errstr(code);
}

StoreState& State() {
    static StoreState state;
    return state;
}

bool PathExists(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

// Renames the store file and its -wal/-shm companions to "<file>.corrupt-<stamp>[-n]" with the
// same suffixes (so SQLite can still open the copy with its log). Never deletes anything.
bool SetAside(const std::string& path, const std::string& reason) {
    const std::string stamp = storage_detail::UtcStamp("%Y%m%dT%H%M%SZ");
    std::string target = path + ".corrupt-" + stamp;
    for (int n = 2; PathExists(target) || PathExists(target + "-wal") || PathExists(target + "-shm");
         ++n) {
        target = path + ".corrupt-" + stamp + "-" + std::to_string(n);
    }
    bool movedMain = true;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const std::string from = path + suffix;
        if (!PathExists(from)) continue;
        std::error_code ec;
        fs::rename(from, target + suffix, ec);
        if (ec) {
            TLOG_ERROR("Storage: could not move " << from << " aside: " << ec.message());
            if (*suffix == '\0') movedMain = false;
        }
    }
    if (movedMain) {
        TLOG_ERROR("Storage: " << path << " is unusable (" << reason << "); kept as " << target
                               << ", starting with a fresh store");
    }
    return movedMain;
}

// Unusable: the file itself is bad and goes aside. Unavailable: the file is left alone (in use
// by another process, a full disk, ...) and this session runs on defaults.
enum class OpenOutcome { Ok, Unusable, Unavailable };

// Opens the store file and checks it: readable, a database, intact, writable, and with this
// store's tables. On anything but Ok, `problem` says why and no connection is returned.
sqlite3* OpenChecked(const std::string& path, OpenOutcome& outcome, std::string& problem, int& lastCode) {
    outcome = OpenOutcome::Unusable;
    lastCode = SQLITE_OK;
    sqlite3* db = nullptr;
    // Something that is not a file where the store belongs can never become one.
    std::error_code typeEc;
    if (PathExists(path) && !fs::is_regular_file(path, typeEc)) {
        problem = "not a file";
        lastCode = SQLITE_NOTADB;
        return nullptr;
    }
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
    // Only damage that SQLite itself reports sends a file aside. Everything else (a full disk, an
    // I/O error, a read-only file, a busy one) says nothing about the file, which stays as it is.
    auto fail = [&](const std::string& why, int code) -> sqlite3* {
        problem = why;
        lastCode = code;
        const int primary = code & 0xff;
        outcome = (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) ? OpenOutcome::Unusable
                                                                           : OpenOutcome::Unavailable;
        if (db) sqlite3_close_v2(db);
        db = nullptr;
        return nullptr;
    };
    if (rc != SQLITE_OK) {
        return fail(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc), rc);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Until the file has passed, closing must not checkpoint: that would write a damaged log
    // into a damaged file and delete the log, when both are to be kept aside as they are.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (sqlite3_db_readonly(db, "main") == 1) {
        // Readable and maybe intact: leave it for the player to fix rather than start over.
        return fail("the file is read-only", SQLITE_READONLY);
    }

    {
        sqlite3_stmt* stmt = nullptr;
        rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr);
        if (rc != SQLITE_OK) return fail(sqlite3_errmsg(db), rc);
        // "ok", or a list of problems; the first few say enough for the log.
        std::string verdict;
        int rows = 0;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW && rows < 4) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            if (rows++ > 0) verdict += "; ";
            verdict += text ? reinterpret_cast<const char*>(text) : "";
        }
        if (rc == SQLITE_ROW || rc == SQLITE_DONE) rc = SQLITE_OK;
        std::string err = rc == SQLITE_OK ? "" : sqlite3_errmsg(db);
        sqlite3_finalize(stmt);
        if (!err.empty()) return fail(err, rc);
        if (verdict != "ok") return fail("integrity check: " + verdict, SQLITE_CORRUPT);
    }

    // Tables of these names with other columns mean the file belongs to something else; it is
    // left untouched (no WAL switch, no new tables) so that it can be kept aside as it was.
    for (const auto& [table, probe] : kSchemaProbes) {
        sqlite3_stmt* stmt = nullptr;
        rc = sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?1", -1, &stmt,
                                nullptr);
        bool exists = false;
        if (rc == SQLITE_OK) {
            sqlite3_bind_text(stmt, 1, table, -1, SQLITE_STATIC);
            rc = sqlite3_step(stmt);
            exists = rc == SQLITE_ROW;
            if (rc == SQLITE_ROW || rc == SQLITE_DONE) rc = SQLITE_OK;
        }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_OK) return fail(sqlite3_errmsg(db), rc);
        if (!exists) continue;
        rc = sqlite3_prepare_v2(db, probe, -1, &stmt, nullptr);
        sqlite3_finalize(stmt);
        // Tables of these names with other columns: a database of something else.
        if (rc != SQLITE_OK) return fail(std::string("unexpected tables: ") + sqlite3_errmsg(db), SQLITE_NOTADB);
    }

    {
        sqlite3_stmt* stmt = nullptr;
        rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &stmt, nullptr);
        if (rc != SQLITE_OK) return fail(sqlite3_errmsg(db), rc);
        std::string mode;
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            mode = text ? reinterpret_cast<const char*>(text) : "";
        }
        std::string err = rc == SQLITE_ROW ? "" : sqlite3_errmsg(db);
        sqlite3_finalize(stmt);
        if (!err.empty()) return fail(err, rc);
        if (mode != "wal") return fail("could not switch to WAL (journal mode " + mode + ")", SQLITE_ERROR);
    }

    char* err = nullptr;
    // NORMAL in WAL mode: a commit is in the log before the call returns, so a killed process
    // loses nothing; only a power cut can roll back the very last commits (never corrupt).
    // The main thread's settings writes never checkpoint the log themselves: a checkpoint syncs
    // the file, a millisecond or more inside a frame. The save worker's connection checkpoints.
    rc = sqlite3_exec(db, "PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0", nullptr, nullptr, &err);
    if (rc == SQLITE_OK) {
        rc = sqlite3_exec(db, (std::string("BEGIN IMMEDIATE;") + kSchema + "COMMIT;").c_str(),
                          nullptr, nullptr, &err);
    }
    if (rc != SQLITE_OK) {
        std::string why = err ? err : sqlite3_errstr(rc);
        sqlite3_free(err);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return fail("schema: " + why, rc);
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    outcome = OpenOutcome::Ok;
    return db;
}

}  // namespace

std::string Storage::ResolveDataDir(const std::string& explicitDir) {
    if (!explicitDir.empty()) return explicitDir;
    // The XDG rules say a relative value is to be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return (fs::path(xdg) / "tessera").string();
    const char* home = std::getenv("HOME");
    std::string homeDir = home ? home : "";
    if (homeDir.empty()) {
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) homeDir = pw->pw_dir;
    }
    if (homeDir.empty()) return "tessera-data";
    return (fs::path(homeDir) / ".local" / "share" / "tessera").string();
}

namespace {

// "file:" URI of a path, for the immutable read (only the characters a URI gives meaning to are
// escaped).
std::string FileUri(const std::string& path) {
    std::string uri = "file:";
    for (char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
            uri += buf;
        } else {
            uri += c;
        }
    }
    return uri + "?immutable=1";
}

bool ReadsBack(sqlite3* db) {
    return sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) == SQLITE_OK;
}

// A read-only connection to a store that cannot be written, or nullptr when nothing can be read.
// A plain read-only open needs the WAL index file; a full disk cannot give it one, so the next
// tries keep the index in memory (exclusive locking) and, last, read the file as it lies.
// `code` is the reason of the last failure.
sqlite3* OpenSnapshot(const std::string& path, int& code) {
    code = SQLITE_CANTOPEN;
    if (!PathExists(path)) return nullptr;
    enum class Way { Shared, Exclusive, Immutable };
    // With an index file there, a game may be running: read alongside it. Without one, read
    // without making one (a read-only connection would leave it behind, with the file's
    // read-only permissions, in the way of the next game).
    const bool indexThere = PathExists(path + "-shm");
    const std::vector<Way> ways = indexThere ? std::vector<Way>{Way::Shared, Way::Exclusive, Way::Immutable}
                                             : std::vector<Way>{Way::Exclusive, Way::Immutable};
    for (Way way : ways) {
        sqlite3* db = nullptr;
        const std::string name = way == Way::Immutable ? FileUri(path) : path;
        int rc = sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_extended_result_codes(db, 1);
            sqlite3_busy_timeout(db, kBusyTimeoutMs);
            if (way == Way::Exclusive) sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
            if (ReadsBack(db)) return db;
            rc = sqlite3_extended_errcode(db);
        }
        code = rc;
        if (db) sqlite3_close_v2(db);
    }
    return nullptr;
}

void ReleaseLock(StoreState& s) {
    if (s.lockFd >= 0) ::close(s.lockFd);
    s.lockFd = -1;
}

// The folder's lock: true when this process holds it (or the folder cannot hold a lock file at
// all: nothing else can write there either). False: another game has it.
bool TakeLock(StoreState& s, const std::string& dir) {
    const std::string lockPath = (fs::path(dir) / Storage::kLockFileName).string();
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        TLOG_INFO("Storage: no lock file in " << dir << " (" << std::strerror(errno) << ")");
        return true;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) return false;
        TLOG_INFO("Storage: cannot lock " << lockPath << " (" << std::strerror(err) << ")");
        return true;
    }
    s.lockFd = fd;
    return true;
}

// Loads what a read-only connection holds and runs the session on it.
void StartDegraded(StoreState& s, sqlite3* snapshot, const std::string& reason, bool readOnlySession) {
    s.open = true;
    s.status = OpenStatus::Degraded;
    s.readOnlySession = readOnlySession;
    s.degradedReason = reason;
    s.nextRetry = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                          std::chrono::duration<double>(Storage::kRetrySeconds));
}

}  // namespace

bool Storage::Open(const std::string& dataDir) {
    Close();
    StoreState& s = State();
    const std::string dir = ResolveDataDir(dataDir);
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir, ec)) {
        TLOG_ERROR("Storage: cannot use data folder " << dir << " (" << (ec ? ec.message() : "not a folder")
                                                     << "); settings and saves will not be kept");
        s.status = OpenStatus::NoStore;
        return false;
    }
    if (!TakeLock(s, dir)) {
        TLOG_ERROR("Storage: another copy of the game is running with the data folder " << dir);
        s.status = OpenStatus::InUse;
        return false;
    }
    const std::string path = (fs::path(dir) / kFileName).string();
    s.dir = dir;
    s.path = path;

    // A log left without its database cannot be replayed against a new file, and SQLite would
    // delete it; keep it aside instead.
    std::error_code sizeEc;
    const bool noDatabase =
        !PathExists(path) || (fs::is_regular_file(path, sizeEc) && fs::file_size(path, sizeEc) == 0);
    const bool walHasData = fs::is_regular_file(path + "-wal", sizeEc) && fs::file_size(path + "-wal", sizeEc) > 0;
    if (noDatabase && walHasData) {
        SetAside(path, "log files without their database");
    }

    OpenOutcome outcome;
    std::string problem;
    int code = SQLITE_OK;
    sqlite3* db = OpenChecked(path, outcome, problem, code);
    if (!db && outcome == OpenOutcome::Unusable && SetAside(path, problem)) {
        db = OpenChecked(path, outcome, problem, code);
    }
    if (db) {
        s.open = true;
        s.status = OpenStatus::Healthy;
        s.db = db;
        Prefs::Attach(db);
        SaveSystem::Start(path);
        TLOG_INFO("Storage: opened " << path);
        return true;
    }

    // Healthy but not writable now: play on what it holds, keep the writes for later.
    int readCode = SQLITE_OK;
    if (outcome == OpenOutcome::Unavailable) {
        if (sqlite3* snapshot = OpenSnapshot(path, readCode)) {
            const std::string reason = DescribeFailure(code);
            TLOG_ERROR("Storage: " << path << " cannot be written (" << problem << "); it is left as it is, the game "
                                   << "plays on what it holds and keeps trying to save");
            StartDegraded(s, snapshot, reason, false);
            AttachSnapshot(snapshot);
            {
                std::lock_guard lock(Health().mutex);
                Health().failing = true;
                Health().reason = reason;
            }
            MainThread::Post([reason] { Storage::OnWritesFailing.Raise(reason); });
            return true;
        }
    }
    TLOG_ERROR("Storage: cannot open " << path << " (" << problem
                                       << "); it is left as it is, and settings and saves will not be kept this session");
    s.status = OpenStatus::NoStore;
    s.dir.clear();
    s.path.clear();
    ReleaseLock(s);
    return false;
}

bool Storage::OpenReadOnly(const std::string& dataDir) {
    Close();
    StoreState& s = State();
    const std::string dir = ResolveDataDir(dataDir);
    const std::string path = (fs::path(dir) / kFileName).string();
    int code = SQLITE_OK;
    sqlite3* snapshot = nullptr;
    if (!PathExists(path)) {
        // No store yet is an empty store, read from memory so that nothing is made on disk.
        if (sqlite3_open_v2(":memory:", &snapshot, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
            sqlite3_exec(snapshot, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
            if (snapshot) sqlite3_close_v2(snapshot);
            snapshot = nullptr;
        }
    } else {
        snapshot = OpenSnapshot(path, code);
    }
    if (!snapshot) {
        TLOG_ERROR("Storage: cannot read " << path << " (" << sqlite3_errstr(code) << ")");
        s.status = OpenStatus::NoStore;
        return false;
    }
    s.dir = dir;
    s.path = path;
    StartDegraded(s, snapshot, "the store is open for reading only", true);
    AttachSnapshot(snapshot);
    return true;
}

void Storage::AttachSnapshot(sqlite3* snapshot) {
    Prefs::AttachSnapshot(snapshot);
    SaveSystem::StartDetached(snapshot);
    storage_detail::CloseConnection(snapshot);
}

void Storage::Close() {
    StoreState& s = State();
    if (s.open) {
        SaveSystem::Stop();
        if (Prefs::HasDirty() && !s.readOnlySession) {
            TLOG_ERROR("Storage: some settings could not be written before exit (" << WriteProblem() << ")");
        }
        Prefs::Detach();
        storage_detail::CloseConnection(s.db);
    }
    ReleaseLock(s);
    s = StoreState{};
    std::lock_guard lock(Health().mutex);
    Health().failing = false;
    Health().reason.clear();
}

bool Storage::IsOpen() { return State().open; }
OpenStatus Storage::Status() { return State().status; }
std::string Storage::DataDir() { return State().dir; }
std::string Storage::DatabasePath() { return State().path; }

std::string Storage::WriteProblem() {
    std::lock_guard lock(Health().mutex);
    return Health().failing ? Health().reason : std::string();
}

void Storage::RetryWrites(bool immediately) {
    StoreState& s = State();
    if (!s.open || s.readOnlySession) return;
    const auto now = std::chrono::steady_clock::now();
    if (!immediately && now < s.nextRetry) return;
    s.nextRetry = now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(kRetrySeconds));
    if (s.status == OpenStatus::Degraded) {
        OpenOutcome outcome;
        std::string problem;
        int code = SQLITE_OK;
        sqlite3* db = OpenChecked(s.path, outcome, problem, code);
        if (!db) return;
        TLOG_INFO("Storage: " << s.path << " can be written again; saving what waited");
        s.status = OpenStatus::Healthy;
        s.db = db;
        Prefs::Reattach(db);
        SaveSystem::Reconnect(s.path);
    } else {
        Prefs::RetryDirty();
        SaveSystem::RetryPending();
    }
    bool recovered = false;
    {
        std::lock_guard lock(Health().mutex);
        if (Health().failing && !Prefs::HasDirty() && !SaveSystem::HasPending()) {
            Health().failing = false;
            Health().reason.clear();
            recovered = true;
        }
    }
    if (recovered) {
        TLOG_INFO("Storage: every waiting write has reached the file");
        OnWritesRecovered.Raise();
    }
}

namespace storage_detail {

void ReportWriteFailure(sqlite3* db) {
    std::string reason;
    {
        StoreState& s = State();
        reason = db ? DescribeFailure(sqlite3_extended_errcode(db)) : s.degradedReason;
        if (reason.empty()) reason = "the save file cannot be written";
    }
    std::lock_guard lock(Health().mutex);
    if (Health().failing) return;
    Health().failing = true;
    Health().reason = reason;
    MainThread::Post([reason] { Storage::OnWritesFailing.Raise(reason); });
}

bool KeepsFailedWrites() {
    const StoreState& s = State();
    return s.open && !s.readOnlySession;
}

std::string UtcStamp(const char* format) {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[64];
    size_t n = std::strftime(buf, sizeof buf, format, &tm);
    return std::string(buf, n);
}

sqlite3* OpenConnection(const std::string& path) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        rc = sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        TLOG_ERROR("Storage: cannot open a connection to " << path << ": "
                                                           << (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
        if (db) sqlite3_close_v2(db);
        return nullptr;
    }
    return db;
}

void CloseConnection(sqlite3* db) {
    if (!db) return;
    if (sqlite3_close(db) != SQLITE_OK) {
        TLOG_ERROR("Storage: closing the store: " << sqlite3_errmsg(db));
        sqlite3_close_v2(db);
    }
}

bool Exec(sqlite3* db, const char* sql, const char* context) {
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        TLOG_ERROR("Storage: " << context << ": " << sql << " failed: " << (err ? err : sqlite3_errstr(rc)));
        sqlite3_free(err);
        return false;
    }
    return true;
}

Statement::Statement(sqlite3* db, const char* sql, const char* context) : db_(db), context_(context) {
    if (!db_) {
        failed_ = true;
        return;
    }
    if (sqlite3_prepare_v2(db_, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
        TLOG_ERROR("Storage: " << context_ << ": " << sqlite3_errmsg(db_));
        stmt_ = nullptr;
        failed_ = true;
    }
}

Statement::~Statement() {
    if (stmt_) sqlite3_finalize(stmt_);
}

bool Statement::BindText(int index, std::string_view text) {
    if (!stmt_) return false;
    if (sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) !=
        SQLITE_OK) {
        TLOG_ERROR("Storage: " << context_ << ": bind: " << sqlite3_errmsg(db_));
        failed_ = true;
        return false;
    }
    return true;
}

bool Statement::BindInt(int index, int64_t value) {
    if (!stmt_) return false;
    if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) {
        failed_ = true;
        return false;
    }
    return true;
}

bool Statement::BindDouble(int index, double value) {
    if (!stmt_) return false;
    if (sqlite3_bind_double(stmt_, index, value) != SQLITE_OK) {
        failed_ = true;
        return false;
    }
    return true;
}

bool Statement::Step() {
    if (!stmt_ || failed_) return false;
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) {
        TLOG_ERROR("Storage: " << context_ << ": " << sqlite3_errmsg(db_));
        failed_ = true;
    }
    return false;
}

bool Statement::Run() {
    while (Step()) {
    }
    return !failed_;
}

int Statement::ColumnType(int column) const { return stmt_ ? sqlite3_column_type(stmt_, column) : SQLITE_NULL; }
int64_t Statement::ColumnInt(int column) const { return stmt_ ? sqlite3_column_int64(stmt_, column) : 0; }
double Statement::ColumnDouble(int column) const { return stmt_ ? sqlite3_column_double(stmt_, column) : 0.0; }

std::string Statement::ColumnText(int column) const {
    if (!stmt_) return {};
    const unsigned char* text = sqlite3_column_text(stmt_, column);
    int size = sqlite3_column_bytes(stmt_, column);
    if (!text || size <= 0) return {};
    return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size));
}

}  // namespace storage_detail
}  // namespace tessera
