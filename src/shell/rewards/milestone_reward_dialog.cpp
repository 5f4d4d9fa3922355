/*
 * Shows a reached milestone, flies coins to the wallet and pays the rewards once, whichever of
 * three paths comes first. Set stores the milestone and starts RewardRoutine, which grants and
 * closes by itself. OnClaim, also reached through OnClose, grants at once, and a completed video
 * grants double through OnDoubled. Grant lets only the first caller pay, and closed_ turns later
 * claims and video results away. Starting the video stops the routine, so it cannot pay the single
 * reward meanwhile.
 */
#include "shell/rewards/milestone_reward_dialog.h"

#include <algorithm>
#include <string>

#include "config/ui_localization.h"
#include "economy/coin_manager.h"
#include "economy/reward_granting.h"
#include "game/ad_events.h"
#include "game/game_manager.h"
#include "game/object_pool.h"
#include "platform/random.h"
#include "platform/tween.h"
#include "platform/ui/ui.h"
#include "shell/dialog_look.h"
#include "shell/dialog_manager.h"
#include "shell/ingame/ingame_look.h"
#include "shell/rewarded_ads.h"
#include "shell/rewards/reward_dialog.h"

namespace tessera {
namespace {

constexpr float kCoinPictureSize = 96;

// The world draws beneath the interface, so a pooled coin flying out of the dialog would pass
// under its backdrop: a coin picture on the dialog follows it on top, while it flies.
class FlyingCoinPicture : public Component {
public:
    Ref<Object> coin;
    void LateUpdate() override {
        Object* flying = coin.get();
        // The tests run in this order for a reason: the coin must exist and be active before its
        // position is used, and the last call both moves the picture and tells whether it could be
        // placed. Once the coin is back in the pool and inactive, the picture hides.
        const bool shown = flying && flying->ActiveInHierarchy() && PlaceUIOverWorldPoint(GetObject(), flying->Position());
        auto* image = GetObject()->GetComponent<UIImage>();
        if (image && image->Enabled() != shown) image->SetEnabled(shown);
    }
};

}  // namespace

void MilestoneRewardDialogV2::Set(const MilestoneConfig& milestone, const std::optional<MilestoneConfig>& next) {
    milestone_ = milestone;
    // More than two rewards get smaller tiles: three of 180 with gaps of 27 take 594 of the row's
    // 780 units.
    AddRewardItems(rewardList.get(), milestone.rewards, 1, milestone.rewards.size() > 2 ? 180.0f : 220.0f);
    if (UILabel* text = currentGoalText.get()) text->text = std::to_string(milestone.score);
    if (UILabel* text = nextGoalText.get()) {
        if (next) {
            Localize(text, "milestoneNextGoal", {std::to_string(next->score)});
        } else {
            text->text.clear();
        }
    }
    // Started last, since the routine reads the rewards from milestone_.
    routine_ = StartRoutine(RewardRoutine());
}

// Timed so that the payout meets the first coin: it starts 0.06 s after the first wait and flies
// 0.81 s, which makes the 0.87 s of kGrantWait. With five coins the last one lands at 1.5 + 0.3 +
// 0.81 = 2.61 s and the dialog closes at 2.67 s. Changing one of the constants means checking the
// others.
Routine MilestoneRewardDialogV2::RewardRoutine() {
    co_await Wait(kFirstWait);
    // Five coins fly for a milestone without a COINS reward. Otherwise the first COINS entry sets
    // the number.
    int32_t amount = 5;
    for (const Reward& r : milestone_.rewards) {
        if (r.rewardType == RewardType::COINS) {
            amount = r.qty;
            break;
        }
    }
    // One picture per coin up to ten: 3 coins fly as 3, 250 as 10, and a negative amount as none.
    const int count = std::clamp(amount, 0, 10);
    const std::optional<Vec3> from = UIElementWorldPosition(rewardList.get());
    ObjectPoolingManager* pool = ObjectPoolingManager::Instance();
    // Without a wallet on screen the coins gather where they start.
    const Vec3 to = from ? CoinManager::CoinsWalletPosition.value_or(*from) : Vec3{};
    // Without a pool or a world position for the row no coin flies, but the waits and the grant
    // below still run.
    for (int i = 1; i <= count && pool && from; ++i) {
        Object* coin = pool->Get(ObjectPoolType::COIN_ANIM_PREFAB);
        if (!coin) break;
        // Placed before it is activated, so a reused coin does not show up where it last was.
        coin->SetPosition({from->x + Random::Range(-1.5f, 1.5f), from->y + Random::Range(-1.5f, 1.5f), 0});
        coin->SetActive(true);
        UIImage* picture = CreateUIImage(GetObject(), "FlyingCoin" + std::to_string(i), "icon_coin");
        picture->raycastTarget = false;
        picture->rectTransform()->SetSize({kCoinPictureSize, kCoinPictureSize});
        picture->GetObject()->AddComponent<FlyingCoinPicture>()->coin = coin;
        Ref<Object> ref = coin;
        Tweens::Move(coin, to, kCoinFlight)
            .SetDelay(kCoinStep * static_cast<float>(i))
            .SetEase(Ease::InOutSine)
            .OnComplete([ref] {
                // Captures only the coin, not the dialog, because the player may close the dialog
                // in mid-flight. The pool is looked up again on landing, as it may be gone by
                // then.
                if (ObjectPoolingManager* p = ObjectPoolingManager::Instance(); p && ref) {
                    p->ReturnToPool(ObjectPoolType::COIN_ANIM_PREFAB, ref.get(), 0);
                }
            });
        ++flown_;
    }
    co_await Wait(kGrantWait);
    Grant(1);
    co_await Wait(kCoinStep * static_cast<float>(count));
    // From here on a claim or a video result is ignored. The close calls the base class directly:
    // this class's OnClose goes to OnClaim, which returns as soon as closed_ is set, and the
    // dialog would stay open.
    closed_ = true;
    BaseDialog::OnClose();
}

// Returns true only to the call that paid. The flag is set before the payout, so a call arriving
// during it finds the rewards already granted.
bool MilestoneRewardDialogV2::Grant(int32_t xTimes) {
    if (granted_) return false;
    granted_ = true;
    RewardFromRewardList(milestone_.rewards, "milestone_reward", xTimes);
    // Paid: a video can no longer double it.
    if (RewardedAds* offer = doubleButton.get()) offer->GetObject()->SetActive(false);
    return true;
}

void MilestoneRewardDialogV2::Finish() {
    closed_ = true;
    // Otherwise the routine would wake later in a dialog that is already closed.
    routine_.Stop();
    if (GameManager* gm = GameManager::Instance()) gm->UnPauseGame();
    BaseDialog::OnClose();
}

void MilestoneRewardDialogV2::OnClaim() {
    if (closed_) return;
    // Pays nothing if the routine has already done so, as in a tap between its grant and its
    // close; the dialog then just closes.
    Grant(1);
    Finish();
}

void MilestoneRewardDialogV2::OnClose() { OnClaim(); }

void MilestoneRewardDialogV2::OnEnable() {
    subscriptions_ += AdEvents::OnRewardedVideoShowStarted.Subscribe([this](REWARDED_ADS placement) {
        // The dialog's own grant and close wait for the video's outcome.
        if (placement == REWARDED_ADS::MILESTONE_2X) routine_.Stop();
    });
    // The event's own reward is ignored: the button was set up with none, and the doubling comes
    // from Grant(2).
    subscriptions_ += AdEvents::OnRewardedVideoComplete.Subscribe([this](REWARDED_ADS placement, std::optional<Reward>) {
        if (placement == REWARDED_ADS::MILESTONE_2X) OnDoubled();
    });
}

void MilestoneRewardDialogV2::OnDisable() { subscriptions_.Clear(); }

void MilestoneRewardDialogV2::OnDoubled() {
    // A video that ends after the rewards were paid adds nothing and opens no second dialog.
    if (closed_ || !Grant(2)) return;
    // Copied before Finish closes the dialog, so the list on show does not depend on this object's
    // members any more.
    const std::vector<Reward> rewards = milestone_.rewards;
    Finish();
    DialogManager* dialogs = DialogManager::Instance();
    Object* shown = dialogs ? dialogs->PushDialog(DIALOGS::REWARD) : nullptr;
    // The 2 makes the items show what was paid: a reward of 50 appears as 100.
    if (auto* dialog = shown ? shown->GetComponent<RewardDialog>() : nullptr) dialog->Set(rewards, 2);
}

// Builds the dialog's parts and links them to the component; the goals and reward items stay empty
// until Set.
Object* MilestoneRewardDialogTemplate(Object* parent) {
    DialogFrame f = LocalizeTitle(BuildDialogFrame(parent, "MilestoneRewardDialog", "", {860, 1000}), "milestoneTitle");
    Object* panel = f.panel->GetObject();
    UILabel* goal = CreateUILabel(panel, "CurrentGoalText", "", 110, DialogLook::TitleBand());
    goal->bold = true;
    goal->rectTransform()->Place(UIAnchor::Top, {0, -232}, {700, 130});
    UILabel* caption = Localize(CreateUILabel(panel, "CurrentGoalCaption", "", 48, DialogLook::MutedColor()), "milestoneReached");
    caption->rectTransform()->Place(UIAnchor::Top, {0, -350}, {700, 60});
    Object* row = CreateUIObject("RewardList", panel);
    row->GetComponent<RectTransform>()->Place(UIAnchor::Center, {0, -45}, {780, 240});
    UILabel* next = CreateUILabel(panel, "NextGoalText", "", 44, DialogLook::BodyColor());
    next->rectTransform()->Place(UIAnchor::Bottom, {0, 250}, {700, 70});
    // Claim, and beside it the video that doubles (hidden without a loaded video).
    UIButton* claim = LocalizeButton(AddDialogButton(f, "MilestoneClaimButton", "", DialogLook::PrimaryButton(), 70, {360, 150}), "claim");
    UIButton* twice =
        LocalizeButton(AddDialogButton(f, "MilestoneDoubleButton", "", DialogLook::SecondaryButton(), 70, {360, 150}), "doubleReward");
    if (Object* l = twice->GetObject()->FindChild("Label")) {
        l->GetComponent<RectTransform>()->Stretch(104, 0, 16, 12);
        l->GetComponent<UILabel>()->fontSize = 52;
    }
    UIImage* videoIcon = CreateUIImage(twice->GetObject(), "VideoIcon", "icon_video");
    videoIcon->preserveAspect = true;
    videoIcon->raycastTarget = false;
    videoIcon->rectTransform()->Place(UIAnchor::Left, {22, 4}, {72, 72});
    auto* offer = twice->GetObject()->AddComponent<RewardedAds>();
    offer->disableIfNoAdsAvailable = true;
    offer->Set(REWARDED_ADS::MILESTONE_2X, std::nullopt);
    Ref<RewardedAds> offerRef = offer;
    twice->AddListener([offerRef] { if (offerRef) offerRef->Show(); });
    // The buttons mirror each other about the middle: 360 wide and 195 off centre, they leave a
    // gap of 30 between them.
    claim->rectTransform()->Place(UIAnchor::Bottom, {-195, 70}, {360, 150});
    twice->rectTransform()->Place(UIAnchor::Bottom, {195, 70}, {360, 150});
    UIButton* close = AddDialogCloseButton(f, "MilestoneCloseButton");
    auto* dialog = f.root->AddComponent<MilestoneRewardDialogV2>();
    dialog->doubleButton = offer;
    dialog->rewardList = row;
    dialog->currentGoalText = goal;
    dialog->nextGoalText = next;
    Ref<MilestoneRewardDialogV2> ref = dialog;
    claim->AddListener([ref] { if (ref) ref->OnClaim(); });
    close->AddListener([ref] { if (ref) ref->OnClose(); });
    return f.root;
}

}  // namespace tessera
