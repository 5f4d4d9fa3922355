#pragma once
// Remote configuration client: named values tuned from outside the app without a release.
//
// The model is the usual one for such services: the game registers a default for every key,
// asks for a fetch (values fetched less than `cacheExpirationSeconds` earlier are reused instead
// of fetched again), and activates what was fetched; reads then see the active value of a key,
// or its default when the active set does not hold it. Every value is kept as text and the typed
// reads convert it the way the hosted client does ("12" reads as the integer 12).
//
// Everything except the file read of LocalRemoteConfigClient runs on the main thread: a fetch's
// completion is delivered through MainThread::Post, whether the fetch succeeded or not.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <variant>

namespace tessera {

using RemoteConfigValue = std::variant<int64_t, bool, std::string>;
using RemoteConfigDefaults = std::map<std::string, RemoteConfigValue>;

class IRemoteConfigClient {
public:
    virtual ~IRemoteConfigClient() = default;

    // Replaces the defaults (the values a key has until something is fetched and activated).
    virtual void SetDefaults(const RemoteConfigDefaults& defaults) = 0;
    // Starts a fetch; `completion(succeeded)` runs on the main thread in every case.
    virtual void FetchAsync(int64_t cacheExpirationSeconds, std::function<void(bool)> completion) = 0;
    // Blocks until a fetch under way has posted its completion to the main thread (headless
    // runs call it before each frame, so a fetch lands on the same frame on every run).
    virtual void WaitForFetch() {}
    // Makes the last fetched values the active ones. True when that changed the active set;
    // false when nothing new was fetched since the last activation.
    virtual bool Activate() = 0;

    // The key's current value: active, else default. False (out untouched) when the key has
    // neither, or when the text does not read as the asked type.
    virtual bool HasValue(const std::string& key) const = 0;
    virtual bool TryGetString(const std::string& key, std::string& out) const = 0;
    virtual bool TryGetLong(const std::string& key, int64_t& out) const = 0;
    virtual bool TryGetBool(const std::string& key, bool& out) const = 0;
};

// Text conversions shared by the clients. Integers: optional surrounding blanks and sign,
// decimal digits, within 64 bits. Booleans (case-insensitive): "1", "true", "t", "yes", "y", "on"
// are true; "0", "false", "f", "no", "n", "off" and the empty text are false.
bool ParseRemoteLong(const std::string& text, int64_t& out);
bool ParseRemoteBool(const std::string& text, bool& out);
std::string RemoteValueToText(const RemoteConfigValue& value);

// Defaults, fetched and active values with the typed reads; the concrete clients add FetchAsync.
class RemoteConfigClientBase : public IRemoteConfigClient {
public:
    void SetDefaults(const RemoteConfigDefaults& defaults) override;
    bool Activate() override;
    bool HasValue(const std::string& key) const override;
    bool TryGetString(const std::string& key, std::string& out) const override;
    bool TryGetLong(const std::string& key, int64_t& out) const override;
    bool TryGetBool(const std::string& key, bool& out) const override;

    const std::map<std::string, std::string>& Defaults() const { return defaults_; }
    const std::map<std::string, std::string>& ActiveValues() const { return active_; }

protected:
    // Main thread: a fetch brought these values; they wait for Activate.
    void StageFetched(std::map<std::string, std::string> values);

private:
    const std::string* Find(const std::string& key) const;

    std::map<std::string, std::string> defaults_;
    std::map<std::string, std::string> fetched_;
    std::map<std::string, std::string> active_;
    bool hasPendingFetch_ = false;
};

// Stand-in for the hosted service: the "server" is a local JSON file holding one object of
// key -> value (numbers, booleans and strings as they are; objects and arrays are kept as their
// JSON text, so a record key can be written either as a string or inline). No file set, a
// missing file or a malformed one makes the fetch fail (logged), which the game treats like
// having no network.
class LocalRemoteConfigClient : public RemoteConfigClientBase {
public:
    using Clock = std::function<double()>;  // seconds, monotonic

    explicit LocalRemoteConfigClient(std::string sourceFile = {}, Clock clock = {});
    ~LocalRemoteConfigClient() override;

    void SetSourceFile(std::string path);
    void FetchAsync(int64_t cacheExpirationSeconds, std::function<void(bool)> completion) override;
    void WaitForFetch() override;

    // How many fetches actually read the file (cache hits excluded).
    int SourceReads() const { return sourceReads_; }

    // Parses a payload as the file would hold it; false (and `out` empty) when it is not a JSON
    // object or is nested deeper than kMaxDepth. Exposed for tests and fuzzing.
    static bool ParsePayload(const std::string& text, std::map<std::string, std::string>& out,
                             std::string& error);
    static constexpr int kMaxDepth = 64;
    static constexpr size_t kMaxFileBytes = 4u * 1024u * 1024u;

private:
    std::string sourceFile_;
    Clock clock_;
    bool hasSuccessfulFetch_ = false;
    double lastSuccessfulFetch_ = 0;
    int sourceReads_ = 0;
    std::thread worker_;
    // Lets a completion queued on the main thread see that this client is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// For tests: the "server" values and the outcome of the next fetches are set by the test;
// completions are posted to the main thread (run them with MainThread::RunPending). There is no
// cache: every fetch reaches the steered server.
class FakeRemoteConfigClient : public RemoteConfigClientBase {
public:
    void FetchAsync(int64_t cacheExpirationSeconds, std::function<void(bool)> completion) override;

    void SetServerValue(const std::string& key, std::string value) { server_[key] = std::move(value); }
    void RemoveServerValue(const std::string& key) { server_.erase(key); }
    void ClearServerValues() { server_.clear(); }
    void SetFetchFails(bool fails) { fetchFails_ = fails; }

    int FetchCount() const { return fetchCount_; }
    int64_t LastCacheExpiration() const { return lastCacheExpiration_; }

private:
    std::map<std::string, std::string> server_;
    bool fetchFails_ = false;
    int fetchCount_ = 0;
    int64_t lastCacheExpiration_ = -1;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tessera
