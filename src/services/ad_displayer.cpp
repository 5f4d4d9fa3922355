/*
 * Loads and shows two kinds of ad, a rewarded video offered on request and a rewarded interstitial
 * played in the break before a game, and turns the ad client's reports into game events. Each load
 * takes a serial from one shared counter that starts at 1, and 0 means no ad, so a handler can
 * tell by comparing serials whether a report belongs to the ad on show. The callbacks only post to
 * the main thread, where the handlers change the state. When the game state turns to Prepare,
 * either the break dialog opens or the game starts at once.
 */
#include "services/ad_displayer.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "config/game_config_manager.h"
#include "economy/coin_manager.h"
#include "game/analytics.h"
#include "game/game_manager.h"
#include "platform/log.h"
#include "platform/main_thread.h"
#include "platform/services/services.h"
#include "platform/storage/prefs.h"
#include "services/ads_break_dialog.h"
#include "shell/dialog_manager.h"
#include "shell/screen_ids.h"

namespace tessera {
namespace {

std::string Lower(std::string s) {
    // std::tolower is undefined for negative values, which a plain char can hold, so each
    // character goes in as unsigned char.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

void LogEvent(EVT_NAME event, const AnalyticsParams& params) { Analytics::Get().LogEvent(event, params); }

const RemoteConfig& Remote() { return GameConfigManager::Instance().RemoteConfig(); }

AnalyticsParams InterstitialParams(RewardedInterstitialPlacement placement) {
    GameManager* gm = GameManager::Instance();
    return {{EVT_PARAM_NAME::game_mode, EnumName(gm ? gm->CurrGameMode() : GameMode::None)},
            {EVT_PARAM_NAME::total_games_played, std::to_string(Prefs::GetInt(GameManager::kGamesPlayedKey, 0))},
            {EVT_PARAM_NAME::rv_placement, EnumName(placement)}};
}

}  // namespace

// self_ has to exist before an ad is requested, because the callbacks copy it and dereference it
// later. A duplicate stops before that and is turned away again in OnEnable and OnDestroy.
void AdDisplayer::Awake() {
    if (!ClaimInstance()) return;
    self_ = std::make_shared<Ref<AdDisplayer>>(this);
    RewardedVideos::Set(this);
}

void AdDisplayer::OnEnable() {
    if (IsDuplicate()) return;
    // The loading screen starts the client and both loads; the main menu only tops up the video,
    // which does nothing while a loaded one is held.
    subscriptions_ += ScreenEvents::ShowScreenEvent.Subscribe([this](SCREENS screen) {
        if (screen == SCREENS::LOADING) InitGoogleMobileAds();
        if (screen == SCREENS::MAINMENU) PreLoadRewardedAds();
    });
    subscriptions_ += GameManager::GameStateChanged.Subscribe([this](GameState now, GameState) { OnGameStateChanged(now); });
}

void AdDisplayer::OnDisable() { subscriptions_.Clear(); }

void AdDisplayer::OnDestroy() {
    if (IsDuplicate()) return;
    if (&RewardedVideos::Get() == this) RewardedVideos::Set(nullptr);
    ReleaseInstance();
}

// ---- rewarded video ------------------------------------------------------------------------

void AdDisplayer::InitGoogleMobileAds() {
    Services::Ads().Initialize();
    RequestRewardBasedVideo();
    RequestRewardedInterstitial();
}

void AdDisplayer::PreLoadRewardedAds() { RequestRewardBasedVideo(); }

void AdDisplayer::RequestRewardBasedVideo() {
    if (rewardedAd && rewardedAd->IsLoaded()) return;
    const uint64_t serial = nextSerial_++;
    auto self = self_;
    RewardedAdCallbacks callbacks;
    callbacks.loaded = [] { MainThread::Post([] { TLOG_INFO("RewardBasedVideoAd_OnAdLoaded"); }); };
    callbacks.failedToLoad = [](const std::string& message) {
        MainThread::Post([message] { TLOG_INFO("RewardBasedVideoAd_OnAdFailedToLoad " << message); });
    };
    // The callback only copies the shared pointer; the Ref inside it is read in the posted task,
    // on the main thread, and a null there drops the report.
    callbacks.userEarnedReward = [self, serial] {
        MainThread::Post([self, serial] { if (AdDisplayer* d = self->get()) d->OnVideoEarned(serial); });
    };
    callbacks.closed = [self, serial] {
        MainThread::Post([self, serial] { if (AdDisplayer* d = self->get()) d->OnVideoClosed(serial); });
    };
    videoSerial_ = serial;
    rewardedAd = Services::Ads().LoadRewardedAd(AdFormat::Rewarded, Remote().AdmobAdUnitIDsAndroid.rewardedAdUnitID,
                                                std::move(callbacks));
}

bool AdDisplayer::IsRewardedAdReady() const { return rewardedAd && rewardedAd->IsLoaded(); }

void AdDisplayer::ShowRewardedAds(REWARDED_ADS placement, std::optional<Reward> reward) {
    if (!IsRewardedAdReady()) {
        // The request is not remembered: placement and reward are dropped, and the load started
        // here serves a later call.
        LogEvent(EVT_NAME::ad_rewardedad_no_fill, {{EVT_PARAM_NAME::rv_placement, Lower(EnumName(placement))}});
        PreLoadRewardedAds();
        return;
    }
    CURR_REWARDED_ADS = placement;
    currReward = reward;
    // From here until VideoOutcome clears it, shownVideo_ is what lets reports in. The two flags
    // are reset so that nothing carries over from the video before.
    shownVideo_ = videoSerial_;
    videoClosed_ = false;
    mIsRewardedAdCompleted = false;
    OnRewardedVideoShowStarted.Raise(placement);
    if (!rewardedAd->Show()) TLOG_ERROR("AdDisplayer: the loaded video would not show");
}

// Only records the fact; VideoOutcome reads it. Because the close leaves shownVideo_ set, a report
// that comes in the two frames after it is still accepted.
void AdDisplayer::OnVideoEarned(uint64_t serial) {
    // Only the video on show, and only until its outcome is decided.
    if (serial == 0 || serial != shownVideo_) return;
    mIsRewardedAdCompleted = true;
}

// videoClosed_ lets just the first close of a video start VideoOutcome; a repeated one would start
// a second routine for the same serial.
void AdDisplayer::OnVideoClosed(uint64_t serial) {
    if (serial == 0 || serial != shownVideo_ || videoClosed_) return;
    videoClosed_ = true;
    StartRoutine(VideoOutcome(serial));
}

Routine AdDisplayer::VideoOutcome(uint64_t serial) {
    // An earned-reward report just behind the close still counts.
    co_await EndOfFrame();
    co_await EndOfFrame();
    // Another video may have been shown during the two frames; its own close decides its outcome,
    // so this routine gives up.
    if (serial != shownVideo_) co_return;
    const REWARDED_ADS placement = CURR_REWARDED_ADS;
    const std::optional<Reward> reward = currReward;
    const bool watched = mIsRewardedAdCompleted;
    // The outcome is settled before anyone hears it: a listener may show the next video.
    shownVideo_ = 0;
    mIsRewardedAdCompleted = false;
    CURR_REWARDED_ADS = REWARDED_ADS::NONE;
    currReward.reset();
    if (watched) {
        OnRewardedVideoComplete.Raise(placement, reward);
        LogEvent(EVT_NAME::watched_rv, {{EVT_PARAM_NAME::source, Lower(EnumName(placement))}});
        PreLoadRewardedAds();
    } else {
        LogEvent(EVT_NAME::skiped_rv, {{EVT_PARAM_NAME::source, Lower(EnumName(placement))}});
        OnRewardedVideoSikped.Raise(placement);
        PreLoadRewardedAds();
    }
}

// ---- rewarded interstitial -----------------------------------------------------------------

void AdDisplayer::RequestRewardedInterstitial() {
    // Unlike the video request this has no check for a loaded ad: each call starts a load, and the
    // pending one it replaces is no longer listened to. If serial 2 is pending and this call takes
    // 3, a report for 2 is ignored by OnInterstitialLoaded.
    const uint64_t serial = nextSerial_++;
    auto self = self_;
    RewardedAdCallbacks callbacks;
    callbacks.loaded = [self, serial] {
        MainThread::Post([self, serial] { if (AdDisplayer* d = self->get()) d->OnInterstitialLoaded(serial, true, ""); });
    };
    callbacks.failedToLoad = [self, serial](const std::string& message) {
        MainThread::Post([self, serial, message] { if (AdDisplayer* d = self->get()) d->OnInterstitialLoaded(serial, false, message); });
    };
    callbacks.userEarnedReward = [self, serial] {
        MainThread::Post([self, serial] { if (AdDisplayer* d = self->get()) d->OnInterstitialEarned(serial); });
    };
    callbacks.closed = [self, serial] {
        MainThread::Post([self, serial] { if (AdDisplayer* d = self->get()) d->OnInterstitialDismissed(serial); });
    };
    pendingInterstitialSerial_ = serial;
    pendingInterstitial_ = Services::Ads().LoadRewardedAd(
        AdFormat::RewardedInterstitial, Remote().AdmobAdUnitIDsAndroid.rewardedInterstitialAdUnitID, std::move(callbacks));
}

void AdDisplayer::OnInterstitialLoaded(uint64_t serial, bool ok, const std::string& message) {
    if (serial != pendingInterstitialSerial_) return;  // a later request replaced it
    std::shared_ptr<IRewardedAd> ad = std::move(pendingInterstitial_);
    pendingInterstitial_.reset();
    pendingInterstitialSerial_ = 0;
    if (!ok) {
        TLOG_ERROR("RequestRewardedInterstitial error " << message);
        // A failed load also drops the ad held before it, unless one is on show, which keeps its
        // object until it is dismissed.
        if (shownInterstitial_ == 0) {
            rewardedInterstitialAd.reset();
            interstitialSerial_ = 0;
        }
        return;
    }
    rewardedInterstitialAd = std::move(ad);
    interstitialSerial_ = serial;
}

void AdDisplayer::ShowRewarddedInterstitialAd(RewardedInterstitialPlacement placement) {
    // Holding an ad object is not enough, since IsRewardedInterstitialAdReady tests just the
    // pointer; the ad itself is asked whether it is loaded. This path leaves the placement
    // untouched, so the dialog's close callback still finds none and starts the game.
    if (!IsRewardedInterstitialAdReady() || !rewardedInterstitialAd->IsLoaded()) {
        RequestRewardedInterstitial();
        LogEvent(EVT_NAME::ad_rv_int_no_fill, InterstitialParams(placement));
        return;
    }
    LogEvent(EVT_NAME::ad_rv_int_show, InterstitialParams(placement));
    rewardedInterstitialPlacement = placement;
    shownInterstitial_ = interstitialSerial_;
    interstitialPaid_ = false;
    rewardedInterstitialAd->Show();
}

void AdDisplayer::OnInterstitialEarned(uint64_t serial) {
    if (serial == 0 || serial != shownInterstitial_ || interstitialPaid_) return;
    interstitialPaid_ = true;
    if (CoinManager* coins = CoinManager::Instance()) {
        coins->RewardCoinsWithAnimation(Remote().RewardedInterstitialReward, "rewarded_interstitial", 1.5f);
    }
}

// Retires the shown ad, asks for the next one and starts the game the break was holding up. The
// serial is cleared first, so a second dismissal of the same ad stops at the first check.
void AdDisplayer::OnInterstitialDismissed(uint64_t serial) {
    if (serial == 0 || serial != shownInterstitial_) return;
    shownInterstitial_ = 0;
    if (rewardedInterstitialPlacement == RewardedInterstitialPlacement::none) return;
    rewardedInterstitialAd.reset();
    interstitialSerial_ = 0;
    RequestRewardedInterstitial();
    rewardedInterstitialPlacement = RewardedInterstitialPlacement::none;
    if (GameManager* gm = GameManager::Instance()) gm->StartGame();
}

// ---- the break before a game ---------------------------------------------------------------

void AdDisplayer::OnGameStateChanged(GameState now) {
    if (now != GameState::Prepare) return;
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    Analytics::Get().LogGameStartEvent(EnumName(gm->CurrGameMode()));
    const int64_t played = Prefs::GetInt(GameManager::kGamesPlayedKey, 0);
    // With GamesHasToPlayToShowAds at 3, a player with 2 games stored gets no break and one with 3
    // can.
    if (IsRewardedInterstitialAdReady() && !gm->IsTutPending() && played >= Remote().GamesHasToPlayToShowAds) {
        DialogManager* dialogs = DialogManager::Instance();
        Object* shown = dialogs ? dialogs->PushDialog(DIALOGS::ADS_BREAK_REWARDED_INTERSTITIAL) : nullptr;
        if (auto* dialog = shown ? shown->GetComponent<AdsBreakRewardedInterstitialDialog>() : nullptr) {
            dialog->rewardedInterstitialPlacement = RewardedInterstitialPlacement::game_start;
            dialog->OnCloseCallBack = [] {
                AdDisplayer* ads = AdDisplayer::Instance();
                GameManager* game = GameManager::Instance();
                // While the interstitial is on show the placement is game_start, and
                // OnInterstitialDismissed starts the game instead. If the dialog is closed early
                // no ad was shown, the placement is none and the game starts here.
                if (ads && game && ads->rewardedInterstitialPlacement == RewardedInterstitialPlacement::none) game->StartGame();
            };
            return;
        }
        TLOG_ERROR("AdDisplayer: no break dialog to show; the game starts without one");
    }
    RequestRewardedInterstitial();
    gm->StartGame();
}

}  // namespace tessera
