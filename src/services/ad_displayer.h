#pragma once
// AdDisplayer: keeps one rewarded video loaded through the ad client, shows it for a placement,
// decides after it closes whether it was watched, and announces the outcome (AdEvents); the
// component that offered the video grants the reward. It also offers the rewarded break before
// a game: a short countdown dialog, then a rewarded interstitial that pays
// RewardedInterstitialReward.
//
// The ad client reports on its own thread; each report is posted to the main thread. A video's
// outcome is decided two frames after its close, so an earned-reward report that follows the
// close still counts. Reports are tied to the ad they belong to: a late report of an earlier
// video never counts for a later one, and one video pays at most once, whatever the order of
// its reports or a loss of focus between them.
#include <cstdint>
#include <memory>
#include <optional>

#include "config/game_enums.h"
#include "config/reward.h"
#include "game/ad_events.h"
#include "platform/enum_util.h"
#include "platform/event.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/services/ad_client.h"
#include "platform/single_instance.h"

namespace tessera {

enum class RewardedInterstitialPlacement : int32_t { none = 0, game_start = 1 };
TESSERA_ENUM_NAMES(RewardedInterstitialPlacement, {RewardedInterstitialPlacement::none, "none"},
                   {RewardedInterstitialPlacement::game_start, "game_start"})

class AdDisplayer : public Component, public IRewardedVideos, public SingleInstance<AdDisplayer> {
public:
    inline static Event<REWARDED_ADS, std::optional<Reward>>& OnRewardedVideoComplete = AdEvents::OnRewardedVideoComplete;
    inline static Event<REWARDED_ADS>& OnRewardedVideoShowStarted = AdEvents::OnRewardedVideoShowStarted;
    inline static Event<REWARDED_ADS>& OnRewardedVideoSikped = AdEvents::OnRewardedVideoSikped;

    REWARDED_ADS CURR_REWARDED_ADS = REWARDED_ADS::NONE;
    std::optional<Reward> currReward;
    std::shared_ptr<IRewardedAd> rewardedAd;
    bool mIsRewardedAdCompleted = false;
    std::shared_ptr<IRewardedAd> rewardedInterstitialAd;
    RewardedInterstitialPlacement rewardedInterstitialPlacement = RewardedInterstitialPlacement::none;

    void PreLoadRewardedAds() override;
    void RequestRewardBasedVideo();
    bool IsRewardedAdReady() const override;
    bool CanShowRewardedAd() const { return IsRewardedAdReady(); }
    void ShowRewardedAds(REWARDED_ADS placement, std::optional<Reward> reward) override;

    void RequestRewardedInterstitial();
    bool IsRewardedInterstitialAdReady() const { return rewardedInterstitialAd != nullptr; }
    void ShowRewarddedInterstitialAd(RewardedInterstitialPlacement placement);
    void InitGoogleMobileAds();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // Reports of the ad with this serial, on the main thread.
    void OnVideoEarned(uint64_t serial);
    void OnVideoClosed(uint64_t serial);
    Routine VideoOutcome(uint64_t serial);
    void OnInterstitialLoaded(uint64_t serial, bool ok, const std::string& message);
    void OnInterstitialEarned(uint64_t serial);
    void OnInterstitialDismissed(uint64_t serial);
    void OnGameStateChanged(GameState now);

    std::shared_ptr<Ref<AdDisplayer>> self_;
    uint64_t nextSerial_ = 1;
    uint64_t videoSerial_ = 0;          // the rewarded video in rewardedAd
    uint64_t shownVideo_ = 0;           // the video on show, until its outcome
    bool videoClosed_ = false;          // its close has been seen
    std::shared_ptr<IRewardedAd> pendingInterstitial_;
    uint64_t pendingInterstitialSerial_ = 0;
    uint64_t interstitialSerial_ = 0;   // the one in rewardedInterstitialAd
    uint64_t shownInterstitial_ = 0;
    bool interstitialPaid_ = false;
    SubscriptionBag subscriptions_;
};

}  // namespace tessera
