// The store of the browser build: the same Storage, Prefs and SaveSystem interfaces over one
// JSON file, "tessera.json", in the data folder, which lives in IndexedDB through emscripten's
// file system (the page mounts it at /data and loads it before the game starts).
//
// Every commit writes the whole store to "tessera.json.tmp" and renames it over the file, so the
// file is always either the old store or the new one; the page then writes the folder to
// IndexedDB in one transaction (coalesced, after the frame), and at once when the tab is hidden
// or closed, with a synchronous copy in localStorage for a page that goes before IndexedDB is
// done (platform/web/page/pre.js). A file that does not parse as a store is renamed aside as
// "tessera.json.corrupt-<UTC stamp>", never deleted, and a fresh store takes its place.
//
// There are no threads: SaveSystem calls wait in a queue and run between frames (each frame's
// Storage::RetryWrites), their completions posted to the main thread as on the desktop.
#include <emscripten.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/log.h"
#include "platform/main_thread.h"
#include "platform/storage/prefs.h"
#include "platform/storage/save_system.h"
#include "platform/storage/store.h"
#include "platform/web/web_page.h"

namespace tessera {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kStoreFile = "tessera.json";
constexpr const char* kDataRoot = "/data";  // where the page mounts IndexedDB

struct State {
    bool open = false;
    bool readOnly = false;
    OpenStatus status = OpenStatus::NoStore;
    std::string dir;
    json prefs = json::object();  // key -> {"int": n} | {"float": x} | {"string": s}
    json saves = json::object();  // key -> the saved object
    std::string problem;
    std::deque<std::function<void()>> queue;  // SaveSystem work, in call order
};

State& S() {
    static State state;
    return state;
}

std::string StorePath() { return S().dir + "/" + kStoreFile; }

std::string Stamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buf[32];
    std::strftime(buf, sizeof(buf), "%Y%m%dT%H%M%SZ", &utc);
    return buf;
}

void SetProblem(const std::string& problem) {
    State& s = S();
    if (problem == s.problem) return;
    const bool wasFailing = !s.problem.empty();
    s.problem = problem;
    if (!problem.empty()) {
        TLOG_ERROR("storage: writes are failing: " << problem);
        MainThread::Post([problem] { Storage::OnWritesFailing.Raise(problem); });
    } else if (wasFailing) {
        TLOG_INFO("storage: writes reach the store again");
        MainThread::Post([] { Storage::OnWritesRecovered.Raise(); });
    }
}

// Writes the whole store: a temporary file, then a rename over the old one.
bool Commit() {
    State& s = S();
    if (!s.open || s.readOnly) return false;
    json doc = {{"format", 1}, {"prefs", s.prefs}, {"saves", s.saves}};
    const std::string text = doc.dump(-1, ' ', false, json::error_handler_t::replace);
    const std::string tmp = StorePath() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
        if (!out) {
            SetProblem("the browser's storage refused the save");
            return false;
        }
    }
    if (std::rename(tmp.c_str(), StorePath().c_str()) != 0) {
        SetProblem(std::string("the browser's storage refused the save (") + std::strerror(errno) + ")");
        return false;
    }
    SetProblem("");
    web::SchedulePersist();
    return true;
}

