#pragma once
// PlayerEvents: the game's analytics events sent to the backend as the signed-in player's events
// (WritePlayerEvents), in batches, in the order they were logged.
//
// As an analytics sink it keeps every event in a durable outbox ("analytics") the moment it is
// logged, whether or not the backend can be reached, so events logged offline or before a quit
// are sent in a later session. Pump (once a frame, PlayerEventSender) sends the oldest batch (at
// most kBatchSize events and kMaxBatchBytes) when the player is signed in and nothing is in
// flight:
//   - accepted: the batch leaves the outbox; a backlog drains batch after batch, new events wait
//     kGatherSeconds for company;
//   - no answer, a server fault, a rate limit or a lost session: the batch stays and is tried
//     again later, the wait doubling from kFirstRetrySeconds up to kMaxRetrySeconds;
//   - refused as malformed or too large: the batch is set aside in the outbox (kept, never sent again) and
//     the refusal logged, so a batch the backend will never take cannot block the ones behind;
//   - a backend without the operation: sending stops for the run, the outbox keeps everything.
// Every event carries its own random id, so a batch sent again after a lost answer is stored
// once by the backend.
//
// An event the backend could never take (a name outside letters, digits and underscores, more
// than 64 characters, or a body over 4 KB) is not queued; its first occurrence is logged.
// Main thread only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <string>

#include "online/playfab_types.h"
#include "platform/object.h"
#include "platform/services/analytics_sink.h"
#include "platform/storage/outbox.h"

namespace tessera {

class PlayerEvents final : public IAnalyticsSink, public std::enable_shared_from_this<PlayerEvents> {
public:
    static constexpr const char* kQueue = "analytics";
    static constexpr const char* kOperation = "WritePlayerEvents";
    static constexpr size_t kBatchSize = 25;
    static constexpr double kGatherSeconds = 5;
    static constexpr double kFirstRetrySeconds = 5;
    static constexpr double kMaxRetrySeconds = 300;
    // An answer that never came (the client was reset) frees the way after this long.
    static constexpr double kLostAnswerSeconds = 60;
    static constexpr size_t kMaxNameLength = 64;
    static constexpr size_t kMaxBodyBytes = 4096;
    static constexpr size_t kMaxBatchBytes = 32 * 1024;

    using Accepted = std::function<void()>;
    using Failed = std::function<void(const PlayFabError&)>;
    // How a batch is sent; by default the backend client's WritePlayerEvents.
    std::function<void(nlohmann::json body, Accepted, Failed)> send;
    // Whether a batch may go now; by default: the player is signed in to a configured backend.
    std::function<bool()> canSend;

    PlayerEvents();

    bool Open(std::string& status) override;
    void Write(const AnalyticsRecord& record) override;
    void Flush() override;

    // Commits what was logged and sends the oldest batch when one is due. `now` in seconds of
    // real time.
    void Pump(double now);

    size_t Waiting() { return outbox_.Waiting(); }
    bool InFlight() const { return inFlight_; }
    bool Stopped() const { return stopped_; }
    // The event as the backend takes it (one element of the request's Events).
    nlohmann::json EventJson(const AnalyticsRecord& record);

private:
    void OnAccepted(const std::vector<int64_t>& seqs, double now);
    void OnFailed(const std::vector<int64_t>& seqs, const PlayFabError& error, double now);
    std::string NewId();

    Outbox outbox_{kQueue};
    bool inFlight_ = false;
    bool stopped_ = false;
    double sentAt_ = 0;
    double nextAt_ = 0;
    double retrySeconds_ = kFirstRetrySeconds;
    double lastPump_ = 0;
    std::mt19937_64 ids_;
    std::set<std::string> warned_;
};

// Pumps the events once a frame.
class PlayerEventSender : public Component {
public:
    std::shared_ptr<PlayerEvents> events;
    void Update() override;
};

}  // namespace tessera
