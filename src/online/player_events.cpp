/*
 * Queues analytics events in an outbox and sends them to the backend in batches, waiting for one
 * answer before the next send. Write checks a record and adds it as JSON text, Pump commits the
 * outbox and sends the oldest rows when the player is logged in, and the answer arrives in
 * OnAccepted or OnFailed. Rows stay in the outbox until they are accepted or set aside, so a lost
 * answer leads to another send. nextAt_ and retrySeconds_ decide when the next batch may go.
 */
#include "online/player_events.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "online/playfab_client.h"
#include "online/playfab_manager.h"
#include "platform/log.h"
#include "platform/time.h"

namespace tessera {
namespace {

using nlohmann::json;

bool NameTheBackendTakes(const std::string& name) {
    if (name.empty() || name.size() > PlayerEvents::kMaxNameLength) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// Malformed in a way no later try can mend.
bool Refused(const PlayFabError& e) {
    // Code and name must both match; a 400 with another name does not count as refused, so its
    // rows are not set aside.
    return (e.HttpCode == 400 && (e.Error == "InvalidParams" || e.Error == "InvalidRequest")) ||
           (e.HttpCode == 413 && e.Error == "BodyTooLarge");
}

}  // namespace

PlayerEvents::PlayerEvents() : ids_(std::random_device{}()) {
    send = [](json body, Accepted accepted, Failed failed) {
        PlayFabClient::Instance().Call(
            kOperation, std::move(body), true, [accepted](const json&) { accepted(); }, std::move(failed));
    };
    canSend = [] {
        const PlayFabManager* online = PlayFabManager::Instance();
        return PlayFabClient::Instance().IsConfigured() && !PlayFabClient::Instance().SessionTicket().empty() && online &&
               online->IsLoggedIn();
    };
}

bool PlayerEvents::Open(std::string& status) {
    const size_t waiting = outbox_.Waiting();
    status = outbox_.Durable() ? "available" : "available for this session only";
    if (waiting > 0) TLOG_INFO("PlayerEvents: " << waiting << " event(s) from earlier wait to be sent");
    return true;
}

std::string PlayerEvents::NewId() {
    // Two 16-digit hex numbers and the closing zero make 33.
    char text[33];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(ids_()),
                  static_cast<unsigned long long>(ids_()));
    return text;
}

json PlayerEvents::EventJson(const AnalyticsRecord& record) {
    json body = json::object();
    for (const auto& [k, v] : record.params) body[k] = v;
    json user = json::object();
    for (const auto& [k, v] : record.userProperties) user[k] = v;
    // Set after the parameters, so it replaces a parameter that has the same name.
    body["user_properties"] = std::move(user);
    // The OriginalId is made here, before the event is stored, so a repeated send carries the same
    // id.
    return {{"EventName", record.name},
            {"Timestamp", AnalyticsTimeText(record.timeMs)},
            {"OriginalId", NewId()},
            {"Body", std::move(body)}};
}

void PlayerEvents::Write(const AnalyticsRecord& record) {
    std::string why;
    json event;
    if (!NameTheBackendTakes(record.name)) {
        why = "its name is not one the backend takes";
    } else {
        event = EventJson(record);
        // Invalid UTF-8 is replaced here; the default handler of dump would throw on it.
        if (event["Body"].dump(-1, ' ', false, json::error_handler_t::replace).size() > kMaxBodyBytes)
            why = "its parameters are larger than the backend takes";
    }
    if (!why.empty()) {
        // Logs once for each event name, however often it is written.
        if (warned_.insert(record.name).second)
            TLOG_ERROR("PlayerEvents: the event \"" << record.name << "\" is not sent to the backend: " << why);
        return;
    }
    outbox_.Add(event.dump(-1, ' ', false, json::error_handler_t::replace));
}

void PlayerEvents::Flush() { outbox_.Commit(); }

void PlayerEvents::Pump(double now) {
    lastPump_ = now;
    outbox_.Commit();
    if (stopped_) return;
    if (inFlight_) {
        if (now - sentAt_ < kLostAnswerSeconds) return;
        inFlight_ = false;  // the answer is not coming; the batch is still in the outbox
    }
    if (now < nextAt_ || outbox_.Waiting() == 0 || !canSend || !canSend()) return;
    const std::vector<Outbox::Item> batch = outbox_.Oldest(kBatchSize);
    if (batch.empty()) return;
    json events = json::array();
    std::vector<int64_t> seqs;
    // The limit applies from the second row on, so a single row above kMaxBatchBytes still goes
    // out alone rather than holding up the queue.
    size_t bytes = 0;
    for (const Outbox::Item& item : batch) {
        // A batch stays well under what the backend reads in one request.
        if (!seqs.empty() && bytes + item.payload.size() > kMaxBatchBytes) break;
        bytes += item.payload.size();
        json e = json::parse(item.payload, nullptr, false);
        if (e.is_discarded()) {
            // A row this game did not write: set it aside rather than send it.
            outbox_.SetAside({item.seq}, "unreadable");
            continue;
        }
        events.push_back(std::move(e));
        seqs.push_back(item.seq);
    }
    if (seqs.empty()) return;
    // Set before the call, because an answer given from inside send would clear the flag, and
    // setting it afterwards would block sending until the timeout.
    inFlight_ = true;
    sentAt_ = now;
    // A weak pointer lets an answer that comes after this object is gone be ignored. It needs the
    // object to be owned by a shared_ptr, else answers are dropped too.
    std::weak_ptr<PlayerEvents> self = weak_from_this();
    send(json{{"Events", std::move(events)}},
         [self, seqs] {
             if (auto me = self.lock()) me->OnAccepted(seqs, me->lastPump_);
         },
         [self, seqs](const PlayFabError& error) {
             if (auto me = self.lock()) me->OnFailed(seqs, error, me->lastPump_);
         });
}

void PlayerEvents::OnAccepted(const std::vector<int64_t>& seqs, double now) {
    inFlight_ = false;
    retrySeconds_ = kFirstRetrySeconds;
    outbox_.Remove(seqs);
    TLOG_DEBUG("PlayerEvents: the backend took " << seqs.size() << " event(s)");
    // A full batch behind goes at once; a few new events wait for more.
    nextAt_ = outbox_.Waiting() >= kBatchSize ? now : now + kGatherSeconds;
}

void PlayerEvents::OnFailed(const std::vector<int64_t>& seqs, const PlayFabError& error, double now) {
    inFlight_ = false;
    if (error.Error == "InvalidAPIEndpoint" || error.HttpCode == 404) {
        // Pump still commits new events after this but sends none.
        stopped_ = true;
        TLOG_ERROR("PlayerEvents: the backend does not take player events (" << error.ErrorMessage
                                                                          << "); they stay queued on this device");
        return;
    }
    if (Refused(error)) {
        TLOG_ERROR("PlayerEvents: the backend refused " << seqs.size() << " event(s): " << error.GenerateErrorReport()
                                                        << "; they are set aside and not sent again");
        outbox_.SetAside(seqs, error.Error + ": " + error.ErrorMessage);
        // The refused rows no longer stand in the way, so the next batch needs no delay.
        nextAt_ = now;
        return;
    }
    TLOG_INFO("PlayerEvents: sending failed (" << (error.Error.empty() ? "no answer" : error.Error) << "); trying again in "
                                               << retrySeconds_ << " s");
    nextAt_ = now + retrySeconds_;
    // Doubled for the next failure: after a success, failures in a row wait kFirstRetrySeconds,
    // twice that, then four times that, up to kMaxRetrySeconds.
    retrySeconds_ = std::min(kMaxRetrySeconds, retrySeconds_ * 2);
}

void PlayerEventSender::Update() {
    if (events) events->Pump(Time::realtimeSinceStartup());
}

}  // namespace tessera
