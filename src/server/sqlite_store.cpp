/*
 * Keeps accounts, sessions, leaderboard scores and player events in one SQLite file. Callers of
 * the write operations hand a closure to Write, which queues it and blocks; WriterLoop runs what
 * has gathered as one transaction on a single connection and answers the callers after the commit.
 * Reads borrow a connection from a pool and run beside the writer, each inside its own snapshot. A
 * score lives in two places, its row in scores and the bucket counts in score_counts, and both
 * have to change in the same job or ranks go wrong. A third connection moves the write-ahead log
 * into the database file about once a second.
 */
#include "server/sqlite_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <climits>
#include <chrono>
#include <map>
#include <tuple>

namespace tessera::server {
namespace {

// Leaderboard counts kept per value bucket at seven widths (the value shifted right by 24,
// 20, ..., 4 and 0 bits), so a rank is a sum over at most 127 + 6 x 15 rows whatever the
// board's size. The layout's number is stored; a file with another layout has its counts
// rebuilt when it is opened.
constexpr std::array<int, 7> kShifts = {24, 20, 16, 12, 8, 4, 0};
constexpr int64_t kCountLayout = 3;

// SELECT of the number of entries ahead of a value: bound as ?1 board, ?2 version, then per
// level its lowest excluded and highest included bucket, then the value and nseq for ties.
std::string CountAheadSql() {
    // The leading 0 lets each term start with a plus sign. With seven levels the pairs take ?3 to
    // ?16, the value is ?17 and nseq ?18; CountAhead has to bind in this same order.
    std::string sql = "SELECT 0";
    int param = 3;
    for (size_t level = 0; level < kShifts.size(); ++level) {
        sql += "+(SELECT coalesce(sum(n), 0) FROM score_counts WHERE board=?1 AND version=?2 AND level=" +
               std::to_string(level) + " AND bucket>?" + std::to_string(param) + " AND bucket<=?" +
               std::to_string(param + 1) + ")";
        param += 2;
    }
    // Entries with the same value share a bucket at every level, so the counts can't order them.
    // They are counted row by row, and a larger nseq is ahead.
    sql += "+(SELECT count(*) FROM scores WHERE board=?1 AND version=?2 AND value=?" + std::to_string(param) +
           " AND nseq>?" + std::to_string(param + 1) + ")";
    return sql;
}

// Runs at every start, so each statement has to tolerate objects and rows that already exist. The
// identity columns are UNIQUE yet may be NULL many times over, because SQLite treats NULLs as
// distinct. A row's nseq is the negated sequence number of the write that set its value, which
// lets scores_rank serve both sort keys in one direction.
const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS accounts(
  id TEXT PRIMARY KEY, created INTEGER NOT NULL, last_login INTEGER NOT NULL DEFAULT 0,
  name TEXT, origination TEXT NOT NULL, android TEXT UNIQUE, custom TEXT UNIQUE,
  google TEXT UNIQUE, google_name TEXT, push TEXT);
CREATE INDEX IF NOT EXISTS accounts_name ON accounts(name);
CREATE TABLE IF NOT EXISTS sessions(hash TEXT PRIMARY KEY, player TEXT NOT NULL, expires INTEGER NOT NULL)
  WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS sessions_expiry ON sessions(expires);
CREATE TABLE IF NOT EXISTS scores(board TEXT NOT NULL, version INTEGER NOT NULL, player TEXT NOT NULL,
  value INTEGER NOT NULL, nseq INTEGER NOT NULL, PRIMARY KEY(board, version, player)) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS scores_rank ON scores(board, version, value, nseq);
CREATE TABLE IF NOT EXISTS score_counts(board TEXT NOT NULL, version INTEGER NOT NULL, level INTEGER NOT NULL,
  bucket INTEGER NOT NULL, n INTEGER NOT NULL, PRIMARY KEY(board, version, level, bucket)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS player_events(seq INTEGER PRIMARY KEY, player TEXT NOT NULL, event_id TEXT NOT NULL,
  original_id TEXT, name TEXT NOT NULL, ts INTEGER NOT NULL, received INTEGER NOT NULL, body TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS player_events_player ON player_events(player, seq);
CREATE UNIQUE INDEX IF NOT EXISTS player_events_original ON player_events(player, original_id)
  WHERE original_id IS NOT NULL;
CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID;
INSERT OR IGNORE INTO meta(key, value) VALUES('seq', 0);
)sql";

}  // namespace

// One connection with its prepared statements. Every value reaches SQL through a bound
// parameter; the only text spliced into SQL is the fixed column names above.
class SqliteStore::Conn {
public:
    explicit Conn(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            // SQLite usually hands back a handle even when opening fails. The message belongs to
            // that handle, so it is copied before the close.
            std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            db_ = nullptr;
            throw StoreError("cannot open the database: " + why);
        }
        // Waits up to 5000 ms for a lock held by another connection before a statement fails as
        // busy.
        sqlite3_busy_timeout(db_, 5000);
        // Small pages: a commit writes every page it touched to the log, and a score update
        // touches a handful of pages scattered over the board.
        Exec("PRAGMA page_size=1024");
        // Comes after the page size, because SQLite can't change the page size of a database that
        // is already in WAL mode.
        Exec("PRAGMA journal_mode=WAL");
        // FULL: a commit is on disk before the caller is answered.
        Exec("PRAGMA synchronous=FULL");
        Exec("PRAGMA foreign_keys=OFF");
        // Readers map the file: after every commit a connection's own page cache is stale,
        // and re-reading pages through read() calls costs more than the query.
        Exec("PRAGMA mmap_size=1073741824");
    }
    // Statements go first: sqlite3_close refuses to close a connection that still has unfinalized
    // ones.
    ~Conn() {
        for (auto& [sql, st] : cache_) sqlite3_finalize(st);
        sqlite3_close(db_);
    }
    Conn(const Conn&) = delete;
    Conn& operator=(const Conn&) = delete;

