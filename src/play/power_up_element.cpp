/*
 * Runs one power-up button: it draws the locked, free-use or priced state, passes presses to
 * PowerUpManager and unlocks the power-up once the score is high enough. Awake finds the parts by
 * name, and Set then binds a record, without which the button draws nothing and selects nothing.
 * Game events end up in UpdateData and SetInteractable, which read the stored unlock mark, the
 * wallet and the manager's selection afresh instead of keeping copies. Subscriptions come in two
 * groups: click and game state last from Awake to OnDestroy, the others only while the button is
 * enabled.
 */
#include "play/power_up_element.h"

#include <string>

#include "config/sprite_config_manager.h"
#include "game/coin_events.h"
#include "game/game_dialogs.h"
#include "game/wallet.h"
#include "game/game_manager.h"
#include "game/tutorial_pointer.h"
#include "game/tutorial_progress.h"
#include "platform/log.h"
#include "platform/tween.h"
#include "platform/ui/ui.h"
#include "play/power_up_manager.h"
#include "play/score_manager.h"
#include "supply/pentomino_holder.h"
#include "supply/rotation_holder_events.h"

namespace tessera {
namespace {


void SetActive(const Ref<Object>& o, bool active) {
    if (o) o->SetActive(active);
}

template <typename T>
Ref<T> Part(Object* root, const char* name) {
    // A missing child and a child without the component both give an empty Ref, which the drawing
    // code tests before use.
    Object* o = root->FindDeep(name);
    return Ref<T>(o ? o->GetComponent<T>() : nullptr);
}

Ref<Object> PartObject(Object* root, const char* name) { return Ref<Object>(root->FindDeep(name)); }

}  // namespace

// ---- lifecycle -----------------------------------------------------------------------------

void PowerUpElement::Awake() {
    Object* root = GetObject();
    button = root->GetComponent<UIButton>();
    group = root->GetComponent<UICanvasGroup>();
    // These names must match the ones given in PowerUpElementTemplate: after a rename on one side
    // the Ref stays empty and that part is skipped without a message.
    image = Part<UIImage>(root, "Icon");
    costPanel = PartObject(root, "CostPanel");
    costText = Part<UILabel>(root, "CostText");
    freeCountPanel = PartObject(root, "FreeCountPanel");
    freeCountText = Part<UILabel>(root, "FreeCountText");
    unlockedPanel = PartObject(root, "UnlockedPanel");
    lockedPanel = PartObject(root, "LockedPanel");
    unlockScoreText = Part<UILabel>(root, "UnlockScoreText");
    gameOverHighlight = PartObject(root, "GameOverHighlight");
    if (button) {
        clickSubscription_ = button->onClick.Subscribe([this] { OnClick(); });
    } else {
        TLOG_ERROR("PowerUpElement: \"" << root->Name() << "\" has no button; it cannot be pressed");
    }
    // A new game: whatever blocked the button in the last one is over.
    stateSubscription_ = GameManager::GameStateChanged.Subscribe([this](GameState now, GameState) {
        // Heard even while the button is disabled, because this subscription is not in
        // enabledSubscriptions_.
        if (now != GameState::Prepare) return;
        rotateMode_ = false;
        ShowGameOverHighlight(false);
        SetInteractable(Pressable());
    });
}

void PowerUpElement::OnEnable() {
    // The rotate events are not heard while the button is disabled, so a flag left from before
    // could be stale and would block the button.
    rotateMode_ = false;
    // Shown again (its screen is kept between games): the uses and price of now.
    UpdateData();
    SetInteractable(Pressable());
    enabledSubscriptions_ += CoinEvents::CoinsUpdated.Subscribe([this](int32_t) { UpdateData(); });
    // Select stores the selection before it raises this event, so a later UpdateData also finds
    // the button blocked. The event goes to the buttons of the other power-ups too, since only one
    // may wait at a time.
    enabledSubscriptions_ += PowerUpManager::PowerUpSelected.Subscribe([this](PowerUpType) { SetInteractable(false); });
    enabledSubscriptions_ += GameManager::OnPowerUpExcecuted.Subscribe([this] {
        // UpdateData sets the state through Pressable, which still sees the old selection if this
        // button hears the event before the manager does. The SetInteractable below therefore has
        // to come last and leaves the selection out of its test.
        UpdateData();
        // The selection ends with this event, whichever listener hears it first.
        SetInteractable(IsUnlocked() && !rotateMode_);
    });
    enabledSubscriptions_ += RotationHolderEvents::OnEnableRotatePentoMinos.Subscribe([this] {
        // Kept as a flag and not just as a disabled button, because a coin update during rotate
        // mode calls UpdateData, which would otherwise enable the button again.
        rotateMode_ = true;
        SetInteractable(false);
    });
    enabledSubscriptions_ += PentominoHolder::OnDisableRotatePentoMinos.Subscribe([this] {
        // Cleared before UpdateData, whose call to Pressable reads it.
        rotateMode_ = false;
        UpdateData();
    });
    enabledSubscriptions_ += GameManager::OnAutoGameOverTriggered.Subscribe([this] { ShowGameOverHighlight(true); });
    enabledSubscriptions_ += GameManager::OnStopAutoGameOverTriggered.Subscribe([this] { ShowGameOverHighlight(false); });
    // Watching for the unlock lasts while the button is shown, also when it is shown again.
    WatchScore();
}

void PowerUpElement::Start() { UpdateData(); }

void PowerUpElement::OnDisable() {
    // OnEnable adds the whole set again, so without this each new showing would handle every event
    // once more than before.
    enabledSubscriptions_.Clear();
    // Also makes WatchScore's Active() test pass the next time the button is enabled.
    scoreSubscription_.Unsubscribe();
}

void PowerUpElement::OnDestroy() {
    // Both handlers capture `this`, so they must not outlive the element.
    stateSubscription_.Unsubscribe();
    clickSubscription_.Unsubscribe();
}

// ---- binding and drawing ---------------------------------------------------------------------

void PowerUpElement::Set(const tessera::PowerUp& powerUp) {
    // The button keeps its own copy of the record; later changes to the configuration reach it
    // only through another Set.
    PowerUp = powerUp;
    GetObject()->SetName("PowerUp_" + EnumName(powerUp.powerUpType));
    if (image) {
        // A type without a configured sprite keeps the picture it has.
        if (std::optional<std::string> sprite = SpriteConfigManager::Instance().GetSprite(powerUp.powerUpType)) {
            image->sprite = *sprite;
        }
    }
    if (unlockScoreText) unlockScoreText->text = std::to_string(powerUp.unlockScore);
    UpdateData();
    // An OnEnable that ran before the first Set had no record, so its WatchScore did nothing and
    // the watch has to begin here. A disabled button leaves that to its next OnEnable.
    if (IsActiveAndEnabled()) WatchScore();
}

bool PowerUpElement::IsUnlocked() const {
    return PowerUp && PowerUpManager::IsPowerupUnlocked(PowerUp->powerUpType);
}

// Combines the three conditions for a press. Without a manager nothing counts as waiting, so the
// button stays pressable and OnClick logs the error.
bool PowerUpElement::Pressable() const {
    const PowerUpManager* manager = PowerUpManager::Instance();
    const bool waiting = manager && manager->selectedPowerUp.has_value();
    return IsUnlocked() && !waiting && !rotateMode_;
}

void PowerUpElement::SetInteractable(bool on) {
    if (button) button->interactable = on;
    // A locked button shows its lock instead.
    if (group) group->alpha = on || !IsUnlocked() ? 1.0f : PowerUpLook::waitingAlpha;
}

void PowerUpElement::UpdateData() {
    if (!PowerUp) return;
    // A balance change or the end of a drag redraws the button too: it must not make a button
    // pressable while a paid power-up waits to be used.
    SetInteractable(Pressable());
    // The early return leaves price and free uses undrawn; the unlock calls UpdateData again,
    // which then fills them in.
    if (!IsUnlocked()) {
        SetActive(unlockedPanel, false);
        SetActive(lockedPanel, true);
        return;
    }
    SetActive(unlockedPanel, true);
    SetActive(lockedPanel, false);
    ShowGameOverHighlight(false);
    const std::string name = EnumName(PowerUp->powerUpType);
    if (image) {
        if (std::optional<std::string> sprite = SpriteConfigManager::Instance().GetSprite(PowerUp->powerUpType)) {
            image->sprite = *sprite;
        }
    }
    const Wallet& wallet = Wired<Wallet>::Get();
    const int32_t usesLeft = wallet.InventoryUsesLeft(name);
    const int64_t coins = wallet.Coins();
    if (costText) {
        costText->text = std::to_string(PowerUp->cost);
        // The same comparison as in OnPowerUpSelected, so colour and outcome agree: at a price of
        // 50, a balance of 50 is drawn affordable and 49 short.
        costText->color = coins < PowerUp->cost ? PowerUpLook::costShort : PowerUpLook::costAffordable;
    }
    if (freeCountText) freeCountText->text = std::to_string(usesLeft);
    // Exactly one of the two panels shows: with 1 use left the badge, with 0 the price.
    SetActive(costPanel, usesLeft <= 0);
    SetActive(freeCountPanel, usesLeft > 0);
}

void PowerUpElement::ShowGameOverHighlight(bool show) {
    Object* highlight = gameOverHighlight.get();
    if (!highlight) return;
    // Only a power-up the player can use may offer a way out of the countdown.
    show = show && IsUnlocked();
    // The pulse loops without end, so the old tween must go before another starts or the highlight
    // is hidden. It may stop anywhere between 1 and 1.18, hence the scale reset that follows.
    Tweens::KillTarget(highlight);
    highlight->SetLocalScale(1.0f);
    highlight->SetActive(show);
    if (show) {
        // One breath takes 0.9 seconds: 0.45 up to 1.18 and 0.45 back.
        Tweens::Scale(highlight, PowerUpLook::pulseScale, PowerUpLook::pulseSeconds)
            .SetEase(Ease::InOutSine)
            .SetLoops(-1, LoopType::Yoyo);
    }
}

// ---- press and unlock --------------------------------------------------------------------------

void PowerUpElement::OnClick() {
    Object* self = GetObject();
    // Quick presses would otherwise leave several tweens pulling at the same scale; each press
    // starts again from 1.2.
    Tweens::KillTarget(self);
    self->SetLocalScale(PowerUpLook::pressScale);
    Tweens::Scale(self, 1.0f, PowerUpLook::pressSettle).SetEase(Ease::OutQuad);
    if (!PowerUp || !IsUnlocked()) return;
    if (PowerUpManager* manager = PowerUpManager::Instance()) {
        // The manager may still refuse, for instance on an empty board or with too few coins. The
        // button therefore changes nothing here and waits for PowerUpSelected.
        manager->OnPowerUpSelected(*PowerUp);
    } else {
        TLOG_ERROR("PowerUpElement: there is no power-up manager; " << EnumName(PowerUp->powerUpType) << " is not selected");
    }
}

void PowerUpElement::WatchScore() {
    // Callable at any time: the Active() test prevents a second subscription. After a rebind the
    // running one still serves, since OnScoreUpdated reads the current record.
    if (!PowerUp || IsUnlocked() || scoreSubscription_.Active()) return;
    scoreSubscription_ = ScoreManager::ScoreUpdated.Subscribe([this](int32_t score) { OnScoreUpdated(score); });
}

void PowerUpElement::OnScoreUpdated(int32_t score) {
    if (!PowerUp) return;
    if (IsUnlocked()) {
        // Another button of the same power-up got there first: no second dialog.
        scoreSubscription_.Unsubscribe();
        UpdateData();
        return;
    }
    // Reaching the score is enough: with unlockScore 500, a score of 499 returns here and 500
    // unlocks.
    if (score < PowerUp->unlockScore) return;
    const PowerUpType type = PowerUp->powerUpType;
    // The mark is stored before UpdateData, which reads it through IsUnlocked and would otherwise
    // draw the lock again.
    PowerUpManager::SetPowerupUnlocked(type);
    scoreSubscription_.Unsubscribe();
    TLOG_INFO("PowerUpElement: " << EnumName(type) << " unlocked at score " << score);
    UpdateData();
    // The dialog may close after this button is gone; the callback holds a Ref and tests it
    // instead of using a bare `this`.
    Ref<PowerUpElement> self = this;
    Wired<GameDialogs>::Get().ShowPowerUpUnlocked(type, [self] {
        if (self) self->OnUnlockDialogClosed();
    });
}

void PowerUpElement::OnUnlockDialogClosed() {
    // The first unlocked bomb teaches power-ups, on a board that has something to blow up.
    if (!PowerUp || PowerUp->powerUpType != PowerUpType::BOMB) return;
    GameManager* gm = GameManager::Instance();
    if (!gm || gm->IsGridEmpty()) return;
    // Goes on only if the current game mode's help stands at the power-up step, so other unlocks
    // of a bomb start no tutorial.
    if (TutorialProgress::Get().InGameHelp(gm->CurrGameMode()) != TUT_STEP::TUT_POWERUP) return;
    // The pointer appears only if the tutorial really started.
    if (gm->StartPowerUpTutorial()) Wired<TutorialPointer>::Get().PointAtObject(GetObject());
}

// ---- template ------------------------------------------------------------------------------

Object* PowerUpElementTemplate(Object* parent) {
    Object* root = CreateUIObject("PowerUp", parent);
    root->GetComponent<RectTransform>()->Place(UIAnchor::Center, {0, 0}, PowerUpLook::buttonSize);
    root->AddComponent<UIImage>("circle", PowerUpLook::face);
    auto* button = root->AddComponent<UIButton>();
    button->normalSprite = button->pressedSprite = button->disabledSprite = "";
    button->pressedTint = {0.85f, 0.85f, 0.85f, 1};
    button->disabledTint = {0.75f, 0.75f, 0.75f, 1};
    button->disabledIgnoresColor = false;
    button->pressScale = 1;  // the element pops itself on a press
    root->AddComponent<UICanvasGroup>();

    // The pulse of the game-over countdown, around the face.
    Object* highlight = CreateUIObject("GameOverHighlight", root);
    // Negative margins push the ring 12 units past each side of the face, so it spans 148 around
    // the 124 button.
    highlight->GetComponent<RectTransform>()->Stretch(-12, -12, -12, -12);
    highlight->AddComponent<UIImage>("ring", PowerUpLook::highlight)->raycastTarget = false;
    highlight->SetActive(false);

    Object* icon = CreateUIObject("Icon", root);
    icon->GetComponent<RectTransform>()->Stretch(20, 16, 20, 24);
    auto* iconImage = icon->AddComponent<UIImage>("");
    iconImage->preserveAspect = true;
    // The picture lies over the face; taking no raycasts, it leaves the press to the button on the
    // root.
    iconImage->raycastTarget = false;

    // The price and the free uses are drawn as large as the lock's score, so that they still
    // read in the smallest window; their panels are sized for two digits.
    Object* unlocked = CreateUIObject("UnlockedPanel", root);
    UIImage* cost = CreateUIPanel(unlocked, "CostPanel", "panel_dark", Color::FromHex(0x141A30, 0.95f));
    cost->rectTransform()->Place(UIAnchor::Bottom, {0, -22}, {136, 58});
    cost->SetNineSlice(56, 0.4f);
    cost->raycastTarget = false;
    UIImage* coin = CreateUIImage(cost->GetObject(), "CoinIcon", "icon_coin");
    coin->rectTransform()->Place(UIAnchor::Left, {8, 0}, {42, 42});
    coin->raycastTarget = false;
    UILabel* costLabel = CreateUILabel(cost->GetObject(), "CostText", "0", 48, PowerUpLook::costAffordable);
    costLabel->bold = true;
    costLabel->rectTransform()->Place(UIAnchor::Right, {-6, 0}, {80, 54});
    costLabel->alignH = TextAlignH::Center;

    UIImage* badge = CreateUIImage(unlocked, "FreeCountPanel", "circle", PowerUpLook::badge);
    badge->rectTransform()->Place(UIAnchor::TopRight, {10, 10}, {68, 68});
    badge->raycastTarget = false;
    UILabel* freeLabel = CreateUILabel(badge->GetObject(), "FreeCountText", "0", 48, Color::White());
    freeLabel->bold = true;

    // Locked: the picture dimmed under a padlock, with the score that unlocks it.
    Object* locked = CreateUIObject("LockedPanel", root);
    UIImage* dim = CreateUIImage(locked, "Dim", "circle", Color::FromHex(0x0E1326, 0.72f));
    dim->raycastTarget = false;
    UIImage* lock = CreateUIImage(locked, "LockIcon", "icon_lock");
    lock->rectTransform()->Place(UIAnchor::Center, {0, 26}, {50, 50});
    lock->raycastTarget = false;
    UILabel* scoreLabel = CreateUILabel(locked, "UnlockScoreText", "", 48, Color::FromHex(0xD5DBEA));
    scoreLabel->bold = true;
    scoreLabel->rectTransform()->Place(UIAnchor::Bottom, {0, 4}, {120, 52});
    // Only a starting state: once a record is set, UpdateData shows one of the two panels and
    // hides the other.
    locked->SetActive(false);

    // Added last, so that the button, the canvas group and the named children are in place when
    // its Awake looks for them.
    root->AddComponent<PowerUpElement>();
    return root;
}

}  // namespace tessera
