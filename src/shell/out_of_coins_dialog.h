#pragma once
// OutOfCoinsDialog (OUT_OF_COINS): a purchase needs more coins. It offers coins for a rewarded
// video (placement COINS) that grow with each claim, and free coins on every
// OutOfCoins2XRewardTrigger-th opening. A skipped video closes it.
//
// Stored: "OutOfCoinsDialog" (openings, from 1) and "OutOfCoinsRewardClaim" (video claims); both
// persist and never reset. Root "OutOfCoinsDialog", buttons "OutOfCoinsWatchButton",
// "OutOfCoinsFreeButton", "OutOfCoinsCloseButton".
#include <cstdint>
#include <optional>

#include "config/config_records.h"
#include "config/reward.h"
#include "platform/event.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "shell/base_dialog.h"

namespace tessera {

class UIButton;
class RewardedAds;

class OutOfCoinsDialog : public BaseDialog {
public:
    static constexpr const char* kOpeningsKey = "OutOfCoinsDialog";
    static constexpr const char* kClaimsKey = "OutOfCoinsRewardClaim";

    Ref<RewardedAds> watchButton;
    Ref<UIButton> freeCoinsButton;

    // The video's reward after `claims` earlier claims.
    static Reward VideoReward(const OutOfCoinsRewardConfig& config, int64_t claims);
    // Whether the k-th opening offers free coins.
    static bool FreeCoinsOn(int64_t k, int64_t trigger);

    void OnEnable() override;
    void OnDisable() override;
    void CollectFreeCoins();
    std::optional<Reward> OfferedReward() const { return offered_; }

private:
    void SetFreeCoinsButtonState();
    std::optional<Reward> offered_;
    SubscriptionBag subscriptions_;
};

Object* OutOfCoinsDialogTemplate(Object* parent);

}  // namespace tessera
