/*
 * Runs the countdown dialog shown before a game and builds its objects. Enabling it starts the
 * CountDown routine, which ends by showing the interstitial, if one is ready, and playing the
 * exit. The close button and the end of the exit animation both lead to OnClose.
 */
#include "services/ads_break_dialog.h"

#include <string>

#include "config/game_config_manager.h"
#include "config/ui_localization.h"
#include "platform/ui/ui.h"
#include "shell/dialog_exit_animation.h"
#include "shell/dialog_look.h"
#include "shell/rewards/ui_reward_item.h"

namespace tessera {

void AdsBreakRewardedInterstitialDialog::OnEnable() {
    if (UIRewardItem* item = rewardItem.get()) item->Set(GameConfigManager::Instance().RemoteConfig().RewardedInterstitialReward, 1);
    countDown_ = StartRoutine(CountDown());
}

// The four numbers from 3 to 0 take one second each, so the ad comes after about 4 seconds.
Routine AdsBreakRewardedInterstitialDialog::CountDown() {
    int32_t counter = 3;
    auto show = [this](bool on) {
        if (Object* frame = countDownParent.get()) frame->SetActive(on);
        if (UILabel* text = countDownText.get()) text->GetObject()->SetActive(on);
    };
    show(false);
    while (counter >= 0) {
        show(true);
        shown_ = counter;
        if (UILabel* text = countDownText.get()) text->text = std::to_string(counter);
        co_await Wait(1.0f);
        show(false);
        shown_ = -1;
        --counter;
    }
    co_await EndOfFrame();
    AdDisplayer* ads = AdDisplayer::Instance();
    // The ad is asked for before the exit starts, so that by the time the dialog closes the
    // displayer's placement already tells whether it was shown.
    if (ads && ads->IsRewardedInterstitialAdReady()) ads->ShowRewarddedInterstitialAd(rewardedInterstitialPlacement);
    PlayExitAnimataion();
}

// With no exit object set, the dialog closes at once rather than staying open.
void AdsBreakRewardedInterstitialDialog::PlayExitAnimataion() {
    if (Object* exit = exitAnimation.get()) {
        exit->SetActive(true);
    } else {
        OnClose();
    }
}

void AdsBreakRewardedInterstitialDialog::OnClose() {
    // The button and the exit animation can both call this; the base close runs for the first
    // alone. Stopping the countdown keeps an early close from showing the ad.
    if (closed_) return;
    closed_ = true;
    countDown_.Stop();
    BaseDialog::OnClose();
}

Object* AdsBreakDialogTemplate(Object* parent) {
    DialogFrame f = LocalizeTitle(BuildDialogFrame(parent, "AdsBreakDialog", "", {860, 1000}), "adsBreakTitle");
    Object* panel = f.panel->GetObject();
    Localize(AddDialogText(f, "Message", "", -250, 120), "adsBreakBody");

    UIRewardItem* item = CreateUIRewardItem(panel, "BreakReward", 240);
    item->GetObject()->GetComponent<RectTransform>()->Place(UIAnchor::Center, {0, 20}, {240, 240});

    UIImage* ring = CreateUIImage(panel, "CountDownFrame", "circle", DialogLook::TitleBand());
    ring->rectTransform()->Place(UIAnchor::Bottom, {0, 120}, {190, 190});
    ring->raycastTarget = false;
    UILabel* number = CreateUILabel(panel, "CountDownText", "3", 110, Color::White());
    number->bold = true;
    number->rectTransform()->Place(UIAnchor::Bottom, {0, 120}, {190, 190});

    UIButton* close = AddDialogCloseButton(f, "AdsBreakCloseButton");
    Object* exit = CreateUIObject("ExitAnimation", f.root);
    exit->SetActive(false);

    auto* dialog = f.root->AddComponent<AdsBreakRewardedInterstitialDialog>();
    dialog->exitAnimation = exit;
    dialog->countDownText = number;
    dialog->countDownParent = ring->GetObject();
    dialog->rewardItem = item;
    // The callbacks hold a Ref and test it, so a click or an animation that ends after the dialog
    // is gone does nothing.
    Ref<AdsBreakRewardedInterstitialDialog> ref = dialog;
    auto* animation = exit->AddComponent<DialogExitAnimation>();
    animation->panel = panel;
    animation->onDone = [ref] { if (ref) ref->OnClose(); };
    close->AddListener([ref] { if (ref) ref->OnClose(); });
    return f.root;
}

}  // namespace tessera
