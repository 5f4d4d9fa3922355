#pragma once
// PlayFabManager: the game's one door to the backend. It decides when and how to sign in
// (device sign-in for everyone; Google when the player has a games account, linked once), keeps
// the login state, and once signed in settles the display name, posts scores, catches up an
// all-time best made offline, claims prizes the backend left, registers for push messages,
// fetches leaderboards and remembers the player's rank on each for this run.
//
// Sign-in starts when the loading screen is announced (ScreenShown at start-up). Every backend
// answer arrives on the main thread in a later frame; an answer for an object that is gone by
// then is dropped.
//
// Offline: with no backend configured a sign-in fails at once and quietly (the game is meant to
// be played so); with a backend but no network the network alert is shown. While signed out,
// score posts are dropped and leaderboard asks answer "nothing" at once, each starting a sign-in.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "config/reward.h"
#include "config/game_enums.h"
#include "online/playfab_auth_service.h"
#include "online/playfab_enums.h"
#include "online/playfab_types.h"
#include "platform/event.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/single_instance.h"

namespace tessera {

class PlayFabManager : public Component, public SingleInstance<PlayFabManager> {
public:
    static constexpr const char* kGoogleAttemptsKey = "NumOfGoogleLoginAttempts";
    static constexpr const char* kGuestName = "Guest";
    static constexpr const char* kPushConfirmation = "Push notifications registered successfully";
    static constexpr int kTopCount = 20;


    // Prizes claimed at sign-in (already granted): the shell shows them in the reward dialog.
    inline static Event<const std::vector<Reward>&> OnLeaderboardRewardsClaimed;
    // The push token of the messaging service, once one has arrived (none on a desktop).
    inline static std::string PushToken;

    PlayFabLoginState playFabLoginState = PlayFabLoginState::NONE;
    std::string PlayFabID;
    std::optional<UserAccountInfo> AccountInfo;
    std::string UserName;

    bool IsLoggedIn() const { return playFabLoginState == PlayFabLoginState::LOGGEDIN && !PlayFabID.empty(); }
    bool IsLogInFailed() const { return playFabLoginState == PlayFabLoginState::FAILED; }

    // ---- sign-in ----
    void Login();
    void Authenticate(Authtypes type);
    void TryGoogleLogin();
    void GameServices_UserLoginSucceeded();
    Routine TryLinkGoogleAccount();
    // A backend is configured and the platform reports a network.
    static bool IsConnectedToInternet();
    static void ShowNetworkConnectionErrorPopup();
    static int NumOfGoogleLoginAttempts();

    // ---- statistics, leaderboards, prizes ----
    static std::string GetLbName(GameMode mode, PlayFabLeaderboard board);
    void SubmitScore(GameMode mode, int32_t score);
    void SubmitAllTimeScore(const std::string& _StatisticName, int32_t score);
    // The callbacks get the answer, or nullptr on error or while signed out.
    using LeaderboardCallback = std::function<void(const GetLeaderboardResult*)>;
    void GetLeaderboardByName(const std::string& lbName, LeaderboardCallback callback);
    void GetLeaderboardAroundByName(const std::string& lbName, int ResultsCount, LeaderboardCallback callback);
    int GetPreviousRank(const std::string& key) const;
    void UpdateUserPreviousRank(const std::string& key, int value);
    void GetAndUpdatePreiousLeaderboardRanksByMode(GameMode mode);
    void GetAndUpdatePreviousUserRank(GameMode mode, PlayFabLeaderboard board);
    void RegisterForPush(const std::string& pushToken);
    void TrySubmitOfflineAllTimeHighScore(const std::vector<StatisticValue>& statisticValues);
    void TryRewardLeaderboardRewards(const std::vector<StatisticValue>& statisticValues);

    const std::map<std::string, int>& PreviousRanks() const { return previousRanksDic; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void HandleLoginSuccess(const LoginResult& result);
    void HandleLoginError(const PlayFabError& error);
    void HandleAccountLinkError(const PlayFabError& error, AuthLinktypes type);
    void HandleNameUpdateSuccess(const UpdateUserTitleDisplayNameResult& result);
    void AfterSignIn(const LoginResult& result);
    void PostStatistics(std::vector<StatisticUpdate> statistics);
    void SetGuestName(int attempt);
    Routine RefreshRanks(GameMode mode);

    std::map<std::string, int> previousRanksDic;
    SubscriptionBag subscriptions_;
    RoutineHandle ranksRoutine_;
};

}  // namespace tessera