    void Exec(const char* sql) {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            // The message is allocated by SQLite, so it is copied and then released with
            // sqlite3_free before the throw.
            std::string why = err ? err : "unknown";
            sqlite3_free(err);
            throw StoreError("sqlite: " + why);
        }
    }

    // A borrowed handle on a cached statement; destroying it resets the statement and clears its
    // bindings for the next user. Two live Stmt objects with the same SQL on one connection would
    // share a cursor and bindings, so keep them in narrow scopes. An unfinished read also holds
    // its snapshot open until the reset. Parameters count from 1, columns from 0.
    class Stmt {
    public:
        Stmt(sqlite3* db, sqlite3_stmt* st) : db_(db), st_(st) {}
        ~Stmt() {
            sqlite3_reset(st_);
            sqlite3_clear_bindings(st_);
        }
        Stmt& Bind(int i, int64_t v) { return Check(sqlite3_bind_int64(st_, i, v)); }
        Stmt& Bind(int i, const std::string& v) {
            // SQLITE_TRANSIENT makes SQLite copy the text at once, so a temporary may be bound and
            // be gone by the time the statement runs, as Login does with the origination.
            return Check(sqlite3_bind_text(st_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
        }
        Stmt& BindNull(int i) { return Check(sqlite3_bind_null(st_, i)); }
        // Returns true while a row is ready and false at the end. Other result codes, a busy
        // timeout or a broken constraint among them, become a StoreError, which rolls back the job
        // when it is thrown inside one.
        bool Step() {
            const int rc = sqlite3_step(st_);
            if (rc == SQLITE_ROW) return true;
            if (rc == SQLITE_DONE) return false;
            throw StoreError(std::string("sqlite: ") + sqlite3_errmsg(db_));
        }
        void Run() {
            while (Step()) {
            }
        }
        // Keeps the bindings but rewinds the statement. SQLite rejects a bind on a statement that
        // has been stepped and not reset, so loops that reuse one Stmt call this after each run.
        void Reset() { sqlite3_reset(st_); }
        int64_t Int(int col) const { return sqlite3_column_int64(st_, col); }
        bool IsNull(int col) const { return sqlite3_column_type(st_, col) == SQLITE_NULL; }
        std::string Text(int col) const {
            // The text is fetched before its length, so that the byte count refers to the UTF-8
            // form. NULL comes out as an empty string; use IsNull where the two must be told
            // apart.
            const auto* p = sqlite3_column_text(st_, col);
            return p ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(st_, col)))
                     : std::string();
        }

    private:
        Stmt& Check(int rc) {
            if (rc != SQLITE_OK) throw StoreError(std::string("sqlite bind: ") + sqlite3_errmsg(db_));
            return *this;
        }
        sqlite3* db_;
        sqlite3_stmt* st_;
    };

