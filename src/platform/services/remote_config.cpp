/*
 * Turns text from a local JSON file into named values and answers typed reads of them. A fetch
 * reads and parses on a worker thread, then posts its result to the main thread, where the values
 * are staged; they become readable only after Activate copies them into the active set. Reads look
 * in the active set, then in the defaults, and convert the stored text on each call. The maps and
 * the cache stamp are touched on the main thread only, so they need no lock. A weak reference to
 * the client travels with each posted result, so one that arrives after the client's end leaves
 * its members alone.
 */
#include "platform/services/remote_config.h"
#include "platform/json_util.h"

#include <charconv>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "platform/log.h"
#include "platform/main_thread.h"

namespace tessera {
namespace {

// Does not depend on the locale and is defined for negative char values, unlike isspace.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Both loops stop where the ends meet, so an all-blank text gives an empty one. For " 12 " b ends
// at 1 and e at 3, and substr(1, 2) is "12".
std::string Trim(const std::string& text) {
    size_t b = 0, e = text.size();
    while (b < e && IsBlank(text[b])) ++b;
    while (e > b && IsBlank(text[e - 1])) --e;
    return text.substr(b, e - b);
}

// Changes A to Z only; bytes of multi-byte characters pass through as they are.
std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}


// Only differences between two readings mean anything. A steady clock does not follow changes to
// the wall clock, so the age of a fetch cannot turn negative.
double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

bool ParseRemoteLong(const std::string& text, int64_t& out) {
    std::string t = Trim(text);
    // from_chars accepts a minus sign but not a plus, so "+12" loses its sign here and reads as
    // 12.
    if (!t.empty() && t.front() == '+') t.erase(0, 1);
    if (t.empty()) return false;
    int64_t value = 0;
    auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    // Parsing stops at the first character that is no digit, so "12abc" leaves ptr short of the
    // end and is refused. A number beyond 64 bits, such as 9223372036854775808, sets ec. In both
    // cases out keeps its old value.
    if (ec != std::errc() || ptr != t.data() + t.size()) return false;
    out = value;
    return true;
}

bool ParseRemoteBool(const std::string& text, bool& out) {
    std::string t = Lower(Trim(text));
    if (t == "1" || t == "true" || t == "t" || t == "yes" || t == "y" || t == "on") {
        out = true;
        return true;
    }
    // Empty or all-blank text counts as a successful false, whereas an unknown word such as "2"
    // fails and leaves out untouched.
    if (t.empty() || t == "0" || t == "false" || t == "f" || t == "no" || t == "n" || t == "off") {
        out = false;
        return true;
    }
    return false;
}

// Writes forms that the parsers above read back: 12 becomes "12" and true becomes "true".
std::string RemoteValueToText(const RemoteConfigValue& value) {
    if (const auto* i = std::get_if<int64_t>(&value)) return std::to_string(*i);
    if (const auto* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
    return std::get<std::string>(value);
}

// ---- RemoteConfigClientBase ----

void RemoteConfigClientBase::SetDefaults(const RemoteConfigDefaults& defaults) {
    defaults_.clear();
    for (const auto& [key, value] : defaults) defaults_[key] = RemoteValueToText(value);
}

bool RemoteConfigClientBase::Activate() {
    if (!hasPendingFetch_) return false;
    hasPendingFetch_ = false;
    // Compared before the copy, since afterwards the two sets are equal. The active set is
    // replaced whole, not merged: a key absent from the new values falls back to its default.
    bool changed = active_ != fetched_;
    active_ = fetched_;
    return changed;
}

// A second fetch before Activate replaces the first one's values entirely.
void RemoteConfigClientBase::StageFetched(std::map<std::string, std::string> values) {
    fetched_ = std::move(values);
    hasPendingFetch_ = true;
}

// The pointer leads into one of the maps, so it must be used before the next Activate or
// SetDefaults.
const std::string* RemoteConfigClientBase::Find(const std::string& key) const {
    if (auto it = active_.find(key); it != active_.end()) return &it->second;
    if (auto it = defaults_.find(key); it != defaults_.end()) return &it->second;
    return nullptr;
}

bool RemoteConfigClientBase::HasValue(const std::string& key) const { return Find(key) != nullptr; }

bool RemoteConfigClientBase::TryGetString(const std::string& key, std::string& out) const {
    const std::string* v = Find(key);
    if (!v) return false;
    out = *v;
    return true;
}

// An active text that is no integer makes the read fail; the default is not tried instead, because
// Find has already settled on the active entry.
bool RemoteConfigClientBase::TryGetLong(const std::string& key, int64_t& out) const {
    const std::string* v = Find(key);
    return v && ParseRemoteLong(*v, out);
}

bool RemoteConfigClientBase::TryGetBool(const std::string& key, bool& out) const {
    const std::string* v = Find(key);
    return v && ParseRemoteBool(*v, out);
}

// ---- LocalRemoteConfigClient ----

LocalRemoteConfigClient::LocalRemoteConfigClient(std::string sourceFile, Clock clock)
    : sourceFile_(std::move(sourceFile)), clock_(clock ? std::move(clock) : Clock(SteadySeconds)) {}

// Destroying a joinable std::thread ends the program, so the read is waited for first. Its posted
// result may still be queued; it then finds alive_ gone.
LocalRemoteConfigClient::~LocalRemoteConfigClient() {
    if (worker_.joinable()) worker_.join();
}

void LocalRemoteConfigClient::SetSourceFile(std::string path) { sourceFile_ = std::move(path); }

bool LocalRemoteConfigClient::ParsePayload(const std::string& text,
                                           std::map<std::string, std::string>& out,
                                           std::string& error) {
    out.clear();
    // Checked on the raw text, before a document tree is built.
    if (!JsonNestingWithin(text, kMaxDepth)) {
        error = "nested too deeply";
        return false;
    }
    try {
        nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
        if (doc.is_discarded()) {
            error = "not valid JSON";
            return false;
        }
        if (!doc.is_object()) {
            error = "not a JSON object";
            return false;
        }
        for (const auto& [key, value] : doc.items()) {
            std::string textValue;
            if (value.is_string()) {
                textValue = value.get_ref<const std::string&>();
            } else if (value.is_boolean()) {
                textValue = value.get<bool>() ? "true" : "false";
            } else {
                // Numbers, null, arrays and objects keep their compact JSON text: 12 gives "12"
                // and {"a": 1} gives {"a":1}. The replace handler substitutes invalid UTF-8
                // instead of throwing.
                textValue = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            }
            out[key] = std::move(textValue);
        }
        return true;
    } catch (const std::exception& e) {
        // Drops the keys already stored, so that a failure never hands back half a payload.
        out.clear();
        error = e.what();
        return false;
    }
}

void LocalRemoteConfigClient::FetchAsync(int64_t cacheExpirationSeconds,
                                         std::function<void(bool)> completion) {
    std::weak_ptr<bool> alive = alive_;
    double now = clock_();
    // With a last success at 100 s and an expiration of 3600, a call at 3000 s is 2900 s old and
    // reads nothing. An expiration of 0 always reads, as an age is never below 0. A cache hit
    // stages nothing, so it gives Activate no new work.
    if (hasSuccessfulFetch_ && now - lastSuccessfulFetch_ < static_cast<double>(cacheExpirationSeconds)) {
        TLOG_DEBUG("RemoteConfig: fetch served from cache");
        MainThread::Post([completion = std::move(completion)] {
            if (completion) completion(true);
        });
        return;
    }

    // Assigning to a thread that is still joinable ends the program. An earlier read still running
    // therefore blocks the caller here until it is done.
    if (worker_.joinable()) worker_.join();
    ++sourceReads_;
    // Copied on the main thread, so SetSourceFile may change the member while the worker reads.
    std::string path = sourceFile_;
    auto read = [this, alive, path, completion = std::move(completion)]() mutable {
        std::map<std::string, std::string> values;
        std::string error;
        bool ok = false;
        if (path.empty()) {
            error = "no remote configuration source";
        } else {
            std::error_code ec;
            // The error_code form reports a missing file without throwing; an exception leaving
            // the worker would end the program.
            auto size = std::filesystem::file_size(path, ec);
            if (ec) {
                error = "cannot read " + path + ": " + ec.message();
            } else if (size > kMaxFileBytes) {
                error = path + " is too large";
            } else {
                std::ifstream in(path, std::ios::binary);
                std::ostringstream text;
                text << in.rdbuf();
                // A failed open lands here. An empty file goes on to ParsePayload, which refuses
                // it.
                if (!in && !in.eof()) {
                    error = "cannot read " + path;
                } else {
                    ok = ParsePayload(text.str(), values, error);
                    if (!ok) error = path + ": " + error;
                }
            }
        }
        MainThread::Post([this, alive, ok, error = std::move(error), values = std::move(values),
                          completion = std::move(completion)]() mutable {
            // Must come before any use of a member, since this may already be destroyed. The
            // caller still gets its answer, as a failure.
            if (!alive.lock()) {
                if (completion) completion(false);
                return;
            }
            if (ok) {
                size_t count = values.size();
                StageFetched(std::move(values));
                hasSuccessfulFetch_ = true;
                // Stamped when the result lands, not when the fetch began. A failed fetch leaves
                // the stamp and the staged and active values as they were.
                lastSuccessfulFetch_ = clock_();
                TLOG_INFO("RemoteConfig: fetched " << count << " values");
            } else {
                TLOG_ERROR("RemoteConfig: fetch failed: " << error);
            }
            if (completion) completion(ok);
        });
    };
#ifdef __EMSCRIPTEN__
    // No threads in the browser: the file is small and the completion is still posted.
    read();
#else
    worker_ = std::thread(std::move(read));
#endif
}

// Once joined, the completion has been posted but not run; the main thread's queue still has to
// deliver it.
void LocalRemoteConfigClient::WaitForFetch() {
    if (worker_.joinable()) worker_.join();
}

// ---- FakeRemoteConfigClient ----

void FakeRemoteConfigClient::FetchAsync(int64_t cacheExpirationSeconds,
                                        std::function<void(bool)> completion) {
    ++fetchCount_;
    lastCacheExpiration_ = cacheExpirationSeconds;
    // Outcome and values are fixed at the call, so later changes to the server affect only later
    // fetches.
    bool ok = !fetchFails_;
    std::map<std::string, std::string> values = server_;
    std::weak_ptr<bool> alive = alive_;
    MainThread::Post([this, alive, ok, values = std::move(values), completion = std::move(completion)]() mutable {
        if (alive.lock() && ok) StageFetched(std::move(values));
        if (completion) completion(ok && !alive.expired());
    });
}

}  // namespace tessera
