/*
 * Works out the dialog's two offers from counters kept in Prefs and the remote configuration, and
 * pays them out. OnEnable fixes the video's reward from the claims so far, sets the free coins
 * button from the number of openings, then counts this opening and listens for the end of a video.
 * The watch button only asks for the video; its reward is granted when the completion event
 * arrives. CollectFreeCoins pays directly, without an event.
 */
#include "shell/out_of_coins_dialog.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "config/game_config_manager.h"
#include "config/ui_localization.h"
#include "economy/coin_manager.h"
#include "economy/reward_granting.h"
#include "game/ad_events.h"
#include "platform/storage/prefs.h"
#include "platform/ui/ui.h"
#include "shell/dialog_look.h"
#include "shell/dialog_manager.h"
#include "shell/rewarded_ads.h"
#include "shell/rewards/reward_dialog.h"
#include "platform/float_text.h"

namespace tessera {

Reward OutOfCoinsDialog::VideoReward(const OutOfCoinsRewardConfig& config, int64_t claims) {
    // A limit of -1 lets the reward grow with every claim. Otherwise the steps run round: with a
    // limit of 3, claims 0, 1, 2, 3, 4 give n = 0, 1, 2, 3, 0. A limit below -1 gives 0, which
    // means the base reward.
    const int64_t cap = config.maxNumOfrewardIncrements;
    const int64_t n = cap == -1 ? claims : (cap + 1 > 0 ? claims % (cap + 1) : 0);
    Reward reward = config.baseReward;
    // The percentage as the configuration wrote it (0.7, not the 0.69999999 a float holds), and a
    // hair of tolerance before cutting toward zero, so that 0.7 x 3 x 100 is 210 and not 209.
    const double percentage = std::strtod(ShortestFloatText(config.rewardIncrementPercentage).c_str(), nullptr);
    // With a base of 100, a percentage of 0.7 and n = 3 the increment is 210 and the reward 310.
    // If the product is infinite or not a number, the base reward goes out unchanged.
    const double exact = percentage * static_cast<double>(n) * static_cast<double>(reward.qty);
    if (!std::isfinite(exact)) return reward;
    const double increment = std::trunc(exact + std::copysign(1e-9 * std::max(1.0, std::abs(exact)), exact));
    // A remote value out of all proportion gives a large reward, not an overflow.
    const double room = static_cast<double>(std::numeric_limits<int32_t>::max()) - std::max(reward.qty, 0);
    // With a base of 100 the room is 2147483547, so the sum stops at 2147483647.
    reward.qty += static_cast<int32_t>(std::clamp(increment, -room, room));
    return reward;
}

// The stored count starts at 1 and goes up, so a trigger of 0 means no free coins, and the modulo
// is kept from dividing by zero. A trigger of 3 gives them on openings 3, 6 and 9.
bool OutOfCoinsDialog::FreeCoinsOn(int64_t k, int64_t trigger) { return trigger == 0 ? k == 0 : k % trigger == 0; }

void OutOfCoinsDialog::OnEnable() {
    const RemoteConfig& remote = GameConfigManager::Instance().RemoteConfig();
    offered_ = VideoReward(remote.OutOfCoinsRewardConfig, Prefs::GetInt(kClaimsKey, 0));
    if (RewardedAds* watch = watchButton.get()) watch->Set(REWARDED_ADS::COINS, offered_);
    // The button must be set before the counter goes up: opening k reads k and then leaves k + 1
    // in store.
    SetFreeCoinsButtonState();
    Prefs::SetInt(kOpeningsKey, Prefs::GetInt(kOpeningsKey, 1) + 1);

    subscriptions_ += AdEvents::OnRewardedVideoComplete.Subscribe([this](REWARDED_ADS placement, std::optional<Reward> reward) {
        if ((placement != REWARDED_ADS::COINS && placement != REWARDED_ADS::COINS_2X) || !reward) return;
        DialogManager* dialogs = DialogManager::Instance();
        // What follows the pop uses the handler's arguments and the static keys, no member of the
        // dialog.
        if (dialogs) dialogs->PopDialog(DIALOGS::OUT_OF_COINS);
        RewardUserFromReward("out_of_coins", 1, reward);
        Object* shown = dialogs ? dialogs->PushDialog(DIALOGS::REWARD) : nullptr;
        if (auto* dialog = shown ? shown->GetComponent<RewardDialog>() : nullptr) dialog->Set(reward, 1);
        // Only a completed video gets here, so a skipped one leaves the next offer as it was.
        Prefs::SetInt(kClaimsKey, Prefs::GetInt(kClaimsKey, 0) + 1);
    });
    subscriptions_ += AdEvents::OnRewardedVideoSikped.Subscribe([](REWARDED_ADS) {
        if (DialogManager* dialogs = DialogManager::Instance()) dialogs->PopDialog(DIALOGS::OUT_OF_COINS);
    });
}

// Each OnEnable subscribes afresh; without this, a dialog enabled twice would pay one video twice.
void OutOfCoinsDialog::OnDisable() { subscriptions_.Clear(); }

void OutOfCoinsDialog::SetFreeCoinsButtonState() {
    const int64_t k = Prefs::GetInt(kOpeningsKey, 1);
    const bool on = FreeCoinsOn(k, GameConfigManager::Instance().RemoteConfig().OutOfCoins2XRewardTrigger);
    if (UIButton* button = freeCoinsButton.get()) button->interactable = on;
}

void OutOfCoinsDialog::CollectFreeCoins() {
    if (UIButton* button = freeCoinsButton.get(); button && !button->interactable) return;
    if (CoinManager* coins = CoinManager::Instance()) {
        coins->RewardCoinsWithAnimation(GameConfigManager::Instance().RemoteConfig().OutOfCoinsFreeCoinsReward,
                                        "out_of_coins_free_coins", 0.5f);
    }
    // The counter already stands one ahead of this opening, so the second look can grey the
    // button: with a trigger of 3, the third opening stored 4, and 4 % 3 is 1.
    SetFreeCoinsButtonState();
}

Object* OutOfCoinsDialogTemplate(Object* parent) {
    DialogFrame f = LocalizeTitle(BuildDialogFrame(parent, "OutOfCoinsDialog", "", {860, 1080}), "outOfCoinsTitle");
    auto* dialog = f.root->AddComponent<OutOfCoinsDialog>();
    Ref<OutOfCoinsDialog> ref = dialog;

    UIImage* coin = CreateUIImage(f.panel->GetObject(), "CoinIcon", "icon_coin");
    coin->rectTransform()->Place(UIAnchor::Top, {0, -230}, {170, 170});
    coin->raycastTarget = false;
    Localize(AddDialogText(f, "Message", "", -420, 150), "outOfCoinsBody");

    // Coins for a video: "Watch video" and the amount with a coin.
    UIButton* watch = LocalizeButton(AddDialogButton(f, "OutOfCoinsWatchButton", "", DialogLook::SecondaryButton(), 260, {640, 160}), "watch");
    if (Object* l = watch->GetObject()->FindChild("Label")) l->GetComponent<RectTransform>()->Stretch(120, 0, 250, 12);
    UIImage* videoIcon = CreateUIImage(watch->GetObject(), "VideoIcon", "icon_video");
    videoIcon->preserveAspect = true;
    videoIcon->raycastTarget = false;
    videoIcon->rectTransform()->Place(UIAnchor::Left, {40, 6}, {88, 88});
    UIImage* plate = CreateUIImage(watch->GetObject(), "AmountPlate", "button", Color::FromHex(0x2A64C8));
    plate->SetNineSlice(58, 0.85f);
    plate->raycastTarget = false;
    plate->rectTransform()->Place(UIAnchor::Right, {-22, 6}, {230, 110});
    UIImage* plateCoin = CreateUIImage(plate->GetObject(), "CoinIcon", "icon_coin");
    plateCoin->preserveAspect = true;
    plateCoin->raycastTarget = false;
    plateCoin->rectTransform()->Place(UIAnchor::Left, {14, 0}, {78, 78});
    UILabel* amount = CreateUILabel(plate->GetObject(), "RewardText", "", 54, Color::White());
    amount->bold = true;
    amount->alignH = TextAlignH::Left;
    amount->rectTransform()->Place(UIAnchor::Left, {100, 2}, {120, 90});
    auto* ads = watch->GetObject()->AddComponent<RewardedAds>();
    ads->RewardText = amount;
    Ref<RewardedAds> adsRef = ads;
    watch->AddListener([adsRef] { if (adsRef) adsRef->Show(); });

    // Free coins every few openings (greyed out otherwise).
    UIButton* free = LocalizeButton(AddDialogButton(f, "OutOfCoinsFreeButton", "", DialogLook::PrimaryButton(), 80, {640, 150}), "freeCoins");
    UIButton* close = AddDialogCloseButton(f, "OutOfCoinsCloseButton");
    free->AddListener([ref] { if (ref) ref->CollectFreeCoins(); });
    close->AddListener([ref] { if (ref) ref->OnClose(); });
    // OnEnable goes through these refs to put the offer on the watch button and to light or grey
    // the free one.
    dialog->watchButton = ads;
    dialog->freeCoinsButton = free;
    return f.root;
}

}  // namespace tessera