    // Compiles each distinct SQL text once per connection and keeps it until the connection
    // closes. Values that vary belong in parameters: spliced into the text, each would add another
    // entry to the cache.
    Stmt Prepare(const std::string& sql) {
        auto it = cache_.find(sql);
        if (it == cache_.end()) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK)
                throw StoreError(std::string("sqlite prepare: ") + sqlite3_errmsg(db_));
            it = cache_.emplace(sql, st).first;
        }
        return Stmt(db_, it->second);
    }

    // The column name becomes part of the SQL, so it must come from fixed names and not from a
    // request. Column numbers below follow the SELECT list, so a change to one needs the same
    // change to the other. Unset identities, name and push token come back as empty strings.
    std::optional<Account> AccountWhere(const std::string& column, const std::string& value) {
        auto st = Prepare(
            "SELECT id, created, last_login, name, origination, android, custom, google, google_name, push "
            "FROM accounts WHERE " + column + " = ?1");
        st.Bind(1, value);
        if (!st.Step()) return std::nullopt;
        Account a;
        a.id = st.Text(0);
        a.createdMs = st.Int(1);
        a.lastLoginMs = st.Int(2);
        a.displayName = st.Text(3);
        a.origination = st.Text(4);
        a.androidDeviceId = st.Text(5);
        a.customId = st.Text(6);
        a.googleId = st.Text(7);
        a.googleName = st.Text(8);
        a.pushToken = st.Text(9);
        return a;
    }

    // Adds one to the stored counter and returns the new value, so the first call on a fresh file
    // yields 1. It writes, so it belongs inside a job; if that job rolls back, the number is given
    // back as well.
    int64_t NextSeq() {
        auto st = Prepare("UPDATE meta SET value = value + 1 WHERE key = 'seq' RETURNING value");
        if (!st.Step()) throw StoreError("sqlite: sequence row missing");
        return st.Int(0);
    }

    // Adds delta to one bucket on each of the seven levels. The value 1000 falls in bucket 0 on
    // the four widest levels, then in 3 (1000 >> 8), 62 (1000 >> 4) and 1000. A bucket that drops
    // to zero keeps its row, which adds nothing to a sum.
    void AdjustCounts(const std::string& board, int64_t version, int64_t value, int64_t delta) {
        auto st = Prepare(
            "INSERT INTO score_counts(board, version, level, bucket, n) VALUES(?1, ?2, ?3, ?4, ?5) "
            "ON CONFLICT(board, version, level, bucket) DO UPDATE SET n = n + excluded.n");
        for (size_t level = 0; level < kShifts.size(); ++level) {
            st.Bind(1, board).Bind(2, version).Bind(3, static_cast<int64_t>(level)).Bind(4, value >> kShifts[level]);
            st.Bind(5, delta);
            st.Run();
            st.Reset();
        }
    }

    // Entries strictly ahead of (value, nseq) on a board.
    int64_t CountAhead(const std::string& board, int64_t version, int64_t value, int64_t nseq) {
        static const std::string sql = CountAheadSql();
        auto st = Prepare(sql);
        st.Bind(1, board).Bind(2, version);
        int param = 3;
        for (size_t level = 0; level < kShifts.size(); ++level) {
            const int64_t bucket = value >> kShifts[level];
            // Buckets after this one under the same parent (the top level has no parent).
            const int64_t last = level == 0 ? INT64_MAX
                                            : (((value >> kShifts[level - 1]) + 1) << (kShifts[level - 1] - kShifts[level])) - 1;
            // For the value 1000 the narrowest level covers 1001 to 1007, the next bucket 63 (1008
            // to 1023), and the one above it buckets 4 to 15 (1024 to 4095). Each wider level
            // starts where the narrower one stops, so a higher value is counted exactly once.
            st.Bind(param, bucket).Bind(param + 1, last);
            param += 2;
        }
        st.Bind(param, value).Bind(param + 1, nseq);
        // The result needs no check: a SELECT made of aggregates without a FROM of its own yields
        // exactly one row, and an empty board sums to 0.
        st.Step();
        return st.Int(0);
    }

    // Each entry is counted once on every level, so one level alone gives the size. Level 0 has
    // the widest buckets and so the fewest rows to add up.
    int64_t BoardSize(const std::string& board, int64_t version) {
        auto st = Prepare("SELECT coalesce(sum(n), 0) FROM score_counts WHERE board=?1 AND version=?2 AND level=0");
        st.Bind(1, board).Bind(2, version);
        st.Step();
        return st.Int(0);
    }

    // Lists board rows, with sqlTail continuing the WHERE clause and bindRest filling its
    // parameters from ?3 on. The left join keeps a score whose account row is absent and gives it
    // an empty name. Positions are left at 0 for the caller to fill in, since the query doesn't
    // know where its first row stands.
    std::vector<BoardEntry> Entries(const std::string& sqlTail, const std::string& board, int64_t version,
                                    const std::function<void(Stmt&)>& bindRest) {
        auto st = Prepare(
            "SELECT s.player, s.value, coalesce(a.name, '') FROM scores s LEFT JOIN accounts a ON a.id = s.player "
            "WHERE s.board = ?1 AND s.version = ?2 " + sqlTail);
        st.Bind(1, board).Bind(2, version);
        bindRest(st);
        std::vector<BoardEntry> out;
        while (st.Step()) out.push_back({st.Text(0), st.Text(2), st.Int(1), 0});
        return out;
    }

    sqlite3* db_ = nullptr;

private:
    std::unordered_map<std::string, sqlite3_stmt*> cache_;
};

namespace {

// Rebuilds score_counts from scores when the stored layout number differs or is absent. A new file
// takes the same path: there is nothing to count, and the number gets recorded.
void EnsureCountLayout(SqliteStore::Conn& c) {
    int64_t layout = 0;
    {
        // The inner scope resets this read before the transaction below begins.
        auto st = c.Prepare("SELECT value FROM meta WHERE key = 'count_layout'");
        if (st.Step()) layout = st.Int(0);
    }
    if (layout == kCountLayout) return;
    c.Exec("BEGIN IMMEDIATE");
    try {
        c.Exec("DELETE FROM score_counts");
        // One grouped insert per level; the shift here must match the one AdjustCounts uses, or
        // later updates would land in other buckets.
        for (size_t level = 0; level < kShifts.size(); ++level) {
            const std::string shift = std::to_string(kShifts[level]);
            c.Exec(("INSERT INTO score_counts(board, version, level, bucket, n) SELECT board, version, " +
                    std::to_string(level) + ", value >> " + shift + ", count(*) FROM scores GROUP BY board, version, value >> " +
                    shift)
                       .c_str());
        }
        // Committed together with the counts, so a failure part way leaves the old number in place
        // and the next opening tries again.
        c.Prepare("INSERT OR REPLACE INTO meta(key, value) VALUES('count_layout', ?1)").Bind(1, kCountLayout).Run();
        c.Exec("COMMIT");
    } catch (...) {
        c.Exec("ROLLBACK");
        throw;
    }
}

}  // namespace

