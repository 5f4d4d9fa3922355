/*
 * Supplies the fallback used while no ad displayer is installed: it reports no video ready, logs
 * each show request as an error and raises no outcome event.
 */
#include "game/ad_events.h"

#include "platform/log.h"

namespace tessera {
namespace {

class NoRewardedVideos final : public IRewardedVideos {
public:
    bool IsRewardedAdReady() const override { return false; }
    void ShowRewardedAds(REWARDED_ADS placement, std::optional<Reward>) override {
        TLOG_ERROR("rewarded video for " << EnumName(placement) << " asked for, but no ad displayer is installed");
    }
    void PreLoadRewardedAds() override {}
};

}  // namespace

IRewardedVideos& IRewardedVideos::Unwired() {
    static NoRewardedVideos none;
    return none;
}

}  // namespace tessera
