/*
 * Runs the player's online session: sign-in, the work that follows it, and score and leaderboard
 * traffic. Awake prepares the sign-in request and subscribes to the auth service's events, and the
 * start-up screen then triggers Login. Device sign-in and the Google attempt run side by side, and
 * their outcomes return through the events to the handlers, which move playFabLoginState. A
 * successful sign-in leads to AfterSignIn, which settles the name, push registration, offline best
 * scores and rewards from the one answer. Score and leaderboard calls depend on that state, and a
 * lost session sets it to FAILED so that a later Login can start again.
 */
#include "online/playfab_manager.h"

#include <random>

#include "config/game_config_manager.h"
#include "config/localization_service.h"
#include "economy/reward_granting.h"
#include "game/analytics.h"
#include "game/screen_shown.h"
#include "online/playfab_client.h"
#include "platform/log.h"
#include "platform/main_thread.h"
#include "platform/ref.h"
#include "platform/services/services.h"
#include "platform/storage/prefs.h"
#include "play/score_manager.h"

namespace tessera {
namespace {

void LogEvent(EVT_NAME name, const AnalyticsParams& params = {}) { Analytics::Get().LogEvent(name, params); }

PlayFabAuthService& Auth() { return PlayFabAuthService::Instance(); }

// The rewards the backend may leave, in the order they are claimed (COINS_2X is never claimed).
bool IsClaimablePrize(const std::string& name, RewardType& type) {
    // A statistic that is not in this table, such as a leaderboard score from the same sign-in
    // answer, returns false and leaves type unchanged.
    static const std::pair<const char*, RewardType> kPrizes[] = {
        {"COINS", RewardType::COINS}, {"ROCKET", RewardType::ROCKET}, {"BOMB", RewardType::BOMB},
        {"REFRESH", RewardType::REFRESH}};
    for (const auto& [n, t] : kPrizes) {
        if (name == n) {
            type = t;
            return true;
        }
    }
    return false;
}

// A signed-in call that could not reach the backend, or that the backend no longer takes as
// signed in: the session is over, and the next Login() signs in afresh.
void SessionCallFailed(const PlayFabError& error) {
    PlayFabManager* pf = PlayFabManager::Instance();
    // Several requests may fail together; after the first has moved the state away from LOGGEDIN
    // the others stop here, so a new sign-in already in progress is not marked as failed.
    if (!pf || pf->playFabLoginState != PlayFabLoginState::LOGGEDIN) return;
    // Other errors, such as a refused statistic, say nothing about the session and leave the
    // player signed in.
    if (!error.IsConnectionError() && error.Error != "NotAuthenticated" && error.Error != "InvalidSessionTicket") return;
    TLOG_INFO("PlayFabManager: backend session lost (" << error.GenerateErrorReport() << "); playing offline");
    // Login() returns early while the state is LOGGEDIN, so this change is what allows a new
    // sign-in.
    pf->playFabLoginState = PlayFabLoginState::FAILED;
}

}  // namespace

void PlayFabManager::Awake() {
    // A second manager stops here, before it could reset the state or subscribe; otherwise each
    // sign-in event would be handled twice.
    if (!ClaimInstance()) return;
    AccountInfo.reset();
    playFabLoginState = PlayFabLoginState::NONE;

    GetPlayerCombinedInfoRequestParams info;
    info.GetUserAccountInfo = true;
    info.GetPlayerProfile = true;
    info.ShowDisplayName = true;
    info.GetPlayerStatistics = true;
    // The sign-in answer is the sole source of statistics for AfterSignIn. A board or reward left
    // out of this list would not reach the offline score check or the reward claim.
    info.PlayerStatisticNames = {GetLbName(GameMode::Match3, PlayFabLeaderboard::ALL_TIME),
                                 GetLbName(GameMode::MatchLine, PlayFabLeaderboard::ALL_TIME)};
    for (RewardType t : {RewardType::COINS, RewardType::COINS_2X, RewardType::ROCKET, RewardType::BOMB,
                         RewardType::REFRESH}) {
        info.PlayerStatisticNames.push_back(EnumName(t));
    }
    // Must be in place before the first Login, because the auth service sends its own copy with
    // each sign-in.
    Auth().InfoRequestParams = info;

    subscriptions_ += PlayFabAuthService::OnLoginSuccess.Subscribe([this](const LoginResult& r) { HandleLoginSuccess(r); });
    subscriptions_ += PlayFabAuthService::OnLoginPlayFabError.Subscribe([this](const PlayFabError& e) { HandleLoginError(e); });
    subscriptions_ += PlayFabAuthService::OnPlayFabErrorAccountLink.Subscribe(
        [this](const PlayFabError& e, AuthLinktypes t) { HandleAccountLinkError(e, t); });
    subscriptions_ += PlayFabAuthService::NameUpdateSuccess.Subscribe(
        [this](const UpdateUserTitleDisplayNameResult& r) { HandleNameUpdateSuccess(r); });
    subscriptions_ += ScreenShownEvents::OnScreenShown.Subscribe([this](const ScreenShown& s) {
        if (s.startUp) Login();
    });
}

void PlayFabManager::Start() {
    if (IsDuplicate()) return;
    IGameServices& games = Services::GameServices();
    games.Configure(true, false, "profile");
    games.Activate();
}

void PlayFabManager::OnDestroy() {
    // The events are static and outlive this component, while the handlers hold a plain this
    // pointer; without clearing them, a later event would call into a destroyed object.
    subscriptions_.Clear();
    ReleaseInstance();
}

// ---- sign-in -----------------------------------------------------------------------------------

int PlayFabManager::NumOfGoogleLoginAttempts() { return Prefs::GetInt(kGoogleAttemptsKey, 0); }

bool PlayFabManager::IsConnectedToInternet() {
    // BackendReachable reflects the last finished request, not a fresh probe, so this can stay
    // false after the network returns until some call gets an answer.
    return PlayFabClient::Instance().IsConfigured() && Services::DeviceInfo().IsNetworkReachable() &&
           PlayFabClient::Instance().BackendReachable();
}

void PlayFabManager::ShowNetworkConnectionErrorPopup() {
    Services::NativeAlerts().Show(Translate("networkErrorTitle"), Translate("networkErrorBody"));
    LogEvent(EVT_NAME::not_connectedto_internet);
}

void PlayFabManager::Login() {
    // A FAILED state passes this check, which is how the score and leaderboard methods retry a
    // sign-in simply by calling Login().
    if (playFabLoginState == PlayFabLoginState::INPROGRESS || IsLoggedIn()) return;
    const Authtypes stored = PlayFabAuthService::AuthType();
    // A first run, with None stored, is treated as Silent. A player stored as Google skips the
    // device sign-in and depends wholly on the Google attempt below.
    if (stored == Authtypes::None || stored == Authtypes::Silent) Authenticate(Authtypes::Silent);
    TryGoogleLogin();
}

void PlayFabManager::Authenticate(Authtypes type) {
    if (!PlayFabClient::Instance().IsConfigured()) {
        // The offline build: nothing to reach, nothing to tell the player.
        TLOG_INFO("PlayFabManager: no backend is configured; sign-in failed, playing offline");
        playFabLoginState = PlayFabLoginState::FAILED;
        return;
    }
    // The device's network only: whether the backend answers is what the sign-in finds out.
    if (!Services::DeviceInfo().IsNetworkReachable()) {
        ShowNetworkConnectionErrorPopup();
        playFabLoginState = PlayFabLoginState::FAILED;
        return;
    }
    // Set before the request goes out, so that a Login() arriving before the answer does not start
    // a second one.
    playFabLoginState = PlayFabLoginState::INPROGRESS;
    // Auth().Authenticate() takes no argument and reads the stored type, so the type has to be
    // written first. It is not written on the early returns above, so a failed check keeps the
    // earlier choice.
    PlayFabAuthService::SetAuthType(type);
    Auth().Authenticate();
}

void PlayFabManager::TryGoogleLogin() {
    const int maxAttempts = static_cast<int>(GameConfigManager::Instance().RemoteConfig().MaxGoogleLoginAttempts);
    // The limit spares players who keep declining Google. With a maximum of 3, three failed
    // attempts store 3, and 3 >= 3 ends the prompts. Players already stored as Google are exempt,
    // as they have no other way to sign in.
    if (PlayFabAuthService::AuthType() != Authtypes::Google && NumOfGoogleLoginAttempts() >= maxAttempts) return;
    // Counted before asking, so an attempt cut short by closing the game still counts. A success
    // takes it back below, which leaves the number of attempts that did not succeed.
    Prefs::SetInt(kGoogleAttemptsKey, NumOfGoogleLoginAttempts() + 1);
    Ref<PlayFabManager> self = this;
    Services::GameServices().Authenticate([self](bool succeeded) {
        // The games service may answer on any thread.
        MainThread::Post([self, succeeded] {
            // The manager may have been destroyed while the player was in the sign-in dialog.
            if (!self) return;
            if (succeeded) {
                Prefs::SetInt(kGoogleAttemptsKey, NumOfGoogleLoginAttempts() - 1);
                self->GameServices_UserLoginSucceeded();
                return;
            }
            // A player who signs in with Google only gets no backend sign-in at all this run:
            // count it as a failed sign-in, so nothing waits for one.
            if (PlayFabAuthService::AuthType() == Authtypes::Google &&
                self->playFabLoginState == PlayFabLoginState::NONE) {
                TLOG_INFO("PlayFabManager: Google sign-in failed; playing offline");
                self->playFabLoginState = PlayFabLoginState::FAILED;
            }
        });
    });
}

// What a games-service success means depends on the stored type: Google signs in to the backend at
// once, Silent first tries to attach Google to the device account, and other types do nothing.
void PlayFabManager::GameServices_UserLoginSucceeded() {
    const std::string code = Services::GameServices().GetServerAuthCode();
    switch (PlayFabAuthService::AuthType()) {
        case Authtypes::Google:
            Auth().AuthTicket = code;
            Authenticate(Authtypes::Google);
            break;
        case Authtypes::Silent:
            Auth().AuthTicket = code;
            // The device sign-in may still be running at this point, so linking is left to a
            // routine that waits for it.
            StartRoutine(TryLinkGoogleAccount());
            break;
        default: break;
    }
}

// Waits frame by frame until the device sign-in has succeeded, since linking needs its ticket.
// After a failed sign-in it keeps waiting, and continues if a later Login() succeeds.
Routine PlayFabManager::TryLinkGoogleAccount() {
    while (!IsLoggedIn()) co_await NextFrame();
    // Linking makes sense just for an account known to have no Google identity. If it already has
    // one, or the answer carried no account details, a plain Google sign-in is used.
    if (!AccountInfo || AccountInfo->HasGoogleInfo) {
        Authenticate(Authtypes::Google);
        co_return;
    }
    // Keeps Login() from starting another sign-in during the link. Both outcomes lead out of this
    // state: success signs in with Google from the auth service, failure goes through
    // HandleAccountLinkError.
    playFabLoginState = PlayFabLoginState::INPROGRESS;
    // Without force, the backend refuses a Google account that belongs to another player instead
    // of moving it; the error handler then signs in to that existing account.
    Auth().LinkAccount(AuthLinktypes::Google, false);
}

void PlayFabManager::HandleAccountLinkError(const PlayFabError&, AuthLinktypes type) {
    if (type != AuthLinktypes::Google) return;
    // Read again just before the sign-in, which sends whatever AuthTicket holds at that moment.
    Auth().AuthTicket = Services::GameServices().GetServerAuthCode();
    Authenticate(Authtypes::Google);
}

void PlayFabManager::HandleLoginError(const PlayFabError& error) {
    const std::string report = error.GenerateErrorReport();
    TLOG_INFO("PlayFabManager: sign-in failed: " << report);
    LogEvent(EVT_NAME::playfab_login_error, {{EVT_PARAM_NAME::error, report}});
    playFabLoginState = PlayFabLoginState::FAILED;
}

void PlayFabManager::HandleLoginSuccess(const LoginResult& result) {
    // The state and PlayFabID come first because AfterSignIn relies on them: RegisterForPush and
    // SubmitAllTimeScore check IsLoggedIn() and would otherwise skip their work.
    playFabLoginState = PlayFabLoginState::LOGGEDIN;
    PlayFabID = result.PlayFabId;
    // Cleared so that an answer without account details does not leave the previous account's,
    // which TryLinkGoogleAccount would then judge by.
    AccountInfo.reset();
    if (result.InfoResultPayload && result.InfoResultPayload->AccountInfo) AccountInfo = result.InfoResultPayload->AccountInfo;
    TLOG_INFO("PlayFabManager: signed in as " << PlayFabID);
    AfterSignIn(result);
}

void PlayFabManager::HandleNameUpdateSuccess(const UpdateUserTitleDisplayNameResult& result) {
    // Takes the name from the backend's answer rather than from the request. Guest names and
    // Google names both arrive here through NameUpdateSuccess.
    UserName = result.DisplayName;
    LogEvent(EVT_NAME::user_name_updated, {{EVT_PARAM_NAME::user_name, UserName}});
}

// ---- after sign-in ---------------------------------------------------------------------------

void PlayFabManager::AfterSignIn(const LoginResult& result) {
    std::string payloadName;
    if (result.InfoResultPayload && result.InfoResultPayload->PlayerProfile) {
        payloadName = result.InfoResultPayload->PlayerProfile->DisplayName;
    }
    // An account without a display name gets a guest name; UserName then changes when the backend
    // confirms it.
    if (payloadName.empty()) SetGuestName(0);
    else UserName = payloadName;

    if (PlayFabAuthService::AuthType() == Authtypes::Google) {
        const std::string googleName = Services::GameServices().GetUserDisplayName();
        // The key comes out as "GoogleUSER_NAME". It makes taking over the Google name a one-time
        // step, so later sign-ins keep the name held by the backend.
        const std::string flag = std::string(EnumName(Authtypes::Google)) + "USER_NAME";
        if (googleName.empty() || Prefs::GetInt(flag, 0) != 0) {
            UserName = payloadName;
        } else {
            Auth().UpdateName(googleName);
            Prefs::SetInt(flag, 1);
        }
    }

    RegisterForPush(PushToken);

    if (result.InfoResultPayload && result.InfoResultPayload->PlayerStatistics) {
        TrySubmitOfflineAllTimeHighScore(*result.InfoResultPayload->PlayerStatistics);
        TryRewardLeaderboardRewards(*result.InfoResultPayload->PlayerStatistics);
    }
}

// Compares the backend's all-time values with the local bests, to make up for games played
// offline. With 1200 on the backend and 1500 here, 1500 is posted; equal or lower local scores
// send nothing. It walks the returned statistics, so a board absent from the answer is passed
// over.
void PlayFabManager::TrySubmitOfflineAllTimeHighScore(const std::vector<StatisticValue>& statisticValues) {
    for (const StatisticValue& s : statisticValues) {
        for (GameMode mode : {GameMode::MatchLine, GameMode::Match3}) {
            if (s.StatisticName != GetLbName(mode, PlayFabLeaderboard::ALL_TIME)) continue;
            const int32_t best = ScoreManager::GetHighScoreByMode(mode);
            if (s.Value < best) SubmitAllTimeScore(s.StatisticName, best);
        }
    }
}

// Each positive prize statistic is an amount waiting to be collected: COINS at 50 becomes a reward
// of 50 coins. Zero means nothing is waiting.
void PlayFabManager::TryRewardLeaderboardRewards(const std::vector<StatisticValue>& statisticValues) {
    std::vector<Reward> rewards;
    for (const StatisticValue& s : statisticValues) {
        RewardType type{};
        if (s.Value > 0 && IsClaimablePrize(s.StatisticName, type)) rewards.emplace_back(type, s.Value);
    }
    if (rewards.empty()) return;
    RewardFromRewardList(rewards, "lb_reward", 1);
    OnLeaderboardRewardsClaimed.Raise(rewards);
    std::vector<StatisticUpdate> claimed;
    // Writing 0 marks the prize as collected: once stored, the next sign-in finds a value that
    // fails the check for more than 0. The statistic is named with EnumName, so enum names and the
    // prize table must agree.
    for (const Reward& r : rewards) claimed.push_back({std::string(EnumName(r.rewardType)), 0});
    PlayFabClient::Instance().UpdatePlayerStatistics(claimed, nullptr, nullptr);
}

void PlayFabManager::SetGuestName(int attempt) {
    // Display names are unique in a title: once "Guest" is taken, later guests get a numbered
    // guest name (still a guest name, so they are still asked to choose one).
    std::string name = kGuestName;
    // Not the game's seeded engine: a network answer must not shift a seeded game.
    if (attempt > 0) name += std::to_string(10000 + std::random_device{}() % 90000);
    // The number added above lies between 10000 and 99999, so it always has five digits. The
    // request can outlive the manager, hence the checked reference in the error callback.
    Ref<PlayFabManager> self = this;
    PlayFabClient::Instance().UpdateUserTitleDisplayName(
        name, [](const UpdateUserTitleDisplayNameResult& r) { PlayFabAuthService::NameUpdateSuccess.Raise(r); },
        [self, attempt](const PlayFabError& e) {
            // Attempts run from 0 to 3: the plain name, then up to three numbered ones. Another
            // kind of error ends the series at once, since a different number would not help.
            if (self && e.Error == "NameNotAvailable" && attempt < 3) {
                self->SetGuestName(attempt + 1);
                return;
            }
            TLOG_INFO("PlayFabManager: guest name not set: " << e.GenerateErrorReport());
            PlayFabAuthService::NameUpdateFailed.Raise();
        });
}

// ---- scores and leaderboards ---------------------------------------------------------------------

std::string PlayFabManager::GetLbName(GameMode mode, PlayFabLeaderboard board) {
    // Gives the mode's name followed by, for example, "_DAILY". The same string is the statistic
    // name on the backend and the key in previousRanksDic, so changing it would separate players
    // from their existing scores.
    return std::string(EnumName(mode)) + "_" + std::string(EnumName(board));
}

// Shared end of both submit methods. A failed post is logged and not repeated here;
// SessionCallFailed then decides whether the session is over.
void PlayFabManager::PostStatistics(std::vector<StatisticUpdate> statistics) {
    PlayFabClient::Instance().UpdatePlayerStatistics(
        statistics, [] { LogEvent(EVT_NAME::playfab_score_update_success); },
        [](const PlayFabError& e) {
            TLOG_INFO("PlayFabManager: score not posted: " << e.GenerateErrorReport());
            LogEvent(EVT_NAME::playfab_score_update_fail);
            SessionCallFailed(e);
        });
}

void PlayFabManager::SubmitScore(GameMode mode, int32_t score) {
    // The score is not kept for after the sign-in. An all-time best can still be sent later by
    // TrySubmitOfflineAllTimeHighScore, which reads it from ScoreManager; daily and weekly scores
    // have no such path.
    if (!IsLoggedIn() || mode == GameMode::None) {
        Login();
        return;
    }
    std::vector<StatisticUpdate> stats;
    // The same score goes to the three boards in a single request, so one success or failure event
    // covers them all.
    for (PlayFabLeaderboard b : {PlayFabLeaderboard::DAILY, PlayFabLeaderboard::WEEKLY, PlayFabLeaderboard::ALL_TIME}) {
        stats.push_back({GetLbName(mode, b), score});
    }
    PostStatistics(std::move(stats));
}

void PlayFabManager::SubmitAllTimeScore(const std::string& _StatisticName, int32_t score) {
    if (!IsLoggedIn()) {
        Login();
        return;
    }
    PostStatistics({{_StatisticName, score}});
}

void PlayFabManager::GetLeaderboardByName(const std::string& lbName, LeaderboardCallback callback) {
    if (!IsLoggedIn()) {
        // Here the callback runs inside the call, unlike the answers below, which come in a later
        // frame. Callers must be ready for both.
        if (callback) callback(nullptr);
        Login();
        return;
    }
    // The callback gets a pointer to a result that lives just for the duration of the call, so it
    // must copy what it wants to keep. Null stands for failure.
    PlayFabClient::Instance().GetLeaderboard(
        lbName, kTopCount, 0, [callback](const GetLeaderboardResult& r) { if (callback) callback(&r); },
        [callback](const PlayFabError& e) {
            // Runs before the callback, so that a callback which checks the login state or calls
            // Login() already sees the lost session.
            SessionCallFailed(e);
            if (callback) callback(nullptr);
        });
}

void PlayFabManager::GetLeaderboardAroundByName(const std::string& lbName, int ResultsCount, LeaderboardCallback callback) {
    if (!IsLoggedIn()) {
        if (callback) callback(nullptr);
        Login();
        return;
    }
    PlayFabClient::Instance().GetLeaderboardAroundPlayer(
        lbName, ResultsCount, [callback](const GetLeaderboardResult& r) { if (callback) callback(&r); },
        [callback](const PlayFabError& e) {
            SessionCallFailed(e);
            if (callback) callback(nullptr);
        });
}

int PlayFabManager::GetPreviousRank(const std::string& key) const {
    // Stored ranks start at 1, so -1 cannot be mistaken for a real rank.
    auto it = previousRanksDic.find(key);
    return it == previousRanksDic.end() ? -1 : it->second;
}

void PlayFabManager::UpdateUserPreviousRank(const std::string& key, int value) { previousRanksDic[key] = value; }

void PlayFabManager::GetAndUpdatePreiousLeaderboardRanksByMode(GameMode mode) {
    // Stops a routine still waiting for sign-in, so repeated calls do not pile up and the latest
    // mode wins. Requests already sent are not recalled.
    StopRoutine(ranksRoutine_);
    ranksRoutine_ = StartRoutine(RefreshRanks(mode));
}

Routine PlayFabManager::RefreshRanks(GameMode mode) {
    while (!IsLoggedIn()) co_await NextFrame();
    // The three requests go out together without waiting for one another. Their answers may arrive
    // in any order, as each writes to its own board's key.
    for (PlayFabLeaderboard b : {PlayFabLeaderboard::ALL_TIME, PlayFabLeaderboard::DAILY, PlayFabLeaderboard::WEEKLY}) {
        GetAndUpdatePreviousUserRank(mode, b);
    }
}

void PlayFabManager::GetAndUpdatePreviousUserRank(GameMode mode, PlayFabLeaderboard board) {
    const std::string name = GetLbName(mode, board);
    // A known rank is kept, so that it can serve as the earlier value to compare with; this method
    // fills gaps and does not refresh.
    if (GetPreviousRank(name) > 0) return;
    Ref<PlayFabManager> self = this;
    // One result is requested because just the player's own row matters. If the call fails or the
    // row is missing, nothing is stored and the next refresh asks again.
    GetLeaderboardAroundByName(name, 1, [self, name](const GetLeaderboardResult* r) {
        if (!self || !r) return;
        for (const PlayerLeaderboardEntry& e : r->Leaderboard) {
            if (e.PlayFabId == self->PlayFabID) {
                // Positions count from 0 and ranks from 1: the leader's Position 0 is stored as
                // rank 1.
                self->UpdateUserPreviousRank(name, e.Position + 1);
                return;
            }
        }
    });
}

void PlayFabManager::RegisterForPush(const std::string& pushToken) {
    // An empty token means there is nothing to register yet. AfterSignIn calls this on each
    // sign-in, so a registration that failed unnoticed, with null callbacks, gets another chance
    // then.
    if (pushToken.empty() || !IsLoggedIn()) return;
    PlayFabClient::Instance().AndroidDevicePushNotificationRegistration(pushToken, kPushConfirmation, nullptr, nullptr);
}

}  // namespace tessera
