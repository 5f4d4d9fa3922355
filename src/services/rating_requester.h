#pragma once
// RatingRequester: counts nothing itself (the games-played counter is the game controller's,
// "VANTOR_GAMES_PLAYED") but asks the player for a store review after enough games or days, at a
// game over. Stored: "VANTOR_INSTALL_TIMESTAMP", "VANTOR_LAST_REQUEST_GAMES_PLAYED" (default
// -9999) and "VANTOR_LAST_REQUEST_TIME" (default the epoch); date-times as the decimal text of
// Unix milliseconds, written at once. A failed launch is not recorded, so the next game over may
// ask again.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/event.h"
#include "platform/object.h"
#include "platform/services/review_flow.h"
#include "platform/single_instance.h"

namespace tessera {

enum class RequestMode : int32_t { GameBased = 0, TimeBased = 1 };

class RatingRequester : public Component, public SingleInstance<RatingRequester> {
public:
    static constexpr const char* kInstallTimeKey = "VANTOR_INSTALL_TIMESTAMP";
    static constexpr const char* kLastRequestGamesKey = "VANTOR_LAST_REQUEST_GAMES_PLAYED";
    static constexpr const char* kLastRequestTimeKey = "VANTOR_LAST_REQUEST_TIME";

    RequestMode requestMode = RequestMode::GameBased;
    int32_t gamesPlayedAfterInstall = 2;
    int32_t gamesPlayedBetweenRequests = 10;
    int32_t daysAfterInstall = 14;
    int32_t daysBetweenRequests = 14;
    // The review flow (set before the object wakes; none: no request is ever made).
    std::shared_ptr<IReviewFlow> reviewFlow;
    std::function<std::chrono::system_clock::time_point()> now = [] { return std::chrono::system_clock::now(); };

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override { ReleaseInstance(); }

    bool CanRequestNow() const;
    static int GetGamesPlayed();
    // A request in progress (asked for, not yet answered).
    bool Requesting() const { return requesting_; }

private:
    void StartRequest();
    static std::chrono::system_clock::time_point ReadTime(const char* key);
    static void WriteTime(const char* key, std::chrono::system_clock::time_point t);
    int64_t WholeDaysSince(const char* key) const;

    SubscriptionBag subs_;
    bool requesting_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tessera
