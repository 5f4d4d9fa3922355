/*
 * Asks for a store review when a game ends and enough games or days have passed. A change to
 * GameOver runs CanRequestNow, which reads the stored counters, and StartRequest then drives the
 * review flow in two steps: readiness first, then launch. Only a launch that reports no error is
 * recorded, and that record spaces out the next request.
 */
#include "services/rating_requester.h"

#include <charconv>
#include <string>

#include "game/analytics.h"
#include "game/game_manager.h"
#include "platform/storage/prefs.h"

namespace tessera {

void RatingRequester::Awake() {
    if (!ClaimInstance()) return;
}

// An install time that is missing or unreadable comes back as the epoch, so it is stamped with the
// current time and the day count starts over.
void RatingRequester::Start() {
    if (ReadTime(kInstallTimeKey) == std::chrono::system_clock::time_point{}) WriteTime(kInstallTimeKey, now());
}

void RatingRequester::OnEnable() {
    subs_ += GameManager::GameStateChanged.Subscribe([this](GameState state, GameState) {
        // Counting entries into Playing is the controller's; a game over may bring the request.
        if (state == GameState::GameOver && CanRequestNow()) StartRequest();
    });
}

void RatingRequester::OnDisable() { subs_.Clear(); }

int RatingRequester::GetGamesPlayed() { return GameManager::GamesPlayed(); }

std::chrono::system_clock::time_point RatingRequester::ReadTime(const char* key) {
    const std::string text = Prefs::GetString(key, "");
    int64_t ms = 0;
    if (text.empty()) return {};
    // The whole text must be a number: "123x" stops before the end and counts as no time at all.
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), ms);
    if (ec != std::errc() || ptr != text.data() + text.size()) return {};
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(ms));
}

void RatingRequester::WriteTime(const char* key, std::chrono::system_clock::time_point t) {
    const int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
    Prefs::SetString(key, std::to_string(ms));
}

// Rounds down twice: 13 days and 23.9 hours give 335 hours, and 335 / 24 is 13 days.
int64_t RatingRequester::WholeDaysSince(const char* key) const {
    const auto span = now() - ReadTime(key);
    return std::chrono::duration_cast<std::chrono::hours>(span).count() / 24;
}

bool RatingRequester::CanRequestNow() const {
    if (requestMode == RequestMode::GameBased) {
        const int64_t played = GetGamesPlayed();
        // With the default -9999 the gap rule passes at once: 2 games played give 10001 >= 10.
        // After a request at 2 games the next is due at 12.
        const int64_t last = Prefs::GetInt(kLastRequestGamesKey, -9999);
        return played >= gamesPlayedAfterInstall && played - last >= gamesPlayedBetweenRequests;
    }
    return WholeDaysSince(kInstallTimeKey) >= daysAfterInstall && WholeDaysSince(kLastRequestTimeKey) >= daysBetweenRequests;
}

void RatingRequester::StartRequest() {
    if (requesting_ || !reviewFlow) return;
    requesting_ = true;
    // The flow's answers may arrive after this component is gone; the weak pointer has then
    // expired, and it is tested before any member is touched.
    std::weak_ptr<bool> alive = alive_;
    std::shared_ptr<IReviewFlow> flow = reviewFlow;
    flow->RequestReviewFlow([this, alive, flow](bool ready) {
        if (alive.expired()) return;
        if (!ready) {
            requesting_ = false;
            return;
        }
        flow->LaunchReviewFlow([this, alive](const std::string& error) {
            if (alive.expired()) return;
            requesting_ = false;
            if (!error.empty()) {
                Analytics::Get().LogEvent(EVT_NAME::playstore_rating_error, {{EVT_PARAM_NAME::error, error}});
                return;
            }
            Analytics::Get().LogEvent(EVT_NAME::playstore_rating,
                                      {{EVT_PARAM_NAME::total_games_played, std::to_string(GetGamesPlayed())}});
            if (requestMode == RequestMode::GameBased) {
                Prefs::SetInt(kLastRequestGamesKey, GetGamesPlayed());
            } else {
                WriteTime(kLastRequestTimeKey, now());
            }
        });
    });
}

}  // namespace tessera
