#pragma once
// RewardedAds: the control that offers a rewarded video for one placement (a button's action
// calls Show). With disableIfNoAdsAvailable it stays active only while a video is loaded.
#include <optional>

#include "config/reward.h"
#include "game/ad_events.h"
#include "platform/object.h"
#include "platform/ref.h"

namespace tessera {

class UILabel;

class RewardedAds : public Component {
public:
    REWARDED_ADS _REWARDED_ADS = REWARDED_ADS::NONE;
    bool disableIfNoAdsAvailable = false;
    Ref<UILabel> RewardText;  // may be absent
    std::optional<Reward> reward;

    void OnEnable() override;
    void Set(REWARDED_ADS placement, std::optional<Reward> r);
    void Show();

private:
    void Refresh();
};

}  // namespace tessera
