#pragma once
// MilestoneRewardDialogV2 (MILESTONE_REWARD): a milestone of the game's score was reached. It
// shows the milestone's rewards and the goals, flies coins to the wallet and grants the rewards
// by itself a moment later; the claim button (or closing) grants them at once and resumes the
// game. A rewarded video (MILESTONE_2X, "MilestoneDoubleButton", shown while a video is loaded)
// grants them twice instead: starting it holds the dialog's own grant, a skip leaves the dialog
// open to be claimed. The rewards are granted once per dialog, whichever comes first; once they
// are, the video is no longer offered. Root "MilestoneRewardDialog", buttons
// "MilestoneClaimButton" and "MilestoneCloseButton".
#include <optional>

#include "config/config_records.h"
#include "platform/event.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "shell/base_dialog.h"

namespace tessera {

class UILabel;
class RewardedAds;

class MilestoneRewardDialogV2 : public BaseDialog {
public:
    static constexpr float kFirstWait = 1.5f;
    static constexpr float kCoinFlight = 0.81f;  // COINS_FLY_ANIM_DELAY
    static constexpr float kCoinStep = 0.06f;    // TICKER_DELAY
    static constexpr float kGrantWait = 0.87f;

    Ref<Object> rewardList;
    Ref<UILabel> currentGoalText;
    Ref<UILabel> nextGoalText;
    Ref<RewardedAds> doubleButton;  // may be absent

    void Set(const MilestoneConfig& milestone, const std::optional<MilestoneConfig>& next);
    void OnClaim();
    void OnClose() override;
    void OnEnable() override;
    void OnDisable() override;
    bool Granted() const { return granted_; }
    int CoinsFlown() const { return flown_; }

private:
    Routine RewardRoutine();
    // Grants the milestone's rewards xTimes over, unless they were granted already.
    bool Grant(int32_t xTimes);
    void Finish();
    void OnDoubled();

    MilestoneConfig milestone_;
    RoutineHandle routine_;
    bool granted_ = false;
    bool closed_ = false;
    int flown_ = 0;
    SubscriptionBag subscriptions_;
};

Object* MilestoneRewardDialogTemplate(Object* parent);

}  // namespace tessera