SqliteStore::SqliteStore(const std::string& path) : path_(path) {
    // Per-allocation statistics take a process-wide lock; nothing here reads them.
    static const int configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    (void)configured;
    // The writer comes first because it creates the tables that the other connections rely on. The
    // memory setting above has to precede it, since SQLite accepts that call only before it is
    // initialized, which the first open does.
    writer_ = std::make_unique<Conn>(path);
    writer_->Exec(kSchema);
    EnsureCountLayout(*writer_);
    // Checkpoints run beside the writer, not inside its commits.
    writer_->Exec("PRAGMA wal_autocheckpoint=0");
    checkpointer_ = std::make_unique<Conn>(path);
    // The threads start last, once the connections they use exist. From here on writer_ belongs to
    // the writer thread until the destructor has joined it.
    writerThread_ = std::thread([this] { WriterLoop(); });
    checkpointThread_ = std::thread([this] { CheckpointLoop(); });
}

// Holds queueMutex_ while it looks at stopping_ and lets go of it for the checkpoint itself, so
// callers can go on queueing writes during the disk work.
void SqliteStore::CheckpointLoop() {
    std::unique_lock lock(queueMutex_);
    while (!stopping_) {
        stopCv_.wait_for(lock, std::chrono::milliseconds(1000), [&] { return stopping_; });
        if (stopping_) break;
        lock.unlock();
        try {
            // PASSIVE copies what it can without waiting for readers or the writer. A failure is
            // dropped because the log still holds the data and the next round tries again.
            checkpointer_->Exec("PRAGMA wal_checkpoint(PASSIVE)");
        } catch (const StoreError&) {
        }
        lock.lock();
    }
}

// The flag is set under the mutex so that neither thread can miss it between its check and its
// wait. Jobs already queued are still run, because WriterLoop leaves only when the queue is empty.
// After the joins this thread may use writer_ for a last checkpoint.
SqliteStore::~SqliteStore() {
    {
        std::lock_guard lock(queueMutex_);
        stopping_ = true;
    }
    queueCv_.notify_all();
    stopCv_.notify_all();
    if (writerThread_.joinable()) writerThread_.join();
    if (checkpointThread_.joinable()) checkpointThread_.join();
    try {
        writer_->Exec("PRAGMA wal_checkpoint(PASSIVE)");
    } catch (const StoreError&) {
    }
}

// Blocks until the batch holding this job has committed or failed, which is why the closures may
// capture the caller's locals by reference. Calling it from inside a job would deadlock, as the
// writer thread would wait for itself.
void SqliteStore::Write(std::function<void(Conn&)> work) {
    Job job{std::move(work), {}};
    // Taken before the job moves into the queue; afterwards the promise is out of reach.
    auto done = job.done.get_future();
    {
        std::lock_guard lock(queueMutex_);
        // Checked under the same lock that guards the queue, so no job can arrive after the writer
        // has seen it empty and left; its caller would wait forever.
        if (stopping_) throw StoreError("the store is shutting down");
        queue_.push_back(std::move(job));
    }
    queueCv_.notify_one();
    done.get();  // rethrows the job's own failure, or a failed commit
}

void SqliteStore::WriterLoop() {
    for (;;) {
        std::deque<Job> batch;
        {
            std::unique_lock lock(queueMutex_);
            queueCv_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (queue_.empty() && stopping_) return;
            // Takes the whole queue at once. Writes that arrive during a slow commit gather for
            // the next round and share a single sync to disk.
            batch.swap(queue_);
        }
        // One transaction for the batch; each job in its own savepoint so one failing job
        // leaves the others' writes in.
        std::vector<std::exception_ptr> errors(batch.size());
        try {
            writer_->Exec("BEGIN IMMEDIATE");
            for (size_t i = 0; i < batch.size(); ++i) {
                writer_->Exec("SAVEPOINT job");
                try {
                    batch[i].work(*writer_);
                    writer_->Exec("RELEASE job");
                } catch (...) {
                    errors[i] = std::current_exception();
                    // ROLLBACK TO undoes the job's writes but leaves the savepoint open, so it has
                    // to be released as well before the next job opens its own.
                    writer_->Exec("ROLLBACK TO job");
                    writer_->Exec("RELEASE job");
                }
            }
            writer_->Exec("COMMIT");
        } catch (...) {
            // The transaction as a whole failed, so even jobs that ran well have lost their writes
            // and every caller gets this error. The rollback may itself fail if SQLite has already
            // ended the transaction, or if BEGIN was what failed; that is ignored.
            auto failure = std::current_exception();
            try {
                writer_->Exec("ROLLBACK");
            } catch (...) {
            }
            for (auto& e : errors) e = failure;
        }
        // Callers are released after the commit, so a caller that returns normally knows its data
        // was committed.
        for (size_t i = 0; i < batch.size(); ++i) {
            if (errors[i]) batch[i].done.set_exception(errors[i]);
            else batch[i].done.set_value();
        }
    }
}

