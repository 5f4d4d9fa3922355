#pragma once
// Rewarded-video placements, the outcome events of the ad displayer and the small interface
// through which the game asks for a video. They live here because the revive, the rotation
// button and the reward dialogs use them while the ad displayer (services/) comes last in the
// include order; app/ installs the displayer at start-up:
//
//   RewardedVideos::Set(adDisplayer);
//   if (RewardedVideos::Get().IsRewardedAdReady()) RewardedVideos::Get().ShowRewardedAds(REWARDED_ADS::REVIVE, std::nullopt);
//
// The outcome arrives later through AdEvents, on the main thread.
#include <cstdint>
#include <optional>

#include "config/reward.h"
#include "platform/enum_util.h"
#include "platform/event.h"
#include "platform/wiring.h"

namespace tessera {

// The name is sent to analytics in lower case.
enum class REWARDED_ADS : int32_t {
    REVIVE = 0,
    COINS = 1,
    COINS_2X = 2,
    MILESTONE_2X = 3,
    ROTATE = 4,
    DAILY_REWARD = 5,
    GAMEOVER_2X = 6,
    NONE = 7,
};

TESSERA_ENUM_NAMES(REWARDED_ADS, {REWARDED_ADS::REVIVE, "REVIVE"}, {REWARDED_ADS::COINS, "COINS"},
                   {REWARDED_ADS::COINS_2X, "COINS_2X"}, {REWARDED_ADS::MILESTONE_2X, "MILESTONE_2X"},
                   {REWARDED_ADS::ROTATE, "ROTATE"}, {REWARDED_ADS::DAILY_REWARD, "DAILY_REWARD"},
                   {REWARDED_ADS::GAMEOVER_2X, "GAMEOVER_2X"}, {REWARDED_ADS::NONE, "NONE"})

struct AdEvents {
    // A video was watched to the end: its placement and the reward it carried (may be none).
    inline static Event<REWARDED_ADS, std::optional<Reward>> OnRewardedVideoComplete;
    inline static Event<REWARDED_ADS> OnRewardedVideoShowStarted;
    inline static Event<REWARDED_ADS> OnRewardedVideoSikped;
};

class IRewardedVideos {
public:
    virtual ~IRewardedVideos() = default;
    // A rewarded video is loaded and can be shown now.
    virtual bool IsRewardedAdReady() const = 0;
    // Shows the video for a placement, carrying the reward it pays (may be none). Nothing loaded:
    // nothing is shown and a new load starts.
    virtual void ShowRewardedAds(REWARDED_ADS placement, std::optional<Reward> reward) = 0;
    // Starts loading a video unless one is loaded.
    virtual void PreLoadRewardedAds() = 0;

    // Before the displayer is handed in (unit tests of one subsystem): never a video, and each
    // request logged.
    static IRewardedVideos& Unwired();
};
TESSERA_REQUIRE_WIRING(IRewardedVideos);

struct RewardedVideos {
    static IRewardedVideos& Get() { return Wired<IRewardedVideos>::Get(); }
    // Not owned; nullptr takes it back.
    static void Set(IRewardedVideos* videos) { Wired<IRewardedVideos>::Set(videos); }
};

}  // namespace tessera
