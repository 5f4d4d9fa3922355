#pragma once
// The ad network's client: rewarded videos and rewarded interstitials, loaded for an ad unit and
// shown full screen over the game.
//
// As with a phone network's client, every report (loaded, failed to load, the user earned the
// reward, closed) arrives on the client's own thread: a handler must not touch game state
// itself, it posts to the main thread (MainThread::Post). The ad object itself (IsLoaded, Show)
// is used from the main thread.
//
//   auto ad = Services::Ads().LoadRewardedAd(AdFormat::Rewarded, unitId, {
//       .loaded = [] { MainThread::Post([] { ... }); },
//       .closed = [] { MainThread::Post([] { ... }); }});
//   if (ad->IsLoaded()) ad->Show();
#include <functional>
#include <memory>
#include <string>

#include "platform/enum_util.h"

namespace tessera {

enum class AdFormat { Rewarded, RewardedInterstitial };

// How the desktop network answers a load: it fills, it has no ad to give, or the request fails
// (as a phone without a connection would).
enum class AdFill { fill, nofill, fail };
TESSERA_ENUM_NAMES(AdFill, {AdFill::fill, "fill"}, {AdFill::nofill, "nofill"}, {AdFill::fail, "fail"})

// Each runs on the client's thread; any may be empty.
struct RewardedAdCallbacks {
    std::function<void()> loaded;
    std::function<void(const std::string& message)> failedToLoad;
    std::function<void()> userEarnedReward;
    std::function<void()> closed;
};

class IRewardedAd {
public:
    virtual ~IRewardedAd() = default;
    // Loaded and not yet shown. A video still loading is not loaded.
    virtual bool IsLoaded() const = 0;
    // Shows the ad full screen; false (and nothing shown) unless it is loaded. One ad is shown
    // once.
    virtual bool Show() = 0;
    virtual const std::string& UnitId() const = 0;
};

class IAdClient {
public:
    virtual ~IAdClient() = default;
    // Starts the client; its completion is not awaited by anyone.
    virtual void Initialize() = 0;
    // A new ad object for the unit that starts loading at once.
    virtual std::shared_ptr<IRewardedAd> LoadRewardedAd(AdFormat format, const std::string& unitId,
                                                        RewardedAdCallbacks callbacks) = 0;

    // The host, once a frame before the frame's work: the client's clock in seconds of real time
    // (manual in headless runs). With `waitForReports` (headless) it returns only once every
    // report due by then has been handed to its handler, so a scripted run replays exactly.
    virtual void Pump(double now, bool waitForReports) = 0;

    // The ad on show, for scenario scripts and tests: whether one is up, jump to its end (the
    // reward is earned as though watched), or close it now (a skip unless it had ended).
    virtual bool IsShowing() const = 0;
    virtual bool FinishShowing() = 0;
    virtual bool CloseShowing() = 0;
    // The ad on show has played to its end (its reward report has gone out).
    virtual bool ShowingEnded() const = 0;
};

}  // namespace tessera