// Reuses the reader returned last, or opens a new one when none is idle. The file is opened
// outside the lock so that other readers aren't held up. The pool grows to the highest number of
// simultaneous reads and keeps those connections.
std::unique_ptr<SqliteStore::Conn> SqliteStore::AcquireReader() {
    {
        std::lock_guard lock(readersMutex_);
        if (!readers_.empty()) {
            auto c = std::move(readers_.back());
            readers_.pop_back();
            return c;
        }
    }
    return std::make_unique<Conn>(path_);
}

void SqliteStore::ReleaseReader(std::unique_ptr<Conn> c) {
    std::lock_guard lock(readersMutex_);
    readers_.push_back(std::move(c));
}

// Runs f on a pooled connection inside a read transaction. The guards are destroyed in reverse
// order: End closes the transaction, then Return gives the connection back, also when f throws.
// With the order swapped, another thread could receive a connection that is still in a
// transaction.
template <typename F>
auto SqliteStore::Read(F&& f) {
    auto c = AcquireReader();
    struct Return {
        SqliteStore* self;
        std::unique_ptr<Conn>* c;
        ~Return() { self->ReleaseReader(std::move(*c)); }
    } back{this, &c};
    // Several statements read one snapshot.
    c->Exec("BEGIN");
    struct End {
        Conn* c;
        ~End() {
            try {
                c->Exec("COMMIT");
            } catch (...) {
            }
        }
    } end{c.get()};
    return f(*c);
}

// Finds or creates the account, records the login and stores the session in one job. Jobs run one
// after another, so of two first logins with the same identity the second finds the account the
// first one made.
LoginOutcome SqliteStore::Login(IdentityKind kind, const std::string& identity, const std::string& googleName,
                                bool create, const std::string& newId, int64_t nowMs, const NewSession& session) {
    LoginOutcome out;
    Write([&](Conn& c) {
        const std::string column = IdentityField(kind);
        auto found = c.AccountWhere(column, identity);
        if (!found) {
            // With no account and no leave to create one, the job ends before any write, so no
            // session is stored either.
            if (!create) return;
            auto st = c.Prepare("INSERT INTO accounts(id, created, last_login, origination, " + column +
                                (kind == IdentityKind::Google ? ", google_name" : "") + ") VALUES(?1, ?2, 0, ?3, ?4" +
                                (kind == IdentityKind::Google ? ", ?5" : "") + ")");
            st.Bind(1, newId).Bind(2, nowMs).Bind(3, std::string(OriginFor(kind))).Bind(4, identity);
            if (kind == IdentityKind::Google) st.Bind(5, googleName);
            st.Run();
            // Read back so that the outcome carries the row as stored, including its column
            // defaults.
            found = c.AccountWhere("id", newId);
            out.newlyCreated = true;
        }
        out.found = true;
        // Saved before it is overwritten. A new account was inserted with 0 here, so its previous
        // login reads as 0.
        out.previousLoginMs = found->lastLoginMs;
        found->lastLoginMs = nowMs;
        out.account = *found;
        c.Prepare("UPDATE accounts SET last_login = ?2 WHERE id = ?1").Bind(1, found->id).Bind(2, nowMs).Run();
        c.Prepare("INSERT OR REPLACE INTO sessions(hash, player, expires) VALUES(?1, ?2, ?3)")
            .Bind(1, session.ticketHash)
            .Bind(2, found->id)
            .Bind(3, session.expiresMs)
            .Run();
        // Expired sessions go a few at a time, so no single login pays for a large sweep.
        c.Prepare("DELETE FROM sessions WHERE hash IN (SELECT hash FROM sessions WHERE expires < ?1 LIMIT 8)")
            .Bind(1, nowMs)
            .Run();
    });
    return out;
}

std::optional<std::string> SqliteStore::SessionPlayer(const std::string& ticketHash, int64_t nowMs) {
    return Read([&](Conn& c) -> std::optional<std::string> {
        auto st = c.Prepare("SELECT player, expires FROM sessions WHERE hash = ?1");
        st.Bind(1, ticketHash);
        // The expiry moment itself no longer counts: a session expiring at 1000 is accepted at 999
        // and refused at 1000.
        if (!st.Step() || st.Int(1) <= nowMs) return std::nullopt;
        return st.Text(0);
    });
}

