/*
 * Keeps the placement and reward given to Set, shows the amount on the label and passes both on
 * when Show asks for the video.
 */
#include "shell/rewarded_ads.h"

#include <string>

#include "platform/ui/ui.h"

namespace tessera {

void RewardedAds::OnEnable() {
    if (disableIfNoAdsAvailable && !RewardedVideos::Get().IsRewardedAdReady()) {
        // Once inactive, it does not check again until something else activates it.
        GetObject()->SetActive(false);
        return;
    }
    Refresh();
}

void RewardedAds::Set(REWARDED_ADS placement, std::optional<Reward> r) {
    _REWARDED_ADS = placement;
    reward = r;
    Refresh();
}

void RewardedAds::Refresh() {
    if (UILabel* text = RewardText.get(); text && reward) text->text = std::to_string(reward->qty);
}

void RewardedAds::Show() { RewardedVideos::Get().ShowRewardedAds(_REWARDED_ADS, reward); }

}  // namespace tessera
