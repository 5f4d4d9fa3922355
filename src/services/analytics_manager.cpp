/*
 * Builds the record for each analytics event and writes it to the sink. The typed overloads and
 * the listeners set up in the constructor end in one LogEvent, which drops the event unless the
 * initializer is ready and a sink is set. User properties are kept as a list that each record
 * copies, so an event carries the values of the last update, not the current ones.
 */
#include "services/analytics_manager.h"

#include <algorithm>
#include <cctype>

#include "config/localization_service.h"
#include "economy/coin_manager.h"
#include "economy/user_profile_manager.h"
#include "game/game_manager.h"
#include "platform/enum_util.h"
#include "play/score_manager.h"
#include "services/firebase_initializer.h"
#include "shell/screen_ids.h"

namespace tessera {

AnalyticsManager& AnalyticsManager::Instance() {
    // Never destroyed: its listeners sit on static events that may outlive any static here.
    static AnalyticsManager* instance = new AnalyticsManager();
    return *instance;
}

AnalyticsManager::AnalyticsManager() {
    subs_ += ScreenEvents::ShowScreenEvent.Subscribe([this](SCREENS screen) {
        if (screen == SCREENS::LOADING) UpdateUserProperties();
    });
    subs_ += GameManager::GameStateChanged.Subscribe([this](GameState now, GameState) {
        if (now == GameState::GameOver) OnGameOver();
    });
    subs_ += UserProfileManager::OnInventorySource.Subscribe([this](const std::string& key, int32_t amount) {
        LogEvent(EVT_NAME::inventory_source,
                 {{EVT_PARAM_NAME::inventory_item, key}, {EVT_PARAM_NAME::value, std::to_string(amount)}});
    });
    subs_ += UserProfileManager::OnInventorySink.Subscribe([this](const std::string& key, int32_t amount) {
        LogEvent(EVT_NAME::inventory_sink,
                 {{EVT_PARAM_NAME::inventory_item, key}, {EVT_PARAM_NAME::value, std::to_string(amount)}});
    });
}

std::string AnalyticsManager::Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The cast to minutes drops the rest: 125 seconds give 2 and 59 seconds give 0. An end before the
// start, as after the clock was set back, also gives 0.
int64_t AnalyticsManager::SessionMinutes(std::chrono::system_clock::time_point start,
                                         std::chrono::system_clock::time_point end) {
    if (end <= start) return 0;
    return std::chrono::duration_cast<std::chrono::minutes>(end - start).count();
}

void AnalyticsManager::LogEvent(EVT_NAME name, const AnalyticsParams& params) {
    std::vector<Parameter> texts;
    texts.reserve(params.size());
    for (const auto& [k, v] : params) texts.push_back({EnumName(k), Lower(v)});
    LogEvent(Lower(EnumName(name)), texts);
}

// The empty vector picks the overload that sends; with the name alone the call would come back to
// this one.
void AnalyticsManager::LogEvent(const std::string& eventName) { LogEvent(Lower(eventName), std::vector<Parameter>{}); }

// Skips the lower-casing of the enumerated events, so the theme name is sent as it was given.
void AnalyticsManager::LogThemeEvent(const std::string& themeName) {
    LogEvent(AnalyticsConstants::THEME_EVENT, std::vector<Parameter>{{AnalyticsConstants::THEME_PARAM, themeName}});
}

void AnalyticsManager::LogGameStartEvent(const std::string& game_mode) {
    LogEvent(EVT_NAME::game_start, {{EVT_PARAM_NAME::game_mode, game_mode}});
}

void AnalyticsManager::LogEvent(const std::string& eventName, const std::vector<Parameter>& parameters) {
    if (!FirebaseInitializer::Initialized() || !sink_) return;
    AnalyticsRecord record;
    record.timeMs = std::chrono::duration_cast<std::chrono::milliseconds>(now().time_since_epoch()).count();
    record.name = eventName;
    record.params.reserve(parameters.size());
    for (const Parameter& p : parameters) record.params.emplace_back(p.name, p.value);
    record.userProperties = userProperties_;
    sink_->Write(record);
}

// Replaces the value where the name is already listed and appends it otherwise, so names stay
// unique and keep the order in which they were first set.
void AnalyticsManager::SetUserProperty(USER_PROPERTY property, const std::string& value) {
    const std::string name = EnumName(property);
    for (auto& [k, v] : userProperties_) {
        if (k == name) {
            v = value;
            return;
        }
    }
    userProperties_.emplace_back(name, value);
}

void AnalyticsManager::UpdateUserProperties() {
    if (!FirebaseInitializer::Initialized()) return;
    SetUserProperty(USER_PROPERTY::user_lang, LocalizationService::Instance().Localization());
    SetUserProperty(USER_PROPERTY::total_games, std::to_string(GameManager::GamesPlayed()));
    const CoinManager* coins = CoinManager::Instance();
    SetUserProperty(USER_PROPERTY::coins, std::to_string(coins ? coins->Coins() : 0));
}

// Each manager may be absent: the mode is then None, and the score or the minutes are 0.
void AnalyticsManager::OnGameOver() {
    const GameManager* gm = GameManager::Instance();
    const ScoreManager* score = ScoreManager::Instance();
    const GameMode mode = gm ? gm->CurrGameMode() : GameMode::None;
    const int64_t minutes = gm ? SessionMinutes(gm->GameStartTime(), now()) : 0;
    LogEvent(EVT_NAME::game_over, {{EVT_PARAM_NAME::game_mode, EnumName(mode)},
                                   {EVT_PARAM_NAME::game_score, std::to_string(score ? score->Score : 0)},
                                   {EVT_PARAM_NAME::game_session_time, std::to_string(minutes)}});
    // Comes after the event, so the game_over record still has the properties from before this
    // update, and the new values go out with the next one.
    UpdateUserProperties();
}

// Leaves the listeners attached and does not touch the initializer's flag, which has its own
// reset.
void AnalyticsManager::ResetForTests() {
    sink_.reset();
    userProperties_.clear();
    now = [] { return std::chrono::system_clock::now(); };
}

}  // namespace tessera