std::optional<Account> SqliteStore::GetAccount(const std::string& id) {
    return Read([&](Conn& c) { return c.AccountWhere("id", id); });
}

// The check for a taken name and the update share one job, so no other writer can claim the name
// in between. The index on name isn't unique; uniqueness rests on this check and applies when the
// caller asks for it. The comparison is exact, so names differing in case count as different.
NameResult SqliteStore::SetDisplayName(const std::string& id, const std::string& name, bool unique) {
    NameResult result = NameResult::Ok;
    Write([&](Conn& c) {
        if (!c.AccountWhere("id", id)) {
            result = NameResult::NoAccount;
            return;
        }
        if (unique) {
            // The player's own row is left out, so setting the current name again succeeds.
            auto st = c.Prepare("SELECT 1 FROM accounts WHERE name = ?1 AND id <> ?2 LIMIT 1");
            st.Bind(1, name).Bind(2, id);
            if (st.Step()) {
                result = NameResult::Taken;
                return;
            }
        }
        c.Prepare("UPDATE accounts SET name = ?2 WHERE id = ?1").Bind(1, id).Bind(2, name).Run();
    });
    return result;
}

LinkResult SqliteStore::LinkGoogle(const std::string& id, const std::string& googleId, const std::string& googleName,
                                   bool force) {
    LinkResult result = LinkResult::Ok;
    Write([&](Conn& c) {
        auto me = c.AccountWhere("id", id);
        if (!me) {
            result = LinkResult::NoAccount;
            return;
        }
        auto owner = c.AccountWhere("google", googleId);
        if (owner && owner->id != id) {
            if (!force) {
                result = LinkResult::ClaimedByOther;
                return;
            }
            // The old owner must lose the id first, because the google column is UNIQUE and the
            // update below would fail otherwise. This point is reached with force set, so the
            // check that follows can't return and leave the id with nobody.
            c.Prepare("UPDATE accounts SET google = NULL, google_name = NULL WHERE id = ?1").Bind(1, owner->id).Run();
        }
        // The player already has a different Google id, which is replaced only with force. Linking
        // the same id again passes and refreshes the stored name.
        if (!me->googleId.empty() && me->googleId != googleId && !force) {
            result = LinkResult::AlreadyLinkedToOther;
            return;
        }
        c.Prepare("UPDATE accounts SET google = ?2, google_name = ?3 WHERE id = ?1")
            .Bind(1, id)
            .Bind(2, googleId)
            .Bind(3, googleName)
            .Run();
    });
    return result;
}

void SqliteStore::SetPushToken(const std::string& id, const std::string& token) {
    Write([&](Conn& c) { c.Prepare("UPDATE accounts SET push = ?2 WHERE id = ?1").Bind(1, id).Bind(2, token).Run(); });
}

// Returns the resulting value for each write, in the order given. Writes to the same board within
// one call build on each other, since each reads the row the previous one left.
std::vector<int64_t> SqliteStore::WriteStatistics(const std::string& player, const std::vector<StatWrite>& writes) {
    std::vector<int64_t> values;
    Write([&](Conn& c) {
        values.clear();
        for (const auto& w : writes) {
            std::optional<int64_t> old;
            {
                auto st = c.Prepare("SELECT value FROM scores WHERE board = ?1 AND version = ?2 AND player = ?3");
                st.Bind(1, w.name).Bind(2, w.version).Bind(3, player);
                if (st.Step()) old = st.Int(0);
            }
            int64_t next = w.value;
            // A first score, or a forced one, is taken as sent. Otherwise, with 50 stored and 40
            // sent, Max keeps 50, Sum gives 90 and any other aggregation stores 40. Sum stops at
            // INT32_MAX, so 2147483600 plus 100 becomes 2147483647.
            if (old && !w.force) {
                if (w.aggregation == Aggregation::Max) next = std::max(*old, w.value);
                else if (w.aggregation == Aggregation::Sum) next = std::min<int64_t>(*old + w.value, INT32_MAX);
            }
            values.push_back(next);
            if (old && *old == next) continue;  // unchanged: keeps the moment it was first reached
            // Negated so that a later write gets a smaller number: of two equal scores, -5 was
            // reached before -9 and ranks ahead under descending order.
            const int64_t nseq = -c.NextSeq();
            // Takes the entry out of its old buckets before adding it to the new ones; a player's
            // first score has none to leave.
            if (old) c.AdjustCounts(w.name, w.version, *old, -1);
            c.AdjustCounts(w.name, w.version, next, +1);
            c.Prepare("INSERT OR REPLACE INTO scores(board, version, player, value, nseq) VALUES(?1, ?2, ?3, ?4, ?5)")
                .Bind(1, w.name)
                .Bind(2, w.version)
                .Bind(3, player)
                .Bind(4, next)
                .Bind(5, nseq)
                .Run();
        }
    });
    return values;
}

