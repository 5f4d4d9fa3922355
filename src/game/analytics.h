#pragma once
// Analytics: how every floor from the game controller up logs an analytics event. Callers name
// the event and its parameters by enumeration value; the names sent are the values' names.
// app/ hands in the one implementation (the analytics manager) at start-up; until then, and in
// tests that build one subsystem alone, events go nowhere.
//
//   Analytics::Get().LogEvent(EVT_NAME::restart, {{EVT_PARAM_NAME::game_mode, EnumName(mode)}});
//
// Main thread only.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/enum_util.h"

namespace tessera {

// Event names (the numbers are stable; 10, 11, 18 and 19 are unused). The odd spellings are
// what the dashboards already count, so they stay.
enum class EVT_NAME : int32_t {
    game_start = 0,
    game_over = 1,
    dialog_push = 2,
    dialog_pop = 3,
    screen_show = 4,
    revive = 5,
    watched_rv = 6,
    skiped_rv = 7,
    coin_sink = 8,
    coin_source = 9,
    out_of_coins = 12,
    local_notification = 13,
    fps_memory = 14,
    share_high_score = 15,
    playstore_rating = 16,
    playstore_rating_error = 17,
    highscore_beaten = 20,
    total_games_played_mod = 21,
    retry = 22,
    restart = 23,
    pentomino_rotate = 24,
    rotate_sink = 25,
    rotate_source = 26,
    milestone_reward = 27,
    milestone = 28,
    game_loaded_fromsave = 29,
    new_high_score = 30,
    consent = 31,
    inventory_source = 32,
    inventory_sink = 33,
    daily_reward = 34,
    local_note_opened = 35,
    show_leaderboard = 36,
    gpgs_reportscore_succes = 37,
    gpgs_reportscore_fail = 38,
    playfab_score_update_success = 39,
    playfab_score_update_fail = 40,
    ad_rewardedad_no_fill = 41,
    leaderboard_tab = 42,
    score_bonus = 43,
    powerup_sink = 44,
    lb_rank_up = 45,
    rewarded_interstitial = 46,
    ad_rv_int_show = 47,
    ad_rv_int_no_fill = 48,
    user_name_updated = 49,
    lb_reward = 50,
    gameover_2x = 51,
    not_connectedto_internet = 52,
    lb_rankup_reward = 53,
    allclear_bonus_reward = 54,
    new_highscore_reward = 55,
    playfab_login_error = 56,
    out_of_coins_free_coins = 57,
};

#define TESSERA_EVT(n) {EVT_NAME::n, #n}
TESSERA_ENUM_NAMES(EVT_NAME, TESSERA_EVT(game_start), TESSERA_EVT(game_over), TESSERA_EVT(dialog_push),
                   TESSERA_EVT(dialog_pop), TESSERA_EVT(screen_show), TESSERA_EVT(revive), TESSERA_EVT(watched_rv),
                   TESSERA_EVT(skiped_rv), TESSERA_EVT(coin_sink), TESSERA_EVT(coin_source),
                   TESSERA_EVT(out_of_coins), TESSERA_EVT(local_notification), TESSERA_EVT(fps_memory),
                   TESSERA_EVT(share_high_score), TESSERA_EVT(playstore_rating), TESSERA_EVT(playstore_rating_error),
                   TESSERA_EVT(highscore_beaten), TESSERA_EVT(total_games_played_mod), TESSERA_EVT(retry),
                   TESSERA_EVT(restart), TESSERA_EVT(pentomino_rotate), TESSERA_EVT(rotate_sink),
                   TESSERA_EVT(rotate_source), TESSERA_EVT(milestone_reward), TESSERA_EVT(milestone),
                   TESSERA_EVT(game_loaded_fromsave), TESSERA_EVT(new_high_score), TESSERA_EVT(consent),
                   TESSERA_EVT(inventory_source), TESSERA_EVT(inventory_sink), TESSERA_EVT(daily_reward),
                   TESSERA_EVT(local_note_opened), TESSERA_EVT(show_leaderboard),
                   TESSERA_EVT(gpgs_reportscore_succes), TESSERA_EVT(gpgs_reportscore_fail),
                   TESSERA_EVT(playfab_score_update_success), TESSERA_EVT(playfab_score_update_fail),
                   TESSERA_EVT(ad_rewardedad_no_fill), TESSERA_EVT(leaderboard_tab), TESSERA_EVT(score_bonus),
                   TESSERA_EVT(powerup_sink), TESSERA_EVT(lb_rank_up), TESSERA_EVT(rewarded_interstitial),
                   TESSERA_EVT(ad_rv_int_show), TESSERA_EVT(ad_rv_int_no_fill), TESSERA_EVT(user_name_updated),
                   TESSERA_EVT(lb_reward), TESSERA_EVT(gameover_2x), TESSERA_EVT(not_connectedto_internet),
                   TESSERA_EVT(lb_rankup_reward), TESSERA_EVT(allclear_bonus_reward),
                   TESSERA_EVT(new_highscore_reward), TESSERA_EVT(playfab_login_error),
                   TESSERA_EVT(out_of_coins_free_coins))
#undef TESSERA_EVT

// Parameter names (8 and 21 are unused).
enum class EVT_PARAM_NAME : int32_t {
    game_mode = 0,
    game_score = 1,
    game_high_score = 2,
    dialog_name = 3,
    screen_name = 4,
    revive_mode = 5,
    source = 6,
    value = 7,
    reward_type = 9,
    fps = 10,
    memory = 11,
    total_games_played = 12,
    error = 13,
    total_free_rotates = 14,
    milestone_score = 15,
    sink = 16,
    coins_balance = 17,
    inventory_item = 18,
    game_session_time = 19,
    canplace_probability = 20,
    lb_selected_tab = 22,
    powerup_type = 23,
    rv_placement = 24,
    user_name = 25,
};

#define TESSERA_PARAM(n) {EVT_PARAM_NAME::n, #n}
TESSERA_ENUM_NAMES(EVT_PARAM_NAME, TESSERA_PARAM(game_mode), TESSERA_PARAM(game_score),
                   TESSERA_PARAM(game_high_score), TESSERA_PARAM(dialog_name), TESSERA_PARAM(screen_name),
                   TESSERA_PARAM(revive_mode), TESSERA_PARAM(source), TESSERA_PARAM(value),
                   TESSERA_PARAM(reward_type), TESSERA_PARAM(fps), TESSERA_PARAM(memory),
                   TESSERA_PARAM(total_games_played), TESSERA_PARAM(error), TESSERA_PARAM(total_free_rotates),
                   TESSERA_PARAM(milestone_score), TESSERA_PARAM(sink), TESSERA_PARAM(coins_balance),
                   TESSERA_PARAM(inventory_item), TESSERA_PARAM(game_session_time),
                   TESSERA_PARAM(canplace_probability), TESSERA_PARAM(lb_selected_tab),
                   TESSERA_PARAM(powerup_type), TESSERA_PARAM(rv_placement), TESSERA_PARAM(user_name))
#undef TESSERA_PARAM

// User properties sent along with every event.
enum class USER_PROPERTY : int32_t { user_lang = 0, coins = 1, total_games = 2 };
TESSERA_ENUM_NAMES(USER_PROPERTY, {USER_PROPERTY::user_lang, "user_lang"}, {USER_PROPERTY::coins, "coins"},
                   {USER_PROPERTY::total_games, "total_games"})

// Parameters of one event, sent in this order.
using AnalyticsParams = std::vector<std::pair<EVT_PARAM_NAME, std::string>>;

class Analytics {
public:
    virtual ~Analytics() = default;
    // A named event; the implementation lower-cases every parameter value.
    virtual void LogEvent(EVT_NAME name, const AnalyticsParams& params = {}) = 0;
    // An event with a free name (tutorial steps), lower-cased, without parameters.
    virtual void LogEvent(const std::string& eventName) = 0;
    // The theme picked; the theme's name keeps its case.
    virtual void LogThemeEvent(const std::string& themeName) = 0;
    // A game being prepared: game_start with its mode.
    virtual void LogGameStartEvent(const std::string& game_mode) {
        LogEvent(EVT_NAME::game_start, {{EVT_PARAM_NAME::game_mode, game_mode}});
    }

    // The implementation handed in, or one that drops everything.
    static Analytics& Get();
    // Hands in the implementation (not owned; it must outlive its use). Null takes it back.
    static void Set(Analytics* impl);
    // What Set last handed in (null: nothing).
    static Analytics* Current();
};

}  // namespace tessera
