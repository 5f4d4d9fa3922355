#pragma once
// DailyRewardDialog (DAILY_REWARD): the daily gift, claimed by watching a video (its watch
// button is a RewardedAds control with the placement DAILY_REWARD). Closing it claims nothing.
// Root "DailyRewardDialog", buttons "DailyRewardWatchButton" and "DailyRewardCloseButton".
//
// NextRewardTimer: a text that shows the time until the next daily reward, refreshed once a
// second (negative, with a leading minus, once the reward is due).
#include <optional>

#include "config/reward.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "shell/base_dialog.h"

namespace tessera {

class UILabel;
class UIRewardItem;
class RewardedAds;

class NextRewardTimer : public Component {
public:
    Ref<UILabel> text;
    void OnEnable() override;
    void Update() override;

private:
    void Refresh();
    float accumulated_ = 0;
};

class DailyRewardDialog : public BaseDialog {
public:
    Ref<UIRewardItem> rewardItem;
    Ref<RewardedAds> watchButton;
    Ref<UILabel> countDownText;  // may be absent

    // With a reward: shown, and handed to the watch button. Without one: the dialog closes.
    void Set(const std::optional<Reward>& reward, int32_t xTimes);
    void Update() override;

private:
    float accumulated_ = 0;
};

Object* DailyRewardDialogTemplate(Object* parent);

}  // namespace tessera