// Answers line up with the keys. No value means the player has no entry on that board, which
// differs from a stored 0.
std::vector<std::optional<int64_t>> SqliteStore::ReadStatistics(const std::string& player,
                                                                const std::vector<StatKey>& keys) {
    return Read([&](Conn& c) {
        std::vector<std::optional<int64_t>> out;
        for (const auto& k : keys) {
            auto st = c.Prepare("SELECT value FROM scores WHERE board = ?1 AND version = ?2 AND player = ?3");
            st.Bind(1, k.name).Bind(2, k.version).Bind(3, player);
            out.push_back(st.Step() ? std::optional<int64_t>(st.Int(0)) : std::nullopt);
        }
        return out;
    });
}

std::vector<BoardEntry> SqliteStore::Top(const StatKey& board, int64_t start, int64_t count) {
    return Read([&](Conn& c) {
        // Both keys descend, so scores_rank can be read backwards without a sort. SQLite still
        // steps over the skipped rows, so the cost grows with start. Positions count from 0.
        auto out = c.Entries("ORDER BY s.value DESC, s.nseq DESC LIMIT ?3 OFFSET ?4", board.name, board.version,
                             [&](Conn::Stmt& st) { st.Bind(3, count).Bind(4, start); });
        for (size_t i = 0; i < out.size(); ++i) out[i].position = start + static_cast<int64_t>(i);
        return out;
    });
}

// Returns up to count entries with the player among them, all from one snapshot so that rank, size
// and neighbours agree. The count must be at least 1, because SQLite reads a negative LIMIT as no
// limit.
std::vector<BoardEntry> SqliteStore::AroundPlayer(const StatKey& board, const std::string& player, int64_t count) {
    return Read([&](Conn& c) {
        std::optional<std::pair<int64_t, int64_t>> mine;
        {
            auto st = c.Prepare("SELECT value, nseq FROM scores WHERE board = ?1 AND version = ?2 AND player = ?3");
            st.Bind(1, board.name).Bind(2, board.version).Bind(3, player);
            if (st.Step()) mine = std::make_pair(st.Int(0), st.Int(1));
        }
        std::vector<BoardEntry> out;
        // A player without a score is shown after everyone else with the value 0. On a board of 10
        // with count 5, the last four entries take positions 6 to 9 and the player gets 10. The
        // query reads from the bottom up, hence the reverse.
        if (!mine) {
            const int64_t size = c.BoardSize(board.name, board.version);
            auto last = c.Entries("ORDER BY s.value ASC, s.nseq ASC LIMIT ?3", board.name, board.version,
                                  [&](Conn::Stmt& st) { st.Bind(3, count - 1); });
            std::reverse(last.begin(), last.end());
            int64_t pos = size - static_cast<int64_t>(last.size());
            for (auto& e : last) e.position = pos++;
            out = std::move(last);
            auto acct = c.AccountWhere("id", player);
            out.push_back({player, acct ? acct->displayName : std::string(), 0, size});
            return out;
        }
        // Plain names, not a structured binding: the lambdas below capture them.
        const int64_t value = mine->first;
        const int64_t nseq = mine->second;
        const int64_t rank = c.CountAhead(board.name, board.version, value, nseq);
        const int64_t size = c.BoardSize(board.name, board.version);
        // Centre on the player; what one side lacks the other side fills.
        const int64_t half = (count - 1) / 2;
        // With count 11 on a board of 100, rank 2 has just 2 entries above, so 8 are taken below.
        // Rank 98 first asks for 5 above, finds 1 below, and the second pass raises the upper part
        // to 9. Both come to 11 with the player.
        int64_t takeAbove = std::min(rank, half);
        const int64_t takeBelow = std::min(size - 1 - rank, count - 1 - takeAbove);
        takeAbove = std::min(rank, count - 1 - takeBelow);
        // Sorted upwards from the player so that LIMIT keeps the nearest entries. Comparing the
        // pair (value, nseq) handles ties by the same order that CountAhead uses.
        auto above = c.Entries("AND (s.value, s.nseq) > (?3, ?4) ORDER BY s.value ASC, s.nseq ASC LIMIT ?5",
                               board.name, board.version,
                               [&](Conn::Stmt& st) { st.Bind(3, value).Bind(4, nseq).Bind(5, takeAbove); });
        auto below = c.Entries("AND (s.value, s.nseq) < (?3, ?4) ORDER BY s.value DESC, s.nseq DESC LIMIT ?5",
                               board.name, board.version,
                               [&](Conn::Stmt& st) { st.Bind(3, value).Bind(4, nseq).Bind(5, takeBelow); });
        // The first element stands directly ahead of the player at rank - 1, so the list is walked
        // backwards to put the best entry first. The signed index lets an empty list skip the
        // loop.
        for (int64_t i = static_cast<int64_t>(above.size()) - 1; i >= 0; --i) {
            above[static_cast<size_t>(i)].position = rank - 1 - i;
            out.push_back(above[static_cast<size_t>(i)]);
        }
        auto acct = c.AccountWhere("id", player);
        out.push_back({player, acct ? acct->displayName : std::string(), value, rank});
        for (size_t i = 0; i < below.size(); ++i) {
            below[i].position = rank + 1 + static_cast<int64_t>(i);
            out.push_back(below[i]);
        }
        return out;
    });
}

