#pragma once
// Rewarded-video placements and the outcome events of the ad client, declared here because the
// revive, the rotation button and the reward dialogs listen to them while the ad displayer
// (services/) comes last in the include order. Until the ad client exists no video is ever
// loaded: GameHooks::isRewardedVideoReady answers false and showRewardedVideo only logs.
//
//   class AdDisplayer : public Component {
//       inline static Event<REWARDED_ADS, std::optional<Reward>>& OnRewardedVideoComplete = AdEvents::OnRewardedVideoComplete;
//   };
#include <cstdint>
#include <optional>

#include "config/reward.h"
#include "platform/enum_util.h"
#include "platform/event.h"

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

}  // namespace tessera
