/*
 * Tests the persistent store end to end: settings through Prefs, JSON objects through SaveSystem,
 * and the file beneath them when it is damaged, read-only, locked, out of room or left by a killed
 * process. The fixture opens a store in a new temp folder; many tests close it, tamper with the
 * file, and open it again to see what survived. SaveSystem queues its work and hands completions
 * to MainThread::RunPending, so helpers flush first and pump second. Tests that fork close the
 * store beforehand, because a child gets only the thread that called fork.
 */
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <limits>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/json_util.h"
#include "platform/log.h"
#include "platform/main_thread.h"
#include "platform/storage/prefs.h"
#include "platform/storage/save_system.h"
#include "platform/storage/store.h"
#include "support/error_log.h"

namespace tessera {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string MakeTempDir() {
    std::string pattern = (fs::temp_directory_path() / "tessera-storage-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so it needs the string's own writable buffer. On
    // failure the result is an empty string, which SetUp checks for.
    char* made = mkdtemp(pattern.data());
    return made ? std::string(made) : std::string();
}

std::string ReadBytes(const std::string& path) {
    // A file that cannot be opened gives an empty string, the same as an empty file, so tests
    // restore permissions before they compare bytes.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string RandomBytes(size_t n, unsigned seed) {
    // mt19937 gives the same sequence for the same seed everywhere, so a test can build the
    // expected bytes again instead of keeping them.
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng() & 0xff);
    return s;
}

using testing::ErrorLog;

// The store file as a second program sees it, for planting and inspecting raw rows.
class RawDb {
public:
    explicit RawDb(const std::string& path) {
        // The create flag lets a test build a database from nothing, as the ForeignDatabase case
        // does.
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << "raw open failed: " << sqlite3_errmsg(db_);
        }
        // The game's own connection may hold a lock at this moment; wait up to five seconds for it
        // instead of failing at once with a busy error.
        sqlite3_busy_timeout(db_, 5000);
    }
    ~RawDb() { sqlite3_close(db_); }
    // Runs `sql` with text parameters; returns the first column of each row.
    std::vector<std::string> Query(const std::string& sql, const std::vector<std::string>& params = {}) {
        std::vector<std::string> rows;
        sqlite3_stmt* stmt = nullptr;
        // Only the first statement in the text is compiled, so pass one statement per call.
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
            return rows;
        }
        for (size_t i = 0; i < params.size(); ++i) {
            // SQL parameters count from 1, hence i + 1. SQLITE_TRANSIENT makes SQLite take its own
            // copy of the bytes.
            sqlite3_bind_text(stmt, static_cast<int>(i + 1), params[i].data(), static_cast<int>(params[i].size()),
                              SQLITE_TRANSIENT);
        }
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            // A NULL column comes back as a null pointer and is shown as "<null>", which keeps it
            // apart from empty text. Taking the length from SQLite keeps text with embedded NUL
            // bytes whole.
            rows.emplace_back(text ? std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(stmt, 0))
                                   : std::string("<null>"));
        }
        if (rc != SQLITE_DONE) ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
        sqlite3_finalize(stmt);
        return rows;
    }

private:
    sqlite3* db_ = nullptr;
};

// Runs `body` in a forked child and returns its pid; the child never returns into the test
// framework. The store must be closed in the parent (no worker thread, no open connection).
pid_t Spawn(const std::function<int()>& body) {
    pid_t pid = fork();
    if (pid == 0) {
        // The child inherits a copy of the parent's queue; completions waiting there belong to the
        // parent's test and must not run here.
        MainThread::Clear();
        int rc = body();
        // _exit skips static destructors, exit handlers and buffered output inherited from the
        // parent. A test failure recorded in the child is lost with it, so the body has to report
        // through its return value.
        _exit(rc);
    }
    return pid;
}

// The child's exit status. A child that has not ended within the deadline (it could only hang
// on a lock another thread held at fork time) is killed and reported as such.
int WaitFor(pid_t pid, std::chrono::seconds deadline = std::chrono::seconds(30)) {
    const auto until = std::chrono::steady_clock::now() + deadline;
    int status = 0;
    for (;;) {
        // WNOHANG returns at once with 0 while the child still runs, which lets this loop enforce
        // the deadline. The result is a raw wait status, to be read with WIFEXITED and its
        // relatives, or -1 if waiting itself failed.
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) return status;
        if (done < 0 && errno != EINTR) return -1;
        if (std::chrono::steady_clock::now() > until) {
            ADD_FAILURE() << "child " << pid << " did not finish in time";
            kill(pid, SIGKILL);
            // Blocks only briefly, as the child has just been killed, and leaves no zombie behind.
            // The status now says SIGKILL, just as for a kill the test wanted; only the failure
            // recorded above tells the two apart.
            waitpid(pid, &status, 0);
            return status;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

class StorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = MakeTempDir();
        ASSERT_FALSE(dir_.empty());
        // Drops completions left in the static queue by earlier code; their lambdas may point at
        // locals that no longer exist.
        MainThread::Clear();
        ASSERT_TRUE(Storage::Open(dir_));
    }
    void TearDown() override {
        // Closing finishes the queued saves and can thereby post more completions. Clearing must
        // come second, because those completions refer to locals of a test body that has already
        // returned.
        Storage::Close();
        MainThread::Clear();
        std::error_code ec;
        // The error_code form does not throw, so a failed removal cannot disturb the test's
        // result.
        fs::remove_all(dir_, ec);
    }

    void Reopen() {
        Storage::Close();
        // A failed ASSERT leaves only this helper; the calling test goes on with a closed store.
        ASSERT_TRUE(Storage::Open(dir_));
    }
    std::string DbPath() const { return dir_ + "/tessera.db"; }

    // Files kept aside by the store, by name.
    std::vector<std::string> AsideFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("tessera.db.corrupt-", 0) == 0) names.push_back(name);
        }
        // A name sorts before the same name with "-wal" added, so front() is the database when
        // both were set aside together. The damage test depends on that order.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Synchronous forms of the save-system calls, for tests that are not about the async part.
    void Settle() {
        // Flush waits for the queued work, which posts the completions; RunPending then runs them.
        // The other way round they would still be waiting on return.
        SaveSystem::Flush();
        MainThread::RunPending();
    }
    bool SaveNow(const std::string& key, const json& value) {
        bool result = false, called = false;
        // The lambda holds references to this function's locals, so it has to run before the
        // return. The called check catches a completion that Settle did not deliver.
        SaveSystem::Save(key, value, [&](bool ok) { result = ok, called = true; });
        Settle();
        EXPECT_TRUE(called);
        return result;
    }
    std::pair<bool, json> LoadNow(const std::string& key) {
        // Starts as failed with a null value, so a completion that never comes cannot look like a
        // load that worked.
        std::pair<bool, json> result{false, json()};
        bool called = false;
        SaveSystem::Load(key, [&](bool ok, json value) { result = {ok, std::move(value)}, called = true; });
        Settle();
        EXPECT_TRUE(called);
        return result;
    }
    bool ExistsNow(const std::string& key) {
        bool result = false, called = false;
        SaveSystem::Exists(key, [&](bool exists) { result = exists, called = true; });
        Settle();
        EXPECT_TRUE(called);
        return result;
    }

    std::string dir_;
    ErrorLog log_;
};

