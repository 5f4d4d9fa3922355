// The outbox of the browser build: the same Outbox interface over one JSON file a queue,
// "outbox-<queue>.json" in the data folder (IndexedDB), beside the store's own file so that a
// growing backlog does not make every setting's write longer. Written whole (temporary file,
// rename) at each Commit, Remove and SetAside; refused items stay in the file, never offered
// again. A file that does not read is kept aside and the queue starts empty.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/log.h"
#include "platform/storage/outbox.h"
#include "platform/storage/store.h"
#include "platform/web/web_page.h"

namespace tessera {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Durable() asks whether the queue has a connection; here that is "the file takes the items".
sqlite3* FileBacked() {
    // Only the address matters, as a value that is not null. It is no SQLite connection and must
    // not be passed to SQLite.
    static char marker;
    return reinterpret_cast<sqlite3*>(&marker);
}

// What a queue's file holds besides the waiting items. `next` is saved with them, so numbering
// goes on after a reload.
struct QueueFile {
    int64_t next = 1;
    json refused = json::array();
};
std::map<std::string, QueueFile>& Files() {
    static std::map<std::string, QueueFile> files;
    return files;
}

std::string PathOf(const std::string& queue) {
    std::string name;
    // Anything but a letter or digit becomes an underscore: "daily-run" is kept in
    // outbox-daily_run.json.
    for (char c : queue) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return Storage::DataDir() + "/outbox-" + name + ".json";
}

bool Write(const std::string& queue, const std::deque<Outbox::Item>& items) {
    json doc = {{"next", Files()[queue].next}, {"items", json::array()}, {"refused", Files()[queue].refused}};
    for (const Outbox::Item& item : items) doc["items"].push_back({{"seq", item.seq}, {"payload", item.payload}});
    const std::string path = PathOf(queue), tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        // By default dump throws on a string that is not valid UTF-8; `replace` writes U+FFFD in
        // its place.
        out << doc.dump(-1, ' ', false, json::error_handler_t::replace);
        // Flushing brings a failed write to light while the old file is still in place. The block
        // then closes the stream before the rename.
        if (!out.flush()) return false;
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) return false;
    web::SchedulePersist();
    return true;
}

}  // namespace

Outbox::Outbox(std::string queue) : queue_(std::move(queue)) {}

// Writes out what was added since the last Commit.
Outbox::~Outbox() { Commit(); }

void Outbox::Open() {
    if (opened_) return;
    // Set before anything can fail, so the file is read at most once and a failed open is not
    // retried.
    opened_ = true;
    if (Storage::Status() != OpenStatus::Healthy || Storage::DataDir().empty()) {
        FallBackToMemory("the store cannot be written now");
        return;
    }
    const std::string path = PathOf(queue_);
    QueueFile& file = Files()[queue_];
    std::error_code ec;
    if (fs::exists(path, ec)) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        // With exceptions off, bad JSON gives a discarded value, which fails the is_object test
        // below.
        json doc = json::parse(text.str(), nullptr, false);
        if (doc.is_object() && doc.value("next", json()).is_number_integer() && doc.value("items", json()).is_array()) {
            file.next = doc["next"].get<int64_t>();
            if (doc.contains("refused") && doc["refused"].is_array()) file.refused = doc["refused"];
            for (const json& item : doc["items"]) {
                // An entry of the wrong shape is skipped by itself; the rest of the queue still
                // loads.
                if (item.is_object() && item.value("seq", json()).is_number_integer() && item.value("payload", json()).is_string())
                    memory_.push_back({item["seq"].get<int64_t>(), item["payload"].get<std::string>()});
            }
        } else {
            char stamp[32];
            std::time_t now = std::time(nullptr);
            std::strftime(stamp, sizeof(stamp), "%Y%m%dT%H%M%SZ", std::gmtime(&now));
            fs::rename(path, path + ".corrupt-" + stamp, ec);
            TLOG_ERROR("Outbox \"" << queue_ << "\": " << path << " is damaged; kept aside, the queue starts empty");
        }
    }
    db_ = FileBacked();
}

// Switches to memory for good: db_ stays null because Open runs only once. Items not yet committed
// get their numbers here, behind those already in memory_.
void Outbox::FallBackToMemory(const char* why) {
    TLOG_ERROR("Outbox \"" << queue_ << "\": " << why << "; what waits is kept in memory for this session");
    db_ = nullptr;
    for (std::string& text : added_) memory_.push_back({Files()[queue_].next++, std::move(text)});
    added_.clear();
}

void Outbox::Add(std::string payload) {
    Open();
    if (!db_) {
        memory_.push_back({Files()[queue_].next++, std::move(payload)});
        return;
    }
    // Has no number yet; Commit gives numbers in the order of adding.
    added_.push_back(std::move(payload));
}

bool Outbox::Commit() {
    Open();
    // With nothing new to write, the answer is whether all that waits is on file: true for a
    // file-backed queue, and for a memory one only when it is empty.
    if (added_.empty()) return db_ != nullptr || memory_.empty();
    if (!db_) return false;
    for (std::string& text : added_) memory_.push_back({Files()[queue_].next++, std::move(text)});
    added_.clear();
    if (!Write(queue_, memory_)) {
        FallBackToMemory("a write failed");
        return false;
    }
    return true;
}

std::vector<Outbox::Item> Outbox::Oldest(size_t limit) {
    // Gives the new items their numbers and tries to write them before any is handed out. If the
    // write fails they are still offered, from memory.
    Commit();
    std::vector<Item> out;
    for (size_t i = 0; i < memory_.size() && out.size() < limit; ++i) out.push_back(memory_[i]);
    return out;
}

// Unknown numbers are ignored, and the file is rewritten only if an item really went.
void Outbox::Remove(const std::vector<int64_t>& seqs) {
    const size_t before = memory_.size();
    for (int64_t seq : seqs) {
        memory_.erase(std::remove_if(memory_.begin(), memory_.end(), [seq](const Item& i) { return i.seq == seq; }),
                      memory_.end());
    }
    if (db_ && memory_.size() != before && !Write(queue_, memory_)) {
        FallBackToMemory("a delivered item could not be removed");
    }
}

void Outbox::SetAside(const std::vector<int64_t>& seqs, const std::string& why) {
    bool changed = false;
    for (int64_t seq : seqs) {
        auto it = std::find_if(memory_.begin(), memory_.end(), [seq](const Item& i) { return i.seq == seq; });
        if (it == memory_.end()) continue;
        // Copied before the erase below, which invalidates `it`. The single Write after the loop
        // then saves the removal and the refused entry together.
        if (db_) Files()[queue_].refused.push_back({{"seq", it->seq}, {"payload", it->payload}, {"why", why.empty() ? "refused" : why}});
        else TLOG_ERROR("Outbox \"" << queue_ << "\": a refused item held in memory is dropped");
        memory_.erase(it);
        changed = true;
    }
    if (db_ && changed && !Write(queue_, memory_)) FallBackToMemory("a refused item could not be set aside");
}

size_t Outbox::Waiting() {
    Open();
    // Items added but not yet committed count too.
    return added_.size() + memory_.size();
}

}  // namespace tessera
