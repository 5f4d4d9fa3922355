#pragma once
// AdsBreakRewardedInterstitialDialog (ADS_BREAK_REWARDED_INTERSTITIAL): the short break before
// a game. It shows the break's reward, counts 3, 2, 1, 0 (a second each), plays the rewarded
// interstitial when one is ready and closes through its exit animation. Closing it during the
// countdown ends the break without an ad. Root "AdsBreakDialog", close "AdsBreakCloseButton".
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "services/ad_displayer.h"
#include "shell/base_dialog.h"

namespace tessera {

class UILabel;
class UIRewardItem;

class AdsBreakRewardedInterstitialDialog : public BaseDialog {
public:
    RewardedInterstitialPlacement rewardedInterstitialPlacement = RewardedInterstitialPlacement::none;
    Ref<Object> exitAnimation;
    Ref<UILabel> countDownText;
    Ref<Object> countDownParent;
    Ref<UIRewardItem> rewardItem;

    void OnEnable() override;
    void PlayExitAnimataion();
    void OnClose() override;
    // The number on show (-1 between numbers and after the countdown).
    int32_t ShownNumber() const { return shown_; }

private:
    Routine CountDown();
    RoutineHandle countDown_;
    int32_t shown_ = -1;
    bool closed_ = false;
};

Object* AdsBreakDialogTemplate(Object* parent);

}  // namespace tessera
