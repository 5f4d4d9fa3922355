/*
 * Builds the daily gift dialog and keeps the countdown texts to the next reward current. The
 * template creates the dialog without a reward; whoever pushes it must call Set, which fills the
 * reward item and hands the same reward to the watch button. The payout happens in
 * DailyRewardController when the video completes. NextRewardTimer and the dialog each count frame
 * time and reread the controller about once a second.
 */
#include "shell/rewards/daily_reward_dialog.h"

#include <chrono>

#include "game/ad_events.h"
#include "config/ui_localization.h"
#include "platform/time.h"
#include "platform/ui/ui.h"
#include "shell/dialog_look.h"
#include "shell/rewarded_ads.h"
#include "shell/rewards/daily_reward_controller.h"
#include "shell/rewards/ui_reward_item.h"
#include "shell/ui_extensions.h"

namespace tessera {
namespace {

// Empty without a controller. The cast cuts toward zero, so 59.9 s left shows as 59 s, and half a
// second overdue as 0.
std::string TimeUntilRewardText() {
    DailyRewardController* controller = DailyRewardController::Instance();
    if (!controller) return "";
    return UIExtensions::TimeSpanToString(std::chrono::duration_cast<std::chrono::seconds>(controller->TimeUntilReward()));
}

// Frame times add up to a second, then start again from 0.
bool SecondElapsed(float& accumulated) {
    accumulated += Time::deltaTime();
    if (accumulated < 1.0f) return false;
    // The excess is dropped: frames of 0.3 s fire at 1.2 s and start again from 0. The text does
    // not drift, since it is computed from the clock and not from this sum.
    accumulated = 0;
    return true;
}

}  // namespace

// Fills the text at once; otherwise it would show its old content for up to a second.
void NextRewardTimer::OnEnable() { Refresh(); }

void NextRewardTimer::Update() {
    if (SecondElapsed(accumulated_)) Refresh();
}

void NextRewardTimer::Refresh() {
    if (UILabel* label = text.get()) label->text = TimeUntilRewardText();
}

void DailyRewardDialog::Set(const std::optional<Reward>& reward, int32_t xTimes) {
    if (!reward) {
        OnClose();
        return;
    }
    // xTimes only multiplies the amount on show; the watch button receives the reward without it.
    if (UIRewardItem* item = rewardItem.get()) item->Set(reward, xTimes);
    if (RewardedAds* watch = watchButton.get()) watch->Set(REWARDED_ADS::DAILY_REWARD, reward);
}

void DailyRewardDialog::Update() {
    if (!SecondElapsed(accumulated_)) return;
    if (UILabel* text = countDownText.get()) text->text = TimeUntilRewardText();
}

Object* DailyRewardDialogTemplate(Object* parent) {
    DialogFrame f = LocalizeTitle(BuildDialogFrame(parent, "DailyRewardDialog", "", {860, 1000}), "dailyGift");
    Object* panel = f.panel->GetObject();
    Localize(AddDialogText(f, "Message", "", -250, 120), "dailyGiftBody");
    UIRewardItem* item = CreateUIRewardItem(panel, "DailyRewardItem", 260);
    // Low enough that the message's second line keeps off the reward's icon.
    item->GetObject()->GetComponent<RectTransform>()->Place(UIAnchor::Center, {0, -40}, {260, 260});

    UIButton* watch = LocalizeButton(AddDialogButton(f, "DailyRewardWatchButton", "", DialogLook::SecondaryButton(), 80), "watchVideo");
    // Makes room in the button for the video icon at its left.
    if (Object* l = watch->GetObject()->FindChild("Label")) l->GetComponent<RectTransform>()->Stretch(130, 0, 30, 12);
    UIImage* videoIcon = CreateUIImage(watch->GetObject(), "VideoIcon", "icon_video");
    videoIcon->preserveAspect = true;
    // The icon lies on the button and must not catch the tap meant for it.
    videoIcon->raycastTarget = false;
    videoIcon->rectTransform()->Place(UIAnchor::Left, {50, 6}, {92, 92});
    auto* ads = watch->GetObject()->AddComponent<RewardedAds>();
    // The listener holds a Ref and tests it on each tap, rather than keeping a bare pointer to the
    // component.
    Ref<RewardedAds> adsRef = ads;
    watch->AddListener([adsRef] { if (adsRef) adsRef->Show(); });

    UIButton* close = AddDialogCloseButton(f, "DailyRewardCloseButton");
    auto* dialog = f.root->AddComponent<DailyRewardDialog>();
    dialog->rewardItem = item;
    dialog->watchButton = ads;
    Ref<DailyRewardDialog> ref = dialog;
    close->AddListener([ref] { if (ref) ref->OnClose(); });
    return f.root;
}

}  // namespace tessera