// Loads the store file: false when it exists but is not a store (it is then set aside).
bool Load(bool mayMoveAside) {
    State& s = S();
    s.prefs = json::object();
    s.saves = json::object();
    std::error_code ec;
    if (!fs::exists(StorePath(), ec)) return true;
    std::ifstream in(StorePath(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    json doc = json::parse(text.str(), nullptr, false);
    const bool good = !doc.is_discarded() && doc.is_object() && doc.contains("prefs") && doc["prefs"].is_object() &&
                      doc.contains("saves") && doc["saves"].is_object();
    if (good) {
        s.prefs = std::move(doc["prefs"]);
        s.saves = std::move(doc["saves"]);
        return true;
    }
    if (!mayMoveAside) {
        TLOG_ERROR("storage: " << StorePath() << " is damaged; reading nothing from it");
        return false;
    }
    const std::string aside = StorePath() + ".corrupt-" + Stamp();
    fs::rename(StorePath(), aside, ec);
    TLOG_ERROR("storage: " << StorePath() << " is damaged; kept aside as " << aside << ", starting a fresh store");
    return false;
}

// Runs the queued SaveSystem work in call order.
void Pump() {
    State& s = S();
    while (!s.queue.empty()) {
        auto job = std::move(s.queue.front());
        s.queue.pop_front();
        job();
    }
}

void Queue(std::function<void()> job) { S().queue.push_back(std::move(job)); }

const json* Pref(const std::string& key, const char* type) {
    const json& prefs = S().prefs;
    auto it = prefs.find(key);
    if (it == prefs.end() || !it->is_object()) return nullptr;
    auto v = it->find(type);
    return v == it->end() ? nullptr : &*v;
}

void SetPref(const std::string& key, const char* type, json value) {
    S().prefs[key] = json{{type, std::move(value)}};
    Commit();
}

}  // namespace

// ---- Storage ----

std::string Storage::ResolveDataDir(const std::string& explicitDir) {
    return explicitDir.empty() ? std::string(kDataRoot) + "/tessera" : explicitDir;
}

bool Storage::Open(const std::string& dataDir) {
    Close();
    State& s = S();
    if (EM_ASM_INT({ return Module.storeInUse ? 1 : 0; })) {
        // Another tab holds the data folder (the page's lock): nothing is opened.
        s.status = OpenStatus::InUse;
        EM_ASM({ Module.showBlockingMessage("Tessera is already open in another tab of this browser."); });
        return false;
    }
    s.dir = ResolveDataDir(dataDir);
    std::error_code ec;
    fs::create_directories(s.dir, ec);
    if (ec) {
        TLOG_ERROR("storage: cannot make " << s.dir << ": " << ec.message());
        s.status = OpenStatus::NoStore;
        s.dir.clear();
        return false;
    }
    s.open = true;
    s.readOnly = false;
    s.status = OpenStatus::Healthy;
    web::SetStoreFile(StorePath());
    if (!Load(true)) Commit();
    TLOG_INFO("storage: " << StorePath() << " (IndexedDB), " << s.prefs.size() << " settings, " << s.saves.size()
                          << " saved objects");
    return true;
}

bool Storage::OpenReadOnly(const std::string& dataDir) {
    Close();
    State& s = S();
    s.dir = ResolveDataDir(dataDir);
    s.open = true;
    s.readOnly = true;
    if (!Load(false)) {
        s.open = false;
        s.status = OpenStatus::NoStore;
        return false;
    }
    s.status = OpenStatus::Healthy;
    return true;
}

void Storage::Close() {
    State& s = S();
    Pump();
    if (s.open && !s.readOnly) web::PersistNow();
    s.open = false;
    s.readOnly = false;
    s.prefs = json::object();
    s.saves = json::object();
    s.dir.clear();
}

bool Storage::IsOpen() { return S().open; }
OpenStatus Storage::Status() { return S().status; }

void Storage::RetryWrites(bool) {
    Pump();
    if (!S().problem.empty()) Commit();
}

std::string Storage::WriteProblem() { return S().problem; }
std::string Storage::DataDir() { return S().open ? S().dir : std::string(); }
std::string Storage::DatabasePath() { return S().open ? StorePath() : std::string(); }

// ---- Prefs ----

int Prefs::GetInt(const std::string& key, int defaultValue) {
    const json* v = Pref(key, "int");
    return v && v->is_number_integer() ? v->get<int>() : defaultValue;
}
void Prefs::SetInt(const std::string& key, int value) { SetPref(key, "int", value); }

float Prefs::GetFloat(const std::string& key, float defaultValue) {
    const json* v = Pref(key, "float");
    return v && v->is_number() ? v->get<float>() : defaultValue;
}
void Prefs::SetFloat(const std::string& key, float value) {
    if (std::isnan(value)) {
        TLOG_ERROR("Prefs: NaN cannot be stored under '" << key << "'; the old value stays");
        return;
    }
    // JSON has no infinities: they are kept as the largest float of their sign.
    if (std::isinf(value)) value = value > 0 ? std::numeric_limits<float>::max() : -std::numeric_limits<float>::max();
    SetPref(key, "float", value);
}

std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) {
    const json* v = Pref(key, "string");
    return v && v->is_string() ? v->get<std::string>() : defaultValue;
}
void Prefs::SetString(const std::string& key, const std::string& value) { SetPref(key, "string", value); }

bool Prefs::HasKey(const std::string& key) { return S().prefs.contains(key); }

void Prefs::DeleteKey(const std::string& key) {
    if (S().prefs.erase(key) > 0) Commit();
}

void Prefs::DeleteAll() {
    S().prefs = json::object();
    Commit();
}

// ---- SaveSystem ----

void SaveSystem::Exists(const std::string& key, ExistsCallback done) {
    Probe(key, [done = std::move(done)](Presence p) {
        if (done) done(p == Presence::Present);
    });
}

void SaveSystem::Probe(const std::string& key, ProbeCallback done) {
    Queue([key, done = std::move(done)] {
        const Presence p = !S().open ? Presence::Unknown : S().saves.contains(key) ? Presence::Present : Presence::Absent;
        if (done) MainThread::Post([done, p] { done(p); });
    });
}

void SaveSystem::Load(const std::string& key, LoadCallback done) {
    Queue([key, done = std::move(done)] {
        bool ok = false;
        json value;
        if (S().open) {
            auto it = S().saves.find(key);
            if (it != S().saves.end()) {
                ok = true;
                value = *it;
            }
        }
        if (done) MainThread::Post([done, ok, value = std::move(value)]() mutable { done(ok, std::move(value)); });
    });
}

void SaveSystem::Save(const std::string& key, nlohmann::json value, DoneCallback done) {
    Queue([key, value = std::move(value), done = std::move(done)]() mutable {
        bool ok = false;
        if (S().open && !S().readOnly) {
            S().saves[key] = std::move(value);
            ok = Commit();
        }
        if (done) MainThread::Post([done, ok] { done(ok); });
    });
}

void SaveSystem::Delete(const std::string& key, DoneCallback done) {
    Queue([key, done = std::move(done)] {
        bool ok = false;
        if (S().open && !S().readOnly) ok = S().saves.erase(key) == 0 || Commit();
        if (done) MainThread::Post([done, ok] { done(ok); });
    });
}

void SaveSystem::Flush() { Pump(); }

}  // namespace tessera
