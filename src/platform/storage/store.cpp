#include "platform/storage/store.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/log.h"
#include "platform/storage/prefs.h"
#include "platform/storage/save_system.h"

namespace tessera {
namespace fs = std::filesystem;

namespace {

// Long enough to ride out another connection's checkpoint, short enough not to hang the game.
constexpr int kBusyTimeoutMs = 5000;

// Tables are created here, before any other connection opens, so Prefs and SaveSystem can
// assume them. saves_aside keeps copies of stored objects that failed to parse, so a later save
// under the same key cannot wipe the only copy of something the player owned.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value);"
    "CREATE TABLE IF NOT EXISTS saves(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS saves_aside(id INTEGER PRIMARY KEY, key TEXT NOT NULL,"
    " stamp TEXT NOT NULL, value TEXT NOT NULL);";

// A file made by something else can hold tables of these names with other columns.
constexpr std::pair<const char*, const char*> kSchemaProbes[] = {
    {"prefs", "SELECT key, value FROM prefs LIMIT 0"},
    {"saves", "SELECT key, value FROM saves LIMIT 0"},
    {"saves_aside", "SELECT id, key, stamp, value FROM saves_aside LIMIT 0"},
};

struct StoreState {
    bool open = false;
    std::string dir;
    std::string path;
    sqlite3* db = nullptr;
};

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
sqlite3* OpenChecked(const std::string& path, OpenOutcome& outcome, std::string& problem) {
    outcome = OpenOutcome::Unusable;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
    // While reading, any failure but a busy file or no memory is the file's fault ("unreadable"
    // included). While setting up, only damage is: a full disk or a read-only file system must
    // not get a healthy file moved aside.
    bool settingUp = false;
    auto fail = [&](const std::string& why, int code) -> sqlite3* {
        problem = why;
        const int primary = code & 0xff;
        if (settingUp) {
            outcome = (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) ? OpenOutcome::Unusable
                                                                               : OpenOutcome::Unavailable;
        } else {
            const bool transient = primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_NOMEM;
            const bool nothingThere = primary == SQLITE_CANTOPEN && !PathExists(path);
            outcome = (transient || nothingThere) ? OpenOutcome::Unavailable : OpenOutcome::Unusable;
        }
        if (db) sqlite3_close_v2(db);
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
        settingUp = true;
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
        if (rc != SQLITE_OK) return fail(std::string("unexpected tables: ") + sqlite3_errmsg(db), rc);
    }

    settingUp = true;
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
    rc = sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, &err);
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

bool Storage::Open(const std::string& dataDir) {
    Close();
    StoreState& s = State();
    const std::string dir = ResolveDataDir(dataDir);
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir, ec)) {
        TLOG_ERROR("Storage: cannot use data folder " << dir << " (" << (ec ? ec.message() : "not a folder")
                                                     << "); settings and saves will not be kept");
        return false;
    }
    const std::string path = (fs::path(dir) / kFileName).string();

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
    sqlite3* db = OpenChecked(path, outcome, problem);
    if (!db && outcome == OpenOutcome::Unusable && SetAside(path, problem)) {
        db = OpenChecked(path, outcome, problem);
    }
    if (!db) {
        TLOG_ERROR("Storage: cannot open " << path << " (" << problem
                                           << "); it is left as it is, and settings and saves will not be kept this session");
        return false;
    }

    s.open = true;
    s.dir = dir;
    s.path = path;
    s.db = db;
    Prefs::Attach(db);
    SaveSystem::Start(path);
    TLOG_INFO("Storage: opened " << path);
    return true;
}

void Storage::Close() {
    StoreState& s = State();
    if (!s.open) return;
    SaveSystem::Stop();
    Prefs::Detach();
    storage_detail::CloseConnection(s.db);
    s = StoreState{};
}

bool Storage::IsOpen() { return State().open; }
std::string Storage::DataDir() { return State().dir; }
std::string Storage::DatabasePath() { return State().path; }

namespace storage_detail {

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