std::vector<Account> SqliteStore::ListPlayers(int64_t offset, int64_t limit) {
    return Read([&](Conn& c) {
        std::vector<Account> out;
        // The rowid gives the pages a fixed order, without which LIMIT and OFFSET could repeat or
        // miss accounts.
        auto st = c.Prepare("SELECT id FROM accounts ORDER BY rowid LIMIT ?1 OFFSET ?2");
        st.Bind(1, limit).Bind(2, offset);
        std::vector<std::string> ids;
        while (st.Step()) ids.push_back(st.Text(0));
        for (const auto& id : ids)
            if (auto a = c.AccountWhere("id", id)) out.push_back(*a);
        return out;
    });
}

// Returns one id per event, in order. An event whose originalId is already stored for this player
// isn't inserted again and gets the id from the first time, so a client may resend a batch. This
// also catches a repeat within the same batch.
std::vector<std::string> SqliteStore::WritePlayerEvents(const std::string& player,
                                                       const std::vector<PlayerEvent>& events) {
    std::vector<std::string> ids;
    Write([&](Conn& c) {
        ids.clear();
        for (const auto& e : events) {
            if (!e.originalId.empty()) {
                auto seen = c.Prepare("SELECT event_id FROM player_events WHERE player = ?1 AND original_id = ?2");
                seen.Bind(1, player).Bind(2, e.originalId);
                if (seen.Step()) {
                    ids.push_back(seen.Text(0));
                    continue;
                }
            }
            auto insert = c.Prepare(
                "INSERT INTO player_events(player, event_id, original_id, name, ts, received, body) "
                "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)");
            insert.Bind(1, player).Bind(2, e.eventId);
            // Stored as NULL because the unique index skips NULLs; as empty strings, a player's
            // second event without an original id would be refused.
            if (e.originalId.empty()) insert.BindNull(3);
            else insert.Bind(3, e.originalId);
            insert.Bind(4, e.name).Bind(5, e.timestampMs).Bind(6, e.receivedMs).Bind(7, e.body).Run();
            ids.push_back(e.eventId);
        }
    });
    return ids;
}

std::vector<PlayerEvent> SqliteStore::ReadPlayerEvents(const std::string& player, int64_t offset, int64_t limit) {
    return Read([&](Conn& c) {
        std::vector<PlayerEvent> out;
        auto st = c.Prepare(
            "SELECT event_id, original_id, name, ts, received, body FROM player_events WHERE player = ?1 "
            "ORDER BY seq LIMIT ?2 OFFSET ?3");
        st.Bind(1, player).Bind(2, limit).Bind(3, offset);
        while (st.Step()) out.push_back({st.Text(0), st.Text(1), st.Text(2), st.Int(3), st.Int(4), st.Text(5)});
        return out;
    });
}

// Loads all players in one job, so a duplicate id or custom id fails the whole load and leaves
// nothing behind. Other writes wait until it is done.
void SqliteStore::Seed(const std::vector<SeedPlayer>& players, int64_t nowMs) {
    Write([&](Conn& c) {
        // Bucket counts are summed first and written once per bucket.
        std::map<std::tuple<std::string, int64_t, int64_t, int64_t>, int64_t> counts;
        for (const auto& p : players) {
            c.Prepare("INSERT INTO accounts(id, created, last_login, name, origination, custom) "
                      "VALUES(?1, ?2, ?2, ?3, 'CustomId', ?4)")
                .Bind(1, p.id)
                .Bind(2, nowMs)
                .Bind(3, p.displayName)
                .Bind(4, p.customId)
                .Run();
            for (const auto& [key, value] : p.stats) {
                // On equal values the player listed earlier ranks ahead, as with ordinary writes.
                const int64_t nseq = -c.NextSeq();
                c.Prepare("INSERT INTO scores(board, version, player, value, nseq) VALUES(?1, ?2, ?3, ?4, ?5)")
                    .Bind(1, key.name)
                    .Bind(2, key.version)
                    .Bind(3, p.id)
                    .Bind(4, value)
                    .Bind(5, nseq)
                    .Run();
                for (size_t level = 0; level < kShifts.size(); ++level)
                    ++counts[{key.name, key.version, static_cast<int64_t>(level), value >> kShifts[level]}];
            }
        }
        // Adds to counts that are already there, so seeding a board that has entries keeps its
        // totals right.
        auto st = c.Prepare(
            "INSERT INTO score_counts(board, version, level, bucket, n) VALUES(?1, ?2, ?3, ?4, ?5) "
            "ON CONFLICT(board, version, level, bucket) DO UPDATE SET n = n + excluded.n");
        for (const auto& [k, n] : counts) {
            st.Bind(1, std::get<0>(k)).Bind(2, std::get<1>(k)).Bind(3, std::get<2>(k)).Bind(4, std::get<3>(k)).Bind(5, n);
            st.Run();
            st.Reset();
        }
    });
}

}  // namespace tessera::server
