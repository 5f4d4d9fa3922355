/*
 * Offers the player a revive for coins or a video while a countdown runs, and reports a single
 * answer. The caller stores its callbacks with SetOffer; the dialog takes them when it is
 * answered, or falls back to GameManager if there are none. A revive goes through Revive, while a
 * timeout or a close goes through the exit animation to OnCountDownComplete. Both set answered_
 * first, and the other methods test that flag so that late clicks, ad events and timers change
 * nothing.
 */
#include "shell/ingame/revive_dialog.h"

#include <optional>
#include <string>

#include "config/game_config_manager.h"
#include "config/ui_localization.h"
#include "game/ad_events.h"
#include "game/analytics.h"
#include "game/wallet.h"
#include "game/game_manager.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "platform/ui/ui.h"
#include "shell/dialog_exit_animation.h"
#include "shell/dialog_look.h"
#include "shell/dialog_manager.h"
#include "shell/sound/play_sound_effects.h"
#include "shell/sound/utilities.h"

namespace tessera {
namespace {

// Either callback may be empty: the dialog then uses its GameManager fallback, while DeclineOffer
// just drops the offer.
struct Offer {
    std::function<void()> onRevive;
    std::function<void()> onDecline;
};

// One slot shared by all instances, kept outside the dialog so that an offer can be stored before
// a dialog object exists.
std::optional<Offer>& PendingOffer() {
    static std::optional<Offer> offer;
    return offer;
}

// Takes the pending offer so that it is answered at most once.
std::optional<Offer> TakeOffer() {
    // Moving from an optional leaves it engaged with a moved-from value, so without the reset
    // below HasOffer would still say true.
    std::optional<Offer> offer = std::move(PendingOffer());
    PendingOffer().reset();
    return offer;
}

// Read from the remote configuration on each call; nothing is cached here.
int64_t ReviveCost() { return GameConfigManager::Instance().RemoteConfig().ReviveCoinCost; }

int64_t CoinBalance() {
    return Wired<Wallet>::Get().Coins();
}

bool VideoReady() { return RewardedVideos::Get().IsRewardedAdReady(); }

}  // namespace

// ---- the offer -----------------------------------------------------------------------------

void ReviveDialog::SetOffer(std::function<void()> onRevive, std::function<void()> onDecline) {
    // A second offer replaces one still pending, and neither callback of the replaced offer is
    // called.
    PendingOffer() = Offer{std::move(onRevive), std::move(onDecline)};
}

bool ReviveDialog::HasOffer() { return PendingOffer().has_value(); }

void ReviveDialog::DeclineOffer() {
    // The offer leaves the slot before its callback runs, so onDecline may store a new offer
    // without having it wiped.
    if (std::optional<Offer> offer = TakeOffer(); offer && offer->onDecline) offer->onDecline();
}

// ---- lifecycle -----------------------------------------------------------------------------

ReviveDialog::ReviveDialog(Parts parts)
    : priceText(parts.priceText),
      countDownCircle(parts.countDownCircle),
      countDownFill(parts.countDownFill),
      countDownText(parts.countDownText),
      exitAnimObject(parts.exitAnimObject),
      videoButton(parts.videoButton),
      coinsButton(parts.coinsButton),
      panel(parts.panel) {}

void ReviveDialog::OnEnable() {
    if (UILabel* price = priceText.get()) price->text = std::to_string(ReviveCost());
    // The countdown must not run out behind the revive video; completing or skipping it decides
    // what happens next.
    adSubscriptions_ += AdEvents::OnRewardedVideoShowStarted.Subscribe([this](REWARDED_ADS placement) {
        if (placement == REWARDED_ADS::REVIVE) StopCountDown();
    });
    adSubscriptions_ += AdEvents::OnRewardedVideoComplete.Subscribe([this](REWARDED_ADS placement, std::optional<Reward>) {
        if (placement == REWARDED_ADS::REVIVE) {
            Revive(REVIVE_MODE::WATCH_ADS);
        } else if (placement == REWARDED_ADS::COINS) {
            // Coins earned in the out-of-coins dialog: the player gets the whole time again.
            if (!answered_) StartCountDown();
        }
    });
    // A skipped video of whatever placement gives the full countdown again, since the earlier one
    // was stopped and not suspended.
    adSubscriptions_ += AdEvents::OnRewardedVideoSikped.Subscribe([this](REWARDED_ADS) {
        if (!answered_) StartCountDown();
    });
    StartCountDown();
}

void ReviveDialog::OnDisable() {
    // The handlers capture this, so they must not outlive the enabled period; OnEnable subscribes
    // afresh.
    adSubscriptions_.Clear();
    countingDown_ = false;
}

void ReviveDialog::Update() {
    if (Object* video = videoButton.get()) {
        // Readiness is polled each frame because a video can become available or unavailable while
        // the dialog is open. The layout below is touched only when the answer changes.
        const bool show = !answered_ && VideoReady();
        if (video->ActiveSelf() != show) {
            video->SetActive(show);
            // The video button takes the coins button's place; the coins button and the panel's
            // top move up by one row.
            const float row = show ? kVideoRow : 0;
            if (auto* rt = coinsButton ? coinsButton->GetComponent<RectTransform>() : nullptr) {
                rt->SetAnchoredPosition({0, kCoinsButtonY + row});
            }
            if (auto* rt = panel ? panel->GetComponent<RectTransform>() : nullptr) {
                rt->SetSize({rt->sizeDelta.x, kPanelHeight + row});
            }
        }
    }
    if (countingDown_ && countDownFill) {
        // The ring empties over the whole countdown, smoothly within each second.
        const float total = static_cast<float>(kCountDownFrom + 1) * kCountDownStep;
        const float intoStep = static_cast<float>(Time::time() - stepStartedAt_);
        // A shownNumber_ of -1 means no number is up; left is then zero or less and the clamp
        // gives an empty ring.
        const float left = static_cast<float>(shownNumber_ < 0 ? 0 : shownNumber_ + 1) * kCountDownStep - intoStep;
        countDownFill->fillAmount = Clamp01(left / total);
    }
}

// ---- countdown -------------------------------------------------------------------------------

void ReviveDialog::StartCountDown() {
    // Stopping first keeps two countdown routines from running together, and makes each start
    // begin at the top number.
    StopCountDown();
    if (answered_ || !GetObject()->ActiveInHierarchy()) return;
    // The exit object being active marks a decline under way; an ad event arriving then must not
    // bring the countdown back.
    if (exitAnimObject && exitAnimObject->ActiveSelf()) return;  // already declining
    countDownRoutine = StartRoutine(CountDown());
}

void ReviveDialog::StopCountDown() {
    countDownRoutine.Stop();
    // Stopping the routine skips the code at its end, so the flag has to be cleared here as well.
    countingDown_ = false;
}

Routine ReviveDialog::CountDown() {
    countingDown_ = true;
    if (Object* circle = countDownCircle.get()) circle->SetActive(true);
    // Runs down to and including zero, so a start of 5 gives six beeps and six steps.
    for (int32_t k = kCountDownFrom; k >= 0; --k) {
        shownNumber_ = k;
        // Update measures the progress within the current step from this moment.
        stepStartedAt_ = Time::time();
        if (UILabel* text = countDownText.get()) {
            text->text = std::to_string(k);
            text->GetObject()->SetActive(true);
        }
        Utilities::PlaySFX(SFX::TIMER_BEEP);
        co_await Wait(kCountDownStep);
        if (UILabel* text = countDownText.get()) text->GetObject()->SetActive(false);
        shownNumber_ = -1;
    }
    countingDown_ = false;
    if (Object* circle = countDownCircle.get()) circle->SetActive(false);
    if (UILabel* text = countDownText.get()) text->GetObject()->SetActive(false);
    // Reached only if nobody stopped the routine: running out of time is a decline and takes the
    // same way out as OnClose.
    PlayExitAnimation();
}

// ---- answers ---------------------------------------------------------------------------------

void ReviveDialog::OnReviveByCoins() {
    // Once the exit animation has begun the player has declined, so coins can no longer be spent.
    if (answered_ || (exitAnimObject && exitAnimObject->ActiveSelf())) return;
    StopCountDown();
    const int64_t cost = ReviveCost();
    // An exact balance is enough: with a cost of 100, 100 coins pay and 99 open the out-of-coins
    // dialog.
    if (CoinBalance() < cost) {
        // Stays open with the countdown stopped; coins earned by video start it again.
        DialogManager* dialogs = DialogManager::Instance();
        if (!dialogs || !dialogs->PushDialog(DIALOGS::OUT_OF_COINS)) {
            TLOG_INFO("ReviveDialog: not enough coins for a revive and no out-of-coins dialog to show");
        }
        return;
    }
    // The charge comes before the log entry, so the logged balance is the one read after paying.
    Wired<Wallet>::Get().RemoveCoins(cost, "revive");
    LogRevive(REVIVE_MODE::COINS);
    Revive(REVIVE_MODE::COINS);
}

void ReviveDialog::OnReviveByVideo() {
    if (answered_ || !VideoReady()) return;
    // This only requests the video. The revive itself comes from the OnRewardedVideoComplete
    // handler, so closing the video early does not grant it.
    RewardedVideos::Get().ShowRewardedAds(REWARDED_ADS::REVIVE, std::nullopt);
}

void ReviveDialog::Revive(REVIVE_MODE mode) {
    if (answered_) return;
    // Set before the event and callbacks below, so anything they trigger in this dialog finds it
    // already answered.
    answered_ = true;
    StopCountDown();
    PlayerRevive.Raise();
    std::optional<Offer> offer = TakeOffer();
    if (offer && offer->onRevive) {
        // The fallback covers both a missing offer and an offer with an empty onRevive.
        offer->onRevive();
    } else if (GameManager* gm = GameManager::Instance()) {
        gm->ReviveDialog_PlayerRevive();
    }
    Utilities::PlaySFX(SFX::REVIVE);
    // Coin revives were logged by OnReviveByCoins, so logging them here would count them twice.
    if (mode == REVIVE_MODE::WATCH_ADS) LogRevive(mode);
    // The override returns at once when answered_ is set, so only the base version can close the
    // dialog here.
    BaseDialog::OnClose();
}

void ReviveDialog::OnClose() {
    if (answered_) return;
    // The countdown ends here but answered_ stays false, because OnCountDownComplete still has to
    // deliver the decline after the animation.
    StopCountDown();
    PlayExitAnimation();
}

void ReviveDialog::PlayExitAnimation() {
    if (answered_) return;
    if (Object* exit = exitAnimObject.get()) {
        exit->SetActive(true);
    } else {
        // Without an exit object there is no animation to wait for, so the decline is delivered at
        // once.
        OnCountDownComplete();
    }
}

void ReviveDialog::OnCountDownComplete() {
    if (answered_) return;
    // Marks the dialog as answered before closing, so the offer is declined once even if this is
    // reached again.
    answered_ = true;
    StopCountDown();
    // Here the dialog closes before the callback runs, the reverse of Revive, where the callback
    // comes first.
    BaseDialog::OnClose();
    std::optional<Offer> offer = TakeOffer();
    if (offer && offer->onDecline) {
        offer->onDecline();
    } else if (GameManager* gm = GameManager::Instance()) {
        gm->PlayerController_PlayerDiedFromRevive();
    }
}

void ReviveDialog::LogRevive(REVIVE_MODE mode) {
    GameManager* gm = GameManager::Instance();
    // The mode is logged as None when there is no GameManager, and the balance is read at the
    // moment of logging.
    Analytics::Get().LogEvent(EVT_NAME::revive, {{EVT_PARAM_NAME::revive_mode, EnumName(mode)},
                                                 {EVT_PARAM_NAME::game_mode, EnumName(gm ? gm->CurrGameMode() : GameMode::None)},
                                                 {EVT_PARAM_NAME::coins_balance, std::to_string(CoinBalance())}});
}

// ---- template ----------------------------------------------------------------------------------

namespace {

constexpr Vec2 kWideButton{640, 160};

UILabel* ButtonLabel(UIButton* button) {
    // Relies on the button's text child being called "Label"; callers must handle null.
    Object* label = button->GetObject()->FindChild("Label");
    return label ? label->GetComponent<UILabel>() : nullptr;
}

}  // namespace

Object* ReviveDialogTemplate(Object* parent) {
    DialogFrame f = LocalizeTitle(BuildDialogFrame(parent, "ReviveDialog", "", {880, ReviveDialog::kPanelHeight}), "reviveTitle");
    Object* panel = f.panel->GetObject();
    panel->AddComponent<UICanvasGroup>();

    // The countdown: a ring that empties around the seconds left.
    Object* circle = CreateUIObject("CountDownCircle", panel);
    circle->GetComponent<RectTransform>()->Place(UIAnchor::Top, {0, -232}, {300, 300});
    UIImage* track = CreateUIImage(circle, "Track", "ring", Color::FromHex(0xDCE1EC));
    track->rectTransform()->Stretch();
    track->raycastTarget = false;
    UIImage* fill = CreateUIImage(circle, "Fill", "ring", DialogLook::WarningButton());
    fill->rectTransform()->Stretch();
    // The fill lies over the track with the same sprite, and Radial360 turns the fillAmount
    // written by Update into the visible arc.
    fill->fillMethod = UIFillMethod::Radial360;
    fill->raycastTarget = false;
    // The "5" is only a starting text; CountDown overwrites it with its first number.
    UILabel* number = CreateUILabel(circle, "CountDownText", "5", 150, DialogLook::BodyColor());
    number->bold = true;
    number->rectTransform()->Stretch(0, 0, 0, 10);

    UILabel* message = Localize(AddDialogText(f, "Message", "", -550, 120), "reviveBody");
    message->alignH = TextAlignH::Center;

    // Pay with coins: "Revive" and the price with a coin.
    UIButton* coins = LocalizeButton(AddDialogButton(f, "ReviveCoinsButton", "", DialogLook::PrimaryButton(),
                                      ReviveDialog::kCoinsButtonY, kWideButton), "revive");
    // The 260 on the right keeps the text off the price plate, which takes 230 + 22 = 252 units
    // there.
    if (UILabel* label = ButtonLabel(coins)) label->rectTransform()->Stretch(40, 0, 260, 12);
    UIImage* plate = CreateUIImage(coins->GetObject(), "PricePlate", "button", Color::FromHex(0x1E8A57));
    plate->SetNineSlice(58, 0.85f);
    plate->raycastTarget = false;
    plate->rectTransform()->Place(UIAnchor::Right, {-22, 6}, {230, 110});
    UIImage* coinIcon = CreateUIImage(plate->GetObject(), "CoinIcon", "icon_coin");
    coinIcon->preserveAspect = true;
    coinIcon->raycastTarget = false;
    coinIcon->rectTransform()->Place(UIAnchor::Left, {14, 0}, {78, 78});
    UILabel* price = CreateUILabel(plate->GetObject(), "PriceText", "", 54, Color::White());
    price->bold = true;
    price->alignH = TextAlignH::Left;
    price->rectTransform()->Place(UIAnchor::Left, {100, 2}, {120, 90});

    // Pay with a video (only while one is loaded; the panel grows to make room).
    UIButton* video = LocalizeButton(AddDialogButton(f, "ReviveVideoButton", "", DialogLook::SecondaryButton(),
                                      ReviveDialog::kCoinsButtonY, kWideButton), "watchVideo");
    if (UILabel* label = ButtonLabel(video)) label->rectTransform()->Stretch(130, 0, 30, 12);
    UIImage* videoIcon = CreateUIImage(video->GetObject(), "VideoIcon", "icon_video");
    videoIcon->preserveAspect = true;
    videoIcon->raycastTarget = false;
    videoIcon->rectTransform()->Place(UIAnchor::Left, {50, 6}, {92, 92});
    // Hidden to match the starting layout, which has no extra row. When a video is ready, Update
    // sees the difference and makes the room.
    video->GetObject()->SetActive(false);

    // Decline: a quiet text button and the corner X.
    UIButton* noThanks = LocalizeButton(CreateUIButton(panel, "ReviveNoThanksButton", ""), "noThanks");
    // With no sprites and a clear image only the text is visible, while the button keeps working.
    noThanks->normalSprite = noThanks->pressedSprite = noThanks->disabledSprite = "";
    if (auto* img = noThanks->GetObject()->GetComponent<UIImage>()) img->color = Color::Clear();
    if (UILabel* label = ButtonLabel(noThanks)) {
        label->color = DialogLook::MutedColor();
        label->fontSize = 48;
        label->bold = true;
    }
    noThanks->rectTransform()->Place(UIAnchor::Bottom, {0, 50}, {420, 100});
    UIButton* close = AddDialogCloseButton(f, "ReviveCloseButton");

    Object* exit = CreateUIObject("ExitAnimation", f.root);
    // Must start inactive: activating it starts the decline, and its active state is what
    // StartCountDown and OnReviveByCoins check.
    exit->SetActive(false);

    f.root->AddComponent<PlaySoundEffects>(SFX::PRE_REVIVE, true);
    ReviveDialog::Parts parts;
    parts.priceText = price;
    parts.countDownCircle = circle;
    parts.countDownFill = fill;
    parts.countDownText = number;
    parts.exitAnimObject = exit;
    parts.videoButton = video->GetObject();
    parts.coinsButton = coins->GetObject();
    parts.panel = panel;
    auto* dialog = f.root->AddComponent<ReviveDialog>(parts);
    // Activating the exit object shrinks and fades the panel, then ends the countdown.
    Ref<ReviveDialog> ref = dialog;
    auto* exitAnimation = exit->AddComponent<DialogExitAnimation>();
    exitAnimation->panel = panel;
    exitAnimation->seconds = ReviveDialog::kExitAnimationSeconds;
    // Timeout, the text button and the corner X all end here, so the decline is reported after the
    // animation whichever way it began.
    exitAnimation->onDone = [ref] { if (ref) ref->OnCountDownComplete(); };

    coins->AddListener([ref] { if (ref) ref->OnReviveByCoins(); });
    video->AddListener([ref] { if (ref) ref->OnReviveByVideo(); });
    noThanks->AddListener([ref] { if (ref) ref->OnClose(); });
    close->AddListener([ref] { if (ref) ref->OnClose(); });
    return f.root;
}

}  // namespace tessera
