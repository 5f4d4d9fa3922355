#pragma once
// Rewarded videos the test steers: whether one is ready, what a show does (raise the outcome
// events, or record the request), loads counted. Install() puts it in front of the app's ad
// displayer (again after every boot); it takes itself out when destroyed.
#include <functional>
#include <optional>

#include "game/ad_events.h"

namespace tessera::testing {

class FakeRewardedVideos final : public IRewardedVideos {
public:
    std::function<bool()> ready;
    std::function<void(REWARDED_ADS, std::optional<Reward>)> show;
    int loads = 0;

    ~FakeRewardedVideos() override {
        if (&RewardedVideos::Get() == this) RewardedVideos::Set(nullptr);
    }
    void Install() { RewardedVideos::Set(this); }

    bool IsRewardedAdReady() const override { return ready && ready(); }
    void ShowRewardedAds(REWARDED_ADS placement, std::optional<Reward> reward) override {
        if (show) show(placement, reward);
    }
    void PreLoadRewardedAds() override { ++loads; }
};

}  // namespace tessera::testing