// --- data folder -------------------------------------------------------------------------------

class EnvVar {
public:
    EnvVar(const char* name, const char* value) : name_(name) {
        // The old value is copied before setenv or unsetenv runs, since either may invalidate the
        // pointer from getenv. had_ keeps "was unset" apart from "was set to an empty string", so
        // the destructor can restore either.
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~EnvVar() {
        if (had_) setenv(name_, old_.c_str(), 1);
        else unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive this object; the callers pass string
    // literals.
    const char* name_;
    std::string old_;
    bool had_ = false;
};

TEST(StorageDataDirTest, ExplicitFolderThenXdgDataHomeThenHome) {
    struct Case {
        const char* explicitDir;
        const char* xdg;
        const char* home;
        std::string expected;
    };
    // An explicit folder is used exactly as given, even a relative one, with nothing appended.
    // XDG_DATA_HOME counts only when it is an absolute path: "/xdg" gives "/xdg/tessera", while
    // unset, empty and "not/absolute" all fall through to .local/share/tessera under HOME.
    const Case cases[] = {
        {"/games/here", "/xdg", "/home/p", "/games/here"},
        {"relative/dir", "/xdg", "/home/p", "relative/dir"},
        {"", "/xdg", "/home/p", "/xdg/tessera"},
        {"", nullptr, "/home/p", "/home/p/.local/share/tessera"},
        {"", "", "/home/p", "/home/p/.local/share/tessera"},
        {"", "not/absolute", "/home/p", "/home/p/.local/share/tessera"},
    };
    for (const Case& c : cases) {
        // Both guards live for one pass of the loop, so the real environment is back before the
        // next case sets its own.
        EnvVar xdg("XDG_DATA_HOME", c.xdg);
        EnvVar home("HOME", c.home);
        EXPECT_EQ(Storage::ResolveDataDir(c.explicitDir), c.expected)
            << "explicit='" << c.explicitDir << "' xdg='" << (c.xdg ? c.xdg : "(unset)") << "'";
    }
}

TEST_F(StorageTest, OpenCreatesMissingFoldersAndUsesXdgDataHome) {
    Storage::Close();
    const std::string nested = dir_ + "/a/b/c";
    ASSERT_TRUE(Storage::Open(nested));
    EXPECT_EQ(Storage::DataDir(), nested);
    EXPECT_TRUE(fs::exists(nested + "/tessera.db"));

    Storage::Close();
    // setenv copies the value, so it does not matter that the temporary string is gone after this
    // statement.
    EnvVar xdg("XDG_DATA_HOME", (dir_ + "/xdg").c_str());
    ASSERT_TRUE(Storage::Open(""));
    EXPECT_EQ(Storage::DatabasePath(), dir_ + "/xdg/tessera/tessera.db");
    Prefs::SetInt("where", 1);
    Storage::Close();
    EXPECT_TRUE(fs::exists(dir_ + "/xdg/tessera/tessera.db"));
}

TEST_F(StorageTest, UnusableDataFolderRunsOnSessionDefaults) {
    Storage::Close();
    // A regular file stands where a parent folder is needed, so creating "file/sub" fails even for
    // root, whom permissions would not stop.
    WriteBytes(dir_ + "/file", "x");
    EXPECT_FALSE(Storage::Open(dir_ + "/file/sub"));
    EXPECT_TRUE(log_.Has("data folder"));
    EXPECT_FALSE(Storage::IsOpen());

    Prefs::SetInt("coins", 5);
    EXPECT_EQ(Prefs::GetInt("coins"), 5) << "the session still works from memory";
    // Starts as true so that the final check proves the completion really reported a failure.
    bool saved = true, called = false;
    SaveSystem::Save("USER_PROFILE", json{{"a", 1}}, [&](bool ok) { saved = ok, called = true; });
    EXPECT_FALSE(called) << "completions are never synchronous";
    MainThread::RunPending();
    EXPECT_TRUE(called);
    EXPECT_FALSE(saved);
}

// --- Prefs -------------------------------------------------------------------------------------

TEST_F(StorageTest, PrefsValuesSurviveReopen) {
    const std::string big(200000, 'z');
    // The length is given because the NUL would otherwise end the string after "a".
    const std::string withNul("a\0b", 3);
    // Pasted into a statement, this text would close the literal and drop the table. It is stored
    // as key and as value, and both must come back unchanged.
    const std::string injection = "'); DROP TABLE prefs; --";
    Prefs::SetInt("VANTOR_COINS", 1250);
    Prefs::SetInt("min", std::numeric_limits<int>::min());
    Prefs::SetInt("max", std::numeric_limits<int>::max());
    Prefs::SetFloat("MusicPreference", 0.1f);
    // The smallest subnormal, infinity and negative zero are values that a detour through rounded
    // text, or a flush to zero, would easily lose.
    Prefs::SetFloat("tiny", std::numeric_limits<float>::denorm_min());
    Prefs::SetFloat("inf", std::numeric_limits<float>::infinity());
    Prefs::SetFloat("negzero", -0.0f);
    Prefs::SetString("localization", "Français ✓");
    Prefs::SetString("empty", "");
    Prefs::SetString("nul", withNul);
    Prefs::SetString("big", big);
    Prefs::SetString(injection, injection);
    Prefs::SetString("", "empty key");
    Prefs::SetInt("overwritten", 1);
    Prefs::SetInt("overwritten", 2);

    Reopen();
    EXPECT_EQ(Prefs::GetInt("VANTOR_COINS"), 1250);
    EXPECT_EQ(Prefs::GetInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(Prefs::GetInt("max"), std::numeric_limits<int>::max());
    EXPECT_EQ(Prefs::GetFloat("MusicPreference"), 0.1f) << "floats come back bit for bit";
    EXPECT_EQ(Prefs::GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(Prefs::GetFloat("inf"), std::numeric_limits<float>::infinity());
    // -0.0f compares equal to 0.0f, so only the sign bit can prove it survived. The default is
    // positive, so a lost key fails here too.
    EXPECT_TRUE(std::signbit(Prefs::GetFloat("negzero", 1.0f)));
    EXPECT_EQ(Prefs::GetString("localization"), "Français ✓");
    EXPECT_TRUE(Prefs::HasKey("empty"));
    // The default differs from the stored value, so this tells a stored empty string from an
    // absent key.
    EXPECT_EQ(Prefs::GetString("empty", "default"), "");
    EXPECT_EQ(Prefs::GetString("nul"), withNul);
    EXPECT_EQ(Prefs::GetString("big"), big);
    EXPECT_EQ(Prefs::GetString(injection), injection);
    EXPECT_EQ(Prefs::GetString(""), "empty key");
    EXPECT_EQ(Prefs::GetInt("overwritten"), 2);
    EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(StorageTest, PrefsKeepOneTypePerKey) {
    Prefs::SetInt("i", 3);
    Prefs::SetFloat("f", 2.5f);
    Prefs::SetString("s", "7");
    // Read as a type the key does not hold: the default, before and after a restart.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(Prefs::GetInt("i", -1), 3);
        EXPECT_EQ(Prefs::GetFloat("i", -1.0f), -1.0f);
        EXPECT_EQ(Prefs::GetString("i", "d"), "d");
        EXPECT_EQ(Prefs::GetInt("f", -1), -1);
        EXPECT_EQ(Prefs::GetFloat("f", -1.0f), 2.5f);
        EXPECT_EQ(Prefs::GetString("f", "d"), "d");
        EXPECT_EQ(Prefs::GetInt("s", -1), -1) << "a numeric string is still a string";
        EXPECT_EQ(Prefs::GetFloat("s", -1.0f), -1.0f);
        EXPECT_EQ(Prefs::GetString("s", "d"), "7");
        // The first pass reads values as they were set in this session, the second reads them back
        // from the file. Types have to be kept apart in both places.
        Reopen();
    }
    // Setting another type replaces the value.
    Prefs::SetString("i", "now text");
    Prefs::SetInt("f", 9);
    Reopen();
    EXPECT_EQ(Prefs::GetInt("i", -1), -1);
    EXPECT_EQ(Prefs::GetString("i"), "now text");
    EXPECT_EQ(Prefs::GetInt("f", -1), 9);
    EXPECT_EQ(Prefs::GetFloat("f", -1.0f), -1.0f);
}

TEST_F(StorageTest, PrefsDeleteKeyAndDeleteAllAreStored) {
    Prefs::SetInt("a", 1);
    Prefs::SetInt("b", 2);
    Prefs::SetString("c", "x");
    ASSERT_TRUE(SaveNow("USER_PROFILE", json{{"coins", 3}}));
    EXPECT_TRUE(Prefs::HasKey("a"));
    EXPECT_FALSE(Prefs::HasKey("missing"));

    Prefs::DeleteKey("a");
    // Deleting a key that was never stored is allowed and must not disturb the others.
    Prefs::DeleteKey("missing");
    EXPECT_FALSE(Prefs::HasKey("a"));
    EXPECT_EQ(Prefs::GetInt("a", -1), -1);
    Reopen();
    EXPECT_FALSE(Prefs::HasKey("a"));
    EXPECT_EQ(Prefs::GetInt("b"), 2);

    Prefs::DeleteAll();
    EXPECT_FALSE(Prefs::HasKey("b"));
    Reopen();
    EXPECT_FALSE(Prefs::HasKey("b"));
    EXPECT_FALSE(Prefs::HasKey("c"));
    EXPECT_TRUE(ExistsNow("USER_PROFILE")) << "DeleteAll is for settings only";
    // Setting a key after DeleteAll must reach the file again, which the last reopen shows.
    Prefs::SetInt("after", 4);
    Reopen();
    EXPECT_EQ(Prefs::GetInt("after"), 4);
}

// A setting written again with the value it holds is already on file; the writes reuse their
// prepared statements, which follow the store from one file to the next.
TEST_F(StorageTest, PrefsRewritesAndDeletesStayRightAcrossStores) {
    struct Step {
        const char* key;
        int value;  // -1 deletes
    };
    // "a" goes 1, 1, 2, 1: the last write repeats an earlier value but not the current one, so it
    // may not be skipped. "b" is deleted twice and then given 5 again, and "c" gets 7 back after
    // its delete, so a delete must also forget that the value was on file.
    const Step steps[] = {{"a", 1}, {"a", 1}, {"a", 2}, {"a", 1}, {"b", 5}, {"b", -1}, {"b", -1}, {"b", 5}, {"c", 7},
                          {"c", -1}, {"c", 7}, {"c", 7}};
    for (const Step& step : steps) {
        if (step.value < 0) Prefs::DeleteKey(step.key);
        else Prefs::SetInt(step.key, step.value);
    }
    Reopen();
    EXPECT_EQ(Prefs::GetInt("a"), 1);
    EXPECT_EQ(Prefs::GetInt("b"), 5);
    EXPECT_EQ(Prefs::GetInt("c"), 7);

    // Both files get a = 1. If the remembered value or the prepared statement outlived its store,
    // the write to the second file would be skipped or land in the first.
    const std::string first = dir_;
    const std::string second = MakeTempDir();
    Storage::Close();
    ASSERT_TRUE(Storage::Open(second));
    Prefs::SetInt("a", 1);  // not in this file yet
    Prefs::SetInt("d", 9);
    Prefs::DeleteKey("c");
    Storage::Close();
    ASSERT_TRUE(Storage::Open(first));
    EXPECT_EQ(Prefs::GetInt("a"), 1);
    EXPECT_EQ(Prefs::GetInt("c"), 7) << "the second store's delete went to its own file";
    EXPECT_FALSE(Prefs::HasKey("d"));
    Prefs::SetInt("c", 8);
    Storage::Close();
    ASSERT_TRUE(Storage::Open(second));
    EXPECT_EQ(Prefs::GetInt("a"), 1);
    EXPECT_EQ(Prefs::GetInt("d"), 9);
    EXPECT_FALSE(Prefs::HasKey("c"));
    // Closed before its folder is deleted, so no connection is left on a removed file.
    Storage::Close();
    std::error_code ec;
    fs::remove_all(second, ec);
    ASSERT_TRUE(Storage::Open(first));
    EXPECT_EQ(Prefs::GetInt("c"), 8);
    EXPECT_FALSE(log_.Has("Storage")) << "no write failed";
}

TEST_F(StorageTest, PrefsRefuseNaNAndKeepTheOldValue) {
    Prefs::SetFloat("volume", 0.5f);
    Prefs::SetFloat("volume", std::nanf(""));
    EXPECT_TRUE(log_.Has("NaN"));
    EXPECT_EQ(Prefs::GetFloat("volume"), 0.5f);
    // The check before this reads the session's value; the one after the reopen shows that the
    // refused write did not reach the file either.
    Reopen();
    EXPECT_EQ(Prefs::GetFloat("volume"), 0.5f);
}

TEST_F(StorageTest, PrefsReadDefaultsWhileClosedAndDoNotLeakIntoTheNextStore) {
    Prefs::SetInt("kept", 1);
    Storage::Close();
    EXPECT_FALSE(Prefs::HasKey("kept")) << "closed store reads defaults";
    // With no store open the value lives in memory only, and the next Open replaces that memory
    // with what the file holds.
    Prefs::SetInt("session", 2);
    EXPECT_EQ(Prefs::GetInt("session"), 2);
    EXPECT_TRUE(log_.Has("no store open"));
    ASSERT_TRUE(Storage::Open(dir_));
    EXPECT_EQ(Prefs::GetInt("kept"), 1);
    EXPECT_FALSE(Prefs::HasKey("session"));
}

TEST_F(StorageTest, PrefsSkipStoredValuesTheyCannotHold) {
    Storage::Close();
    {
        // The inner block closes this connection before the store opens the file.
        RawDb raw(DbPath());
        // 5000000000 is above the int maximum of 2147483647, so it must read as the default and
        // not as a cut-off number. A blob and a NULL match none of the three setting types.
        raw.Query("INSERT INTO prefs(key, value) VALUES('wide', 5000000000), ('blob', x'00ff'), ('null', NULL),"
                  " ('fine', 12)");
    }
    ASSERT_TRUE(Storage::Open(dir_));
    EXPECT_EQ(Prefs::GetInt("fine"), 12);
    EXPECT_EQ(Prefs::GetInt("wide", -1), -1);
    EXPECT_FALSE(Prefs::HasKey("blob"));
    EXPECT_FALSE(Prefs::HasKey("null"));
    EXPECT_TRUE(log_.Has("wide"));
    // Deleting a key the cache skipped still removes it from the file.
    Prefs::DeleteKey("wide");
    EXPECT_TRUE(RawDb(DbPath()).Query("SELECT key FROM prefs WHERE key = 'wide'").empty());
}

// --- SaveSystem --------------------------------------------------------------------------------

TEST_F(StorageTest, ProbeTellsAStoredKeyAMissingOneAndAStoreThatCannotBeAsked) {
    SaveSystem::Save("MatchLine", json{{"Score", 3}});
    std::vector<SaveSystem::Presence> seen;
    auto note = [&](SaveSystem::Presence p) { seen.push_back(p); };
    SaveSystem::Probe("MatchLine", note);
    SaveSystem::Probe("Match3", note);
    // Settling before the close gives the first two probes an open store to look in.
    Settle();
    Storage::Close();
    // With the store closed the answer is Unknown, not Absent, so a caller does not mistake a
    // store that cannot be asked for a player without a save.
    SaveSystem::Probe("MatchLine", note);
    Settle();
    EXPECT_EQ(seen, (std::vector<SaveSystem::Presence>{SaveSystem::Presence::Present, SaveSystem::Presence::Absent,
                                                       SaveSystem::Presence::Unknown}));
    ASSERT_TRUE(Storage::Open(dir_));
    EXPECT_TRUE(ExistsNow("MatchLine")) << "a failed look changes nothing";
}

TEST_F(StorageTest, SaveSystemCompletesOnTheMainThreadOnlyDuringRunPending) {
    const auto mainThread = std::this_thread::get_id();
    std::vector<std::string> calls;
    auto note = [&](std::string what) {
        EXPECT_EQ(std::this_thread::get_id(), mainThread) << what;
        calls.push_back(std::move(what));
    };
    SaveSystem::Save("Match3", json{{"score", 10}}, [&](bool ok) { note(ok ? "save" : "save failed"); });
    SaveSystem::Exists("Match3", [&](bool exists) { note(exists ? "exists" : "absent"); });
    SaveSystem::Load("Match3", [&](bool ok, json value) { note(ok ? "load " + value.dump() : "load failed"); });
    SaveSystem::Delete("Match3", [&](bool ok) { note(ok ? "delete" : "delete failed"); });
    SaveSystem::Exists("Match3", [&](bool exists) { note(exists ? "exists" : "absent"); });

    // Flush returns once the five calls are done, so the empty list proves that completions wait
    // for the main thread and not merely for the work.
    SaveSystem::Flush();
    EXPECT_TRUE(calls.empty()) << "work is done, but nothing runs before RunPending";
    EXPECT_TRUE(MainThread::HasPending());
    MainThread::RunPending();
    EXPECT_EQ(calls, (std::vector<std::string>{"save", "exists", R"(load {"score":10})", "delete", "absent"}));
}

TEST_F(StorageTest, SaveSystemRunsCallsInOrder) {
    // Without waiting in between, each call sees the effect of every call before it.
    std::vector<std::string> seen;
    auto saveAs = [&](int n) {
        // n is captured by value because saveAs has returned by the time the completion runs; seen
        // outlives the Settle below and can be a reference.
        SaveSystem::Save("MatchLine", json{{"n", n}}, [&seen, n](bool ok) { seen.push_back("save " + std::to_string(n) + (ok ? "" : "!")); });
    };
    auto load = [&] {
        SaveSystem::Load("MatchLine", [&seen](bool ok, json v) { seen.push_back(ok ? "load " + v["n"].dump() : "load none"); });
    };
    auto exists = [&] {
        SaveSystem::Exists("MatchLine", [&seen](bool e) { seen.push_back(e ? "exists" : "absent"); });
    };
    exists();
    saveAs(1);
    saveAs(2);
    load();
    // No callback, so this delete leaves no entry: in the expected list "load 2" is followed
    // directly by "absent" and "load none".
    SaveSystem::Delete("MatchLine");
    exists();
    load();
    saveAs(3);
    exists();
    load();
    SaveSystem::Delete("MatchLine", [&seen](bool ok) { seen.push_back(ok ? "delete" : "delete!"); });
    // The key is already gone, and deleting it again still reports success.
    SaveSystem::Delete("MatchLine", [&seen](bool ok) { seen.push_back(ok ? "delete" : "delete!"); });
    exists();
    Settle();
    EXPECT_EQ(seen, (std::vector<std::string>{"absent", "save 1", "save 2", "load 2", "absent", "load none",
                                              "save 3", "exists", "load 3", "delete", "delete", "absent"}));
}

TEST_F(StorageTest, SavedObjectsSurviveReopenAndCloseFinishesTheQueue) {
    json big = json::object();
    // Two thousand cells make an object far larger than one database page, so it must be stored
    // and read back across many pages.
    for (int i = 0; i < 2000; ++i) big["cell" + std::to_string(i)] = {{"row", i / 10}, {"col", i % 10}, {"c", "Blue"}};
    const std::string odd = "Robert'); DROP TABLE saves;--";
    int completions = 0;
    // Adds 1 for a success and 0 for a failure, so a total of 3 means that all three saves with
    // this callback worked.
    auto count = [&](bool ok) { completions += ok; };
    SaveSystem::Save("USER_PROFILE", big, count);
    SaveSystem::Save(odd, json{{"odd", true}}, count);
    SaveSystem::Save("", json::array({1, 2, 3}), count);
    for (int i = 0; i < 100; ++i) SaveSystem::Save("slot" + std::to_string(i), json{{"i", i}});
    SaveSystem::Delete("slot50");
    // No Flush: a normal exit must not lose what was queued.
    Storage::Close();
    // Close finished the saves but did not run their completions; they waited in the main-thread
    // queue, which outlives the store.
    MainThread::RunPending();
    EXPECT_EQ(completions, 3);

    ASSERT_TRUE(Storage::Open(dir_));
    auto [ok, value] = LoadNow("USER_PROFILE");
    ASSERT_TRUE(ok);
    EXPECT_EQ(value, big);
    EXPECT_EQ(LoadNow(odd).second, (json{{"odd", true}}));
    EXPECT_EQ(LoadNow("").second, json::array({1, 2, 3}));
    EXPECT_EQ(LoadNow("slot99").second, (json{{"i", 99}}));
    EXPECT_FALSE(ExistsNow("slot50"));
    EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(StorageTest, UnparsableSavedObjectLoadsAsFailedAndIsNeverLost) {
    ASSERT_TRUE(SaveNow("USER_PROFILE", json{{"coins", 500}}));
    // Cuts the JSON short while the store is open, so the next load has to meet the changed row in
    // the file. The temporary connection closes at the end of this statement.
    RawDb(DbPath()).Query("UPDATE saves SET value = '{\"coins\": 5' WHERE key = 'USER_PROFILE'");

    for (int attempt = 0; attempt < 2; ++attempt) {
        // Cleared on each attempt, so the second load has to log its own error and cannot pass on
        // the first one's.
        log_.Clear();
        auto [ok, value] = LoadNow("USER_PROFILE");
        EXPECT_FALSE(ok);
        EXPECT_TRUE(value.is_null());
        EXPECT_TRUE(log_.Has("USER_PROFILE")) << "the error names the key";
        EXPECT_TRUE(ExistsNow("USER_PROFILE")) << "loading does not delete it";
    }
    RawDb raw(DbPath());
    EXPECT_EQ(raw.Query("SELECT value FROM saves WHERE key = 'USER_PROFILE'"),
              std::vector<std::string>{"{\"coins\": 5"});
    EXPECT_EQ(raw.Query("SELECT value FROM saves_aside WHERE key = 'USER_PROFILE'"),
              std::vector<std::string>{"{\"coins\": 5"})
        << "one copy kept aside, not one per load";

    // The game may then write a fresh profile over it; the unreadable one is still kept.
    ASSERT_TRUE(SaveNow("USER_PROFILE", json{{"coins", 0}}));
    EXPECT_EQ(LoadNow("USER_PROFILE").second, (json{{"coins", 0}}));
    EXPECT_EQ(raw.Query("SELECT value FROM saves_aside WHERE key = 'USER_PROFILE'"),
              std::vector<std::string>{"{\"coins\": 5"});
}

TEST_F(StorageTest, SaveWithInvalidUtf8KeepsTheRestOfTheObject) {
    // A lone 0xE9 byte is not valid UTF-8, and by default the JSON library throws when asked to
    // write it. The save must succeed all the same, with the byte replaced by U+FFFD, which is EF
    // BF BD in UTF-8.
    ASSERT_TRUE(SaveNow("USER_PROFILE", json{{"name", std::string("Zo\xe9")}, {"coins", 42}}));
    EXPECT_TRUE(log_.Has("USER_PROFILE"));
    auto [ok, value] = LoadNow("USER_PROFILE");
    ASSERT_TRUE(ok);
    EXPECT_EQ(value["coins"], 42);
    EXPECT_EQ(value["name"], "Zo\xEF\xBF\xBD");
}

TEST_F(StorageTest, SaveSystemWithoutStoreFailsThroughTheMainThread) {
    Storage::Close();
    std::vector<std::string> seen;
    SaveSystem::Exists("k", [&](bool e) { seen.push_back(e ? "exists" : "absent"); });
    SaveSystem::Load("k", [&](bool ok, json) { seen.push_back(ok ? "loaded" : "not loaded"); });
    SaveSystem::Save("k", json{}, [&](bool ok) { seen.push_back(ok ? "saved" : "not saved"); });
    SaveSystem::Delete("k", [&](bool ok) { seen.push_back(ok ? "deleted" : "not deleted"); });
    // No store is open to do the work, yet the answers still arrive only through RunPending and in
    // call order, so callers need no special case for a closed store.
    SaveSystem::Flush();
    EXPECT_TRUE(seen.empty());
    MainThread::RunPending();
    EXPECT_EQ(seen, (std::vector<std::string>{"absent", "not loaded", "not saved", "not deleted"}));
}

// --- damaged files -----------------------------------------------------------------------------

struct Damage {
    // Becomes the last part of the test's name, so use only letters, digits and underscores,
    // without repeats.
    const char* name;
    // Puts the damaged file(s) in place; the folder holds a healthy store with data before.
    std::function<void(const std::string& dbPath)> apply;
};

class StorageDamageTest : public StorageTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(StorageDamageTest, DamagedFileIsKeptAsideAndTheStoreStartsEmpty) {
    Prefs::SetInt("VANTOR_COINS", 900);
    json profile = json::object();
    // Some 400 strings of 100 characters make well over 40 KB, so truncating or garbling the file
    // hits real content and not just its first page.
    for (int i = 0; i < 400; ++i) profile["item" + std::to_string(i)] = std::string(100, 'a' + i % 26);
    ASSERT_TRUE(SaveNow("USER_PROFILE", profile));
    Storage::Close();

    GetParam().apply(DbPath());
    // Taken after the damage and before Open, because Open moves the file away. For a folder this
    // stays empty and the byte comparison below is skipped.
    const std::string damaged = fs::is_regular_file(DbPath()) ? ReadBytes(DbPath()) : "";
    const bool hadWal = fs::exists(DbPath() + "-wal");
    const std::string wal = hadWal ? ReadBytes(DbPath() + "-wal") : "";
    log_.Clear();

    ASSERT_TRUE(Storage::Open(dir_));
    EXPECT_TRUE(log_.Has("unusable")) << "the damage is logged as an error";
    const auto aside = AsideFiles();
    ASSERT_FALSE(aside.empty());
    const std::string kept = dir_ + "/" + aside.front();
    // (Compared as booleans: a diff of binary files helps nobody.)
    if (fs::is_regular_file(kept)) {
        EXPECT_TRUE(ReadBytes(kept) == damaged) << "kept byte for byte";
    }
    if (hadWal) {
        ASSERT_TRUE(fs::exists(kept + "-wal")) << "the log goes aside with its database";
        EXPECT_TRUE(ReadBytes(kept + "-wal") == wal) << "the log is kept byte for byte";
    }

    // A fresh, working store: defaults, then writes that last.
    EXPECT_FALSE(Prefs::HasKey("VANTOR_COINS"));
    EXPECT_FALSE(ExistsNow("USER_PROFILE"));
    Prefs::SetInt("VANTOR_COINS", 10);
    ASSERT_TRUE(SaveNow("Match3", json{{"fresh", true}}));
    // Proves that the replacement store reaches the disk; comparing the list of kept files
    // afterwards shows that this second open found nothing wrong.
    Reopen();
    EXPECT_EQ(Prefs::GetInt("VANTOR_COINS"), 10);
    EXPECT_TRUE(LoadNow("Match3").first);
    EXPECT_EQ(AsideFiles(), aside) << "a healthy store is not set aside again";
}

void TruncateTo(const std::string& path, double fraction) {
    const auto size = fs::file_size(path);
    // The casts bind first, so the integer division rounds down to whole 4096-byte blocks. A file
    // of 53248 bytes at 0.5 gives 26624, and then 6 * 4096 = 24576.
    fs::resize_file(path, static_cast<uintmax_t>(static_cast<double>(size) * fraction) / 4096 * 4096);
}

INSTANTIATE_TEST_SUITE_P(
    Files, StorageDamageTest,
    ::testing::Values(
        Damage{"RandomBytes", [](const std::string& p) { WriteBytes(p, RandomBytes(64 * 1024, 7)); }},
        Damage{"Text", [](const std::string& p) { WriteBytes(p, "these are not the droids\n"); }},
        Damage{"TruncatedDatabase", [](const std::string& p) { TruncateTo(p, 0.5); }},
        Damage{"TruncatedToOnePage", [](const std::string& p) { fs::resize_file(p, 4096); }},
        Damage{"GarbledHeader",
               [](const std::string& p) {
                   std::string bytes = ReadBytes(p);
                   // The first 100 bytes are SQLite's file header; the pages behind it stay
                   // intact, so the file is refused although its data is still there.
                   for (size_t i = 0; i < 100; ++i) bytes[i] = static_cast<char>(i * 37);
                   WriteBytes(p, bytes);
               }},
        Damage{"GarbledPages",
               [](const std::string& p) {
                   std::string bytes = ReadBytes(p);
                   const std::string noise = RandomBytes(bytes.size(), 3);
                   // The first 4096 bytes keep their valid header and only every third byte after
                   // them changes, so the file still looks like a database until its pages are
                   // examined.
                   for (size_t i = 4096; i < bytes.size(); i += 3) bytes[i] = noise[i];
                   WriteBytes(p, bytes);
               }},
        Damage{"RandomBytesWithLogFiles",
               [](const std::string& p) {
                   WriteBytes(p, RandomBytes(8192, 11));
                   WriteBytes(p + "-wal", RandomBytes(5000, 12));
                   WriteBytes(p + "-shm", RandomBytes(32768, 13));
               }},
        Damage{"ForeignDatabase",
               [](const std::string& p) {
                   fs::remove(p);
                   // A sound SQLite file whose prefs table has the wrong columns. Nothing is
                   // corrupt here, so a check of the file's integrity alone would accept it.
                   RawDb(p).Query("CREATE TABLE prefs(a, b, c, d)");
               }},
        Damage{"FolderInItsPlace",
               [](const std::string& p) {
                   fs::remove(p);
                   fs::create_directory(p);
                   // With a file inside, the folder cannot be replaced by a plain remove; it has
                   // to be moved aside whole.
                   WriteBytes(p + "/inside", "kept too");
               }}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

TEST_F(StorageTest, EveryDamagedFileGetsItsOwnNameAside) {
    Storage::Close();
    for (unsigned round = 0; round < 3; ++round) {
        // Overwrites the new database that the previous round's Open created, so each round has
        // one more file to set aside.
        WriteBytes(DbPath(), RandomBytes(4096, round));
        ASSERT_TRUE(Storage::Open(dir_));
        Storage::Close();
    }
    const auto aside = AsideFiles();
    ASSERT_EQ(aside.size(), 3u) << "within one second, no copy overwrites another";
    std::vector<std::string> contents;
    for (const auto& name : aside) contents.push_back(ReadBytes(dir_ + "/" + name));
    for (unsigned round = 0; round < 3; ++round) {
        // Searches by content, since sorted names need not follow the order of the rounds.
        EXPECT_NE(std::find(contents.begin(), contents.end(), RandomBytes(4096, round)), contents.end());
    }
}

TEST_F(StorageTest, LogFilesWithoutTheirDatabaseAreKeptAside) {
    Storage::Close();
    fs::remove(DbPath());
    // A log left beside a newly made database would be taken as belonging to it, so it must be
    // moved away before the database is created.
    WriteBytes(DbPath() + "-wal", RandomBytes(3000, 5));
    ASSERT_TRUE(Storage::Open(dir_));
    const auto aside = AsideFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(aside.front().substr(aside.front().size() - 4), "-wal");
    Prefs::SetInt("x", 1);
    Reopen();
    EXPECT_EQ(Prefs::GetInt("x"), 1);
}

TEST_F(StorageTest, UnreadableFileIsLeftAsItIsAndTheSessionRunsOnDefaults) {
    if (geteuid() == 0) GTEST_SKIP() << "file permissions do not stop root";
    Prefs::SetInt("x", 1);
    Storage::Close();
    const std::string before = ReadBytes(DbPath());
    ASSERT_EQ(chmod(DbPath().c_str(), 0), 0);
    EXPECT_FALSE(Storage::Open(dir_));
    EXPECT_EQ(Storage::Status(), OpenStatus::NoStore);
    EXPECT_TRUE(AsideFiles().empty());
    // Nothing read, so nothing may be written over it later either.
    Prefs::SetInt("x", 5);
    // Asking for a retry must not push the 5 into a file whose contents were never read; the bytes
    // and the final value of 1 show that it did not.
    Storage::RetryWrites(true);
    // Readable again before the comparison, as ReadBytes would otherwise return an empty string.
    ASSERT_EQ(chmod(DbPath().c_str(), 0600), 0);
    EXPECT_TRUE(ReadBytes(DbPath()) == before);
    Reopen();
    EXPECT_EQ(Prefs::GetInt("x"), 1);
}

TEST_F(StorageTest, ReadOnlyFileIsReadAndItsWritesWaitUntilItCanBeWritten) {
    if (geteuid() == 0) GTEST_SKIP() << "file permissions do not stop root";
    Prefs::SetInt("VANTOR_COINS", 50);
    ASSERT_TRUE(SaveNow("USER_PROFILE", json{{"uses", 3}}));
    Storage::Close();
    ASSERT_EQ(chmod(DbPath().c_str(), 0444), 0);
    ASSERT_TRUE(Storage::Open(dir_));
    EXPECT_EQ(Storage::Status(), OpenStatus::Degraded);
    EXPECT_EQ(Storage::WriteProblem(), "the save file is read-only");
    EXPECT_EQ(Prefs::GetInt("VANTOR_COINS"), 50);
    EXPECT_EQ(LoadNow("USER_PROFILE").second, (json{{"uses", 3}}));
    Prefs::SetInt("VANTOR_COINS", 60);
    // The completion reports failure because nothing reached the file, yet the value is held as a
    // waiting write, and the next load returns it in place of the stored 3.
    EXPECT_FALSE(SaveNow("USER_PROFILE", json{{"uses", 2}}));
    EXPECT_EQ(LoadNow("USER_PROFILE").second, (json{{"uses", 2}})) << "a waiting write is what the game reads";
    ASSERT_EQ(chmod(DbPath().c_str(), 0644), 0);
    Storage::RetryWrites(true);
    Settle();
    // A second retry follows once the queued work has settled; only then is the store expected to
    // report that it is healthy.
    Storage::RetryWrites(true);
    EXPECT_EQ(Storage::Status(), OpenStatus::Healthy);
    EXPECT_EQ(Storage::WriteProblem(), "");
    Reopen();
    EXPECT_EQ(Prefs::GetInt("VANTOR_COINS"), 60);
    EXPECT_EQ(LoadNow("USER_PROFILE").second, (json{{"uses", 2}}));
    EXPECT_TRUE(AsideFiles().empty());
}

// --- other processes ---------------------------------------------------------------------------

// A real restart: another process writes, the next one reads. `killed` ends the writer with
// SIGKILL as soon as its calls have completed, instead of a normal exit.
TEST_F(StorageTest, ValuesWrittenByAnEarlierProcessAreThere) {
    for (bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed" : "normal exit");
        const std::string key = killed ? "killed" : "exited";
        Storage::Close();
        // The lambda works on the child's copy of memory, so nothing it changes is visible here.
        // The test learns only what reached the disk, plus the exit status.
        pid_t pid = Spawn([&] {
            if (!Storage::Open(dir_)) return 2;
            Prefs::SetInt(key, 77);
            Prefs::SetString(key + "_text", "hello");
            bool saved = false;
            SaveSystem::Save(key, json{{"score", 1234}}, [&](bool ok) { saved = ok; });
            if (killed) {
                // Waits for the save's completion, so the kill comes after the write was reported
                // and the value must survive. No Close runs on this path, so the next process
                // meets the files just as the kill left them.
                SaveSystem::Flush();
                MainThread::RunPending();
                if (!saved) return 3;
                raise(SIGKILL);
            }
            Storage::Close();
            return 0;
        });
        ASSERT_GT(pid, 0);
        const int status = WaitFor(pid);
        if (killed) {
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
        } else {
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        }
        ASSERT_TRUE(Storage::Open(dir_));
        EXPECT_EQ(Prefs::GetInt(key), 77);
        EXPECT_EQ(Prefs::GetString(key + "_text"), "hello");
        EXPECT_EQ(LoadNow(key).second, (json{{"score", 1234}}));
        EXPECT_TRUE(AsideFiles().empty());
    }
}

// What the crash test's writer stores: sizes vary so the object spans a changing number of pages.
std::string CrashPayload(int n) {
    // Multiplication and remainder come before the addition, so sizes run from 2048 to 10239: n =
    // 1 gives 2845, and n = 11 gives 2048 + 8767 % 8192 = 2623.
    const size_t size = 2048 + static_cast<size_t>(n) * 797 % 8192;
    std::string s(size, ' ');
    uint32_t x = static_cast<uint32_t>(n) * 2654435761u + 1;
    for (char& c : s) {
        // Unsigned arithmetic wraps by definition, so the text depends on n alone. The parent can
        // rebuild it from the stored counter and find any torn or mixed object.
        x = x * 1664525u + 1013904223u;
        c = static_cast<char>('a' + (x >> 24) % 26);
    }
    return s;
}

json CrashObject(int n) { return json{{"counter", n}, {"payload", CrashPayload(n)}, {"size", CrashPayload(n).size()}}; }

// One record on the pipe: the last number known to be in each place, with -1 in save when this
// process has saved nothing yet. Writes this small to a pipe are atomic, so a kill does not leave
// half a record.
struct Committed {
    int32_t prefs;
    int32_t save;
};

// The writer: counts up, storing each number in Prefs and then in a saved object, and reports
// each number once its write has completed. Never returns normally; the parent kills it.
int CrashWriter(const std::string& dir, int reportFd) {
    if (!Storage::Open(dir)) return 2;
    // Short bursts never fill the log enough for SQLite's own checkpoint, so copy the log into
    // the database now and then, as a long session would: kills then also land mid-checkpoint.
    RawDb checkpointer(Storage::DatabasePath());
    // Continues from the stored counter, so numbers keep rising across rounds and a value that
    // went back can be noticed.
    int n = Prefs::GetInt("crash_counter", 0);
    int saved = -1;  // nothing saved by this process yet (the stored object may lag behind n)
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        ++n;
        Prefs::SetInt("crash_counter", n);
        // saved still holds the previous number here: after this report n is known to be in Prefs,
        // but not yet in a saved object.
        Committed c{n, saved};
        if (write(reportFd, &c, sizeof c) != sizeof c) return 4;
        bool ok = false;
        SaveSystem::Save("crash_object", CrashObject(n), [&](bool result) { ok = result; });
        SaveSystem::Flush();
        MainThread::RunPending();
        if (!ok) return 3;
        saved = n;
        c = {n, saved};
        // Runs after the save has completed but before it is reported, so a kill in here can leave
        // the file one step ahead of the last report.
        if (n % 8 == 0) checkpointer.Query("PRAGMA wal_checkpoint(PASSIVE)");
        if (write(reportFd, &c, sizeof c) != sizeof c) return 4;
    }
    // Reached only if no kill came within 20 seconds; it keeps an orphaned writer from running on,
    // and the parent counts any normal exit as a failure.
    return 5;
}

TEST_F(StorageTest, SigkillDuringWriteBurstsLosesNothingCommitted) {
    int rounds = 40;
    // Text that is not a number converts to 0, and max then makes it one round, so the test cannot
    // pass without running.
    if (const char* env = std::getenv("TESSERA_KILL_ROUNDS")) rounds = std::max(1, std::atoi(env));
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> delayUs(0, 60000);
    Storage::Close();

    int lastPrefs = 0;
    int lastSaved = -1;
    int roundsWithProgress = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = Spawn([&] {
            close(fds[0]);
            return CrashWriter(dir_, fds[1]);
        });
        ASSERT_GT(pid, 0);
        // The parent must give up its own write end. Otherwise the read loop below would never see
        // the end of the pipe, even with the child dead.
        close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        kill(pid, SIGKILL);
        const int status = WaitFor(pid);

        Committed reported{-1, -1};
        std::string bytes;
        char buf[4096];
        // Bytes written before the kill stay in the pipe after the writer's death, so it can be
        // read to its end now.
        for (ssize_t got; (got = read(fds[0], buf, sizeof buf)) > 0;) bytes.append(buf, static_cast<size_t>(got));
        close(fds[0]);
        if (bytes.size() >= sizeof reported) {
            // Takes the last whole record: 20 bytes hold two records of 8, and (2 - 1) * 8 = 8 is
            // where the second begins.
            std::memcpy(&reported, bytes.data() + (bytes.size() / sizeof reported - 1) * sizeof reported,
                        sizeof reported);
        }
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer stopped by itself, status " << status;

        ASSERT_TRUE(Storage::Open(dir_));
        ASSERT_TRUE(AsideFiles().empty()) << "the store must stay readable";
        const int prefs = Prefs::GetInt("crash_counter", 0);
        EXPECT_GE(prefs, lastPrefs) << "a committed value went back";
        auto [ok, object] = LoadNow("crash_object");
        // Still -1 if the kill came before the first report; then only the comparison with the
        // previous round applies.
        if (reported.prefs >= 0) {
            EXPECT_GE(prefs, reported.prefs) << "a reported Prefs write was lost";
            // The writer stores before it reports, so the file may be one ahead: with 5 as the
            // last report, a kill right after storing 6 leaves 6, but 7 is impossible.
            EXPECT_LE(prefs, reported.prefs + 1);
            if (reported.prefs > lastPrefs) ++roundsWithProgress;
        }
        if (ok) {
            const int saved = JsonGet<int>(object, "counter", -1);
            EXPECT_TRUE(object["payload"] == CrashPayload(saved)) << "the saved object is whole";
            EXPECT_EQ(object["size"], CrashPayload(saved).size());
            EXPECT_GE(saved, reported.save) << "a reported save was lost";
            // After a report of {7, 6} the object may hold 6 or 7. Without a reported save it may
            // come from an earlier round or be this writer's first, so only the Prefs counter
            // limits it.
            EXPECT_LE(saved, reported.save < 0 ? prefs : reported.save + 1);
            EXPECT_GE(saved, lastSaved) << "a saved object went back";
            EXPECT_LE(saved, prefs) << "each number is saved only after it is in Prefs";
            lastSaved = saved;
        } else {
            EXPECT_LT(reported.save, 0) << "a reported save is missing";
            // No object at all is acceptable only as long as no round has read one and this writer
            // reported none.
            EXPECT_LT(lastSaved, 0) << "an earlier save is missing";
        }
        EXPECT_TRUE(log_.Lines().empty()) << (log_.Lines().empty() ? "" : log_.Lines().front());
        lastPrefs = prefs;
        Storage::Close();
        // Stops at the first bad round, since later ones would build on the same bad state.
        if (HasFatalFailure() || HasNonfatalFailure()) break;
    }
    // Every kill could land before the first write, and the checks above would then pass without
    // having tested anything.
    EXPECT_GT(roundsWithProgress, 0) << "the writer never got to write";
    std::cout << "[ storage  ] survived " << rounds << " SIGKILL rounds; " << roundsWithProgress
              << " of them committed new values; counter at " << lastPrefs << std::endl;
}


// No file may grow in the child (RLIMIT_FSIZE 0), which is what a full disk looks like to the
// store: the WAL index cannot be made and no write lands. The store must stay where it is, be
// read, and write what waited once there is room again.
TEST_F(StorageTest, AFullDiskLeavesTheStoreInPlaceAndWritesWhatWaitedOnceThereIsRoom) {
    Prefs::SetInt("VANTOR_COINS", 50);
    ASSERT_TRUE(SaveNow("USER_PROFILE", json{{"uses", 3}}));
    Storage::Close();
    pid_t pid = Spawn([&] {
        // Growing a file past the limit raises SIGXFSZ, which ends the process by default.
        // Ignored, it lets the write fail with an error that the store can handle.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        const rlimit roomy = limit;
        // Only the soft limit goes to zero. A process may raise that again up to its hard limit
        // without privileges, which is how room returns further down.
        limit.rlim_cur = 0;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
        // Must end at exactly 1: the open, a setting, a save and a retry all meet the same
        // trouble, but listeners are told once while it lasts.
        int failing = 0;
        std::string why;
        auto sub = Storage::OnWritesFailing.Subscribe([&](const std::string& reason) { ++failing, why = reason; });
        if (!Storage::Open(dir_)) return 11;
        if (Storage::Status() != OpenStatus::Degraded) return 12;
        if (Prefs::GetInt("VANTOR_COINS") != 50) return 13;
        if (LoadNow("USER_PROFILE").second != json{{"uses", 3}}) return 14;
        Prefs::SetInt("VANTOR_COINS", 60);
        // Here a true result is the failure: the save must not claim success while nothing can be
        // written.
        if (SaveNow("USER_PROFILE", json{{"uses", 2}})) return 15;
        Storage::RetryWrites(true);
        Settle();
        // (A file-size limit reads as an I/O error, not as a full disk; the tmpfs fault script
        // sees the real thing.)
        if (failing != 1 || why.empty()) return 16;
        if (setrlimit(RLIMIT_FSIZE, &roomy) != 0) return 17;
        Storage::RetryWrites(true);
        Settle();
        Storage::RetryWrites(true);
        if (Storage::Status() != OpenStatus::Healthy || !Storage::WriteProblem().empty()) return 18;
        Storage::Close();
        return 0;
    });
    const int status = WaitFor(pid);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the step that failed in the child";
    ASSERT_TRUE(Storage::Open(dir_));
    EXPECT_TRUE(AsideFiles().empty());
    EXPECT_EQ(Prefs::GetInt("VANTOR_COINS"), 60);
    EXPECT_EQ(LoadNow("USER_PROFILE").second, (json{{"uses", 2}}));
}

TEST_F(StorageTest, OneGameAtATimeHoldsTheDataFolderAndAKilledOneLetsGo) {
    Storage::Close();
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t holder = Spawn([&] {
        if (!Storage::Open(dir_)) return 2;
        char c = 1;
        if (write(ready[1], &c, 1) != 1) return 3;
        for (;;) pause();
    });
    char c = 0;
    // Blocks until the holder has opened the store, so the attempt below cannot win the race for
    // the lock.
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    EXPECT_FALSE(Storage::Open(dir_));
    EXPECT_EQ(Storage::Status(), OpenStatus::InUse);
    EXPECT_TRUE(Storage::OpenReadOnly(dir_)) << "a report may still read it";
    Storage::Close();
    kill(holder, SIGKILL);
    // Waits until the holder is really gone. kill only sends the signal, so without this the next
    // Open could still find the folder in use.
    waitpid(holder, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    EXPECT_TRUE(Storage::Open(dir_)) << "the lock died with its holder";
    EXPECT_EQ(Storage::Status(), OpenStatus::Healthy);
}

TEST_F(StorageTest, ReadingOnlyChangesNothingEvenOnADamagedFile) {
    Prefs::SetInt("VANTOR_COINS", 7);
    Storage::Close();
    ASSERT_TRUE(Storage::OpenReadOnly(dir_));
    EXPECT_EQ(Prefs::GetInt("VANTOR_COINS"), 7);
    // The value may change for this session but must not reach the file, not even through the
    // retry below; the normal open afterwards still reads 7.
    Prefs::SetInt("VANTOR_COINS", 8);
    EXPECT_FALSE(SaveNow("Match3", json{{"x", 1}}));
    Storage::RetryWrites(true);
    Storage::Close();
    ASSERT_TRUE(Storage::Open(dir_));
    EXPECT_EQ(Prefs::GetInt("VANTOR_COINS"), 7);
    EXPECT_FALSE(ExistsNow("Match3"));
    Storage::Close();

    WriteBytes(DbPath(), RandomBytes(8192, 4));
    // An ordinary Open would set this damaged file aside and start a new one. A read-only open
    // just fails and leaves the bytes where they are.
    EXPECT_FALSE(Storage::OpenReadOnly(dir_));
    Storage::Close();
    EXPECT_TRUE(AsideFiles().empty());
    EXPECT_TRUE(ReadBytes(DbPath()) == RandomBytes(8192, 4));
}

}  // namespace
}  // namespace tessera
