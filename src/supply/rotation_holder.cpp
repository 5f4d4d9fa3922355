#include "supply/rotation_holder.h"

#include <algorithm>
#include <cmath>

#include "config/game_config_manager.h"
#include "config/ui_localization.h"
#include "game/ad_events.h"
#include "game/analytics.h"
#include "game/coin_events.h"
#include "game/game_manager.h"
#include "game/power_up_events.h"
#include "game/tutorial_pointer.h"
#include "game/wallet.h"
#include "platform/log.h"
#include "platform/scene/camera.h"
#include "platform/services/services.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "platform/ui/ui.h"
#include "supply/pentomino_bar.h"
#include "supply/pentomino_holder.h"

namespace tessera {
namespace {


void Show(const Ref<Object>& o, bool shown) {
    if (o) o->SetActive(shown);
}

bool InTutorial() {
    GameManager* gm = GameManager::Instance();
    return gm && gm->TutRunning();
}

}  // namespace

RotationHolder::RotationHolder(RotationHolderParts p) : parts(std::move(p)) {}

bool RotationHolder::CanRotate() const {
    GameManager* gm = GameManager::Instance();
    if (gm && gm->CurrGameMode() == GameMode::Match3) return true;
    return canRotate;
}

int32_t RotationHolder::MaxRotatesForRefill() {
    const int64_t max = GameConfigManager::Instance().RemoteConfig().MaxRoatatesForReFill;
    if (max < 1) {
        // It divides the progress; a broken value must not stop the button working.
        TLOG_ERROR("RotationHolder: MaxRoatatesForReFill " << max << " is below 1; using 1");
        return 1;
    }
    return max > INT32_MAX ? INT32_MAX : static_cast<int32_t>(max);
}

float RotationHolder::FillAmount() const { return parts.progressBar ? parts.progressBar->fillAmount : fillNoImage_; }

void RotationHolder::SetFill(float value) {
    fillNoImage_ = value;
    if (parts.progressBar) parts.progressBar->fillAmount = value;
}

// ---- lifecycle -----------------------------------------------------------------------------

void RotationHolder::Awake() {
    // The newest button is the one on screen; an older one is on its way out with its screen.
    instance_ = this;
    BuildAnimations();
    if (parts.rotateButton) {
        Ref<RotationHolder> self = this;
        parts.rotateButton->AddListener([self] {
            if (self) self->OnClickRotate();
        });
    }
    RotateUsesLeft = 0;
    RotatesCollected = 0;
    SetUpInitialFreeRotateUse();
    Refresh();
}

void RotationHolder::OnEnable() {
    subscriptions_ += GameManager::OnRotateCollected.Subscribe([this](const RotateCollected& e) { OnRotateCollected(e); });
    subscriptions_ += AdEvents::OnRewardedVideoComplete.Subscribe([](REWARDED_ADS placement, std::optional<Reward>) {
        if (placement != REWARDED_ADS::ROTATE) return;
        if (GameManager* gm = GameManager::Instance()) {
            gm->StartFreeRotateRefill(MaxRotatesForRefill(), ROTATE_SOURCE_TYPE::WATCH_ADS);
        }
    });
    subscriptions_ += GameManager::OnTutorialStepStarted.Subscribe([this](TUTState state) {
        // The in-game tutorial starts after the game's reset: it plays without free rotations.
        if (state != TUTState::Tut1) return;
        SetUpInitialFreeRotateUse();
        Refresh();
    });
    subscriptions_ += GameManager::OnTutorialFinshed.Subscribe([this](TUT_STEP step) {
        // The power-up tutorial runs inside a normal game and never took the rotations away.
        if (step == TUT_STEP::TUT_POWERUP) return;
        RotateUsesLeft = RotateUsesLeftFromSave >= 0 ? RotateUsesLeftFromSave : initialFreeRotateUsesPerGame;
        Refresh();
    });
    subscriptions_ += GameManager::OnTutorialRotateStepStarted.Subscribe([this](ROTATE_TUTState state) {
        GameManager* gm = GameManager::Instance();
        if (state != ROTATE_TUTState::rotate_btn || !gm || gm->CurrGameMode() != GameMode::MatchLine) return;
        if (gm->GetTUTState() != TUTState::tut3 || !parts.tutPosition) return;
        Wired<TutorialPointer>::Get().PointAtObject(parts.tutPosition.get());
    });
    subscriptions_ += PentominoHolder::OnDisableRotatePentoMinos.Subscribe([this] {
        canRotate = false;
        Refresh();
    });
    subscriptions_ += PowerUpEvents::PowerUpSelected.Subscribe([this](PowerUpType) {
        powerUpSelected_ = true;
        Refresh();
    });
    subscriptions_ += GameManager::OnPowerUpExcecuted.Subscribe([this] {
        powerUpSelected_ = false;
        Refresh();
    });
    // The price badge follows the balance (coins collected during play can make a rotation
    // affordable).
    subscriptions_ += CoinEvents::CoinsUpdated.Subscribe([this](int32_t) { RefreshBadges(); });
    // Shown for the in-game tutorial (which may start while the button is hidden): no free
    // rotations. Outside it, showing the button again keeps the game's count.
    GameManager* game = GameManager::Instance();
    if (InTutorial() && game && game->GetTUTState() != TUTState::powerup_tut) {
        SetUpInitialFreeRotateUse();
    }
    PlaceAtBarMarker();
    Refresh();
}

void RotationHolder::OnDisable() { subscriptions_.Clear(); }

void RotationHolder::OnDestroy() {
    if (instance_.get() == this) instance_.reset();
}

void RotationHolder::Update() {
    if (!fillRunning_) return;
    fillElapsed_ += Time::deltaTime();
    if (fillElapsed_ >= fillDuration_) {
        fillRunning_ = false;
        SetFill(fillTarget_);
        CompleteFill(fillSource_);
        return;
    }
    SetFill(fillFrom_ + (fillTarget_ - fillFrom_) * (fillElapsed_ / fillDuration_));
}

void RotationHolder::LateUpdate() {
    // Until the first placement succeeds (the screen's layout may come a frame later) and after
    // the window changed size.
    const Vec2 screen = Camera::ScreenSize();
    if (screen.x != placedForScreen_.x || screen.y != placedForScreen_.y) PlaceAtBarMarker();
}

void RotationHolder::PlaceAtBarMarker() {
    pentominoBar* bar = pentominoBar::Instance();
    Camera* camera = Camera::Main();
    Object* parent = GetObject()->Parent();
    if (!bar || !bar->defaultRotationHolderPosition || !camera || !parent) return;
    RectTransform* own = GetObject()->GetComponent<RectTransform>();
    RectTransform* parentRect = parent->GetComponent<RectTransform>();
    if (!own || !parentRect) return;
    if (!parentRect->IsLaidOut()) UILayout::UpdateAll();
    Vec2 local;
    const Vec2 screen = camera->WorldToScreen(bar->defaultRotationHolderPosition->Position());
    if (!parentRect->IsLaidOut() || !parentRect->ScreenToLocal(screen, local)) return;
    const Rect& p = parentRect->rect();
    own->SetAnchors(UIAnchor::BottomLeft, UIAnchor::BottomLeft);
    own->SetPivot(UIAnchor::Center);
    own->SetAnchoredPosition({local.x - p.x, local.y - p.y});
    placedForScreen_ = Camera::ScreenSize();
}

void RotationHolder::BuildAnimations() {
    // Scene animations, kept paused for replay by id; they die with the button.
    Object* root = GetObject();
    Ref<Object> bar = parts.progressBar ? parts.progressBar->GetObject()->Parent() : nullptr;
    if (!bar) bar = root;
    Tweens::Value(0.0f, 1.0f, 0.3f,
                  [bar](float v) {
                      if (bar) bar->SetLocalScale(1.0f + 0.18f * std::sin(v * 3.14159265f));
                  },
                  root)
        .SetEase(Ease::OutQuad)
        .SetId(kRefillProgressScaleId)
        .SetAutoKill(false)
        .Pause();
    Ref<Object> count = parts.usesLeftText ? parts.usesLeftText->GetObject()->Parent() : nullptr;
    if (!count) count = root;
    Tweens::Value(0.0f, 1.0f, 0.45f,
                  [count](float v) {
                      if (count) count->SetLocalScale(1.0f + 0.45f * std::sin(v * 3.14159265f));
                  },
                  root)
        .SetEase(Ease::OutQuad)
        .SetId(kCountIncreasedId)
        .SetAutoKill(false)
        .Pause();
}

// ---- operations ----------------------------------------------------------------------------

bool RotationHolder::CanBuyRotateFromCoins() const {
    const RemoteConfig& rc = GameConfigManager::Instance().RemoteConfig();
    if (!rc.BuyRotateFromCoinsEnabled) return false;
    const int64_t balance = Wired<Wallet>::Get().Coins();
    return balance >= rc.RotateBuyCoinCost;
}

void RotationHolder::SetUpInitialFreeRotateUse() {
    if (InTutorial()) {
        RotateUsesLeft = 0;
    } else {
        RotateUsesLeft = RotateUsesLeftFromSave >= 0 ? RotateUsesLeftFromSave : initialFreeRotateUsesPerGame;
    }
}

void RotationHolder::ApplyRotateUsesLeftFromSave(int32_t uses) {
    RotateUsesLeftFromSave = uses;
    if (uses < 0) return;
    RotateUsesLeft = uses;
    Refresh();
}

void RotationHolder::Reset() {
    RotateUsesLeft = 0;
    RotatesCollected = 0;
    canRotate = false;
    powerUpSelected_ = false;
    fillRunning_ = false;
    SetFill(0);
    SetUpInitialFreeRotateUse();
    Refresh();
}

void RotationHolder::OnClickRotate() {
    if (CanRotate()) return;
    if (InTutorial()) {
        GameManager* gm = GameManager::Instance();
        const bool rotateStep = gm && gm->GetTUTState() == TUTState::tut3 &&
                                gm->GetRotateTUTState() == ROTATE_TUTState::rotate_btn;
        if (!rotateStep) return;
        gm->SetTutRotateState(ROTATE_TUTState::rotate_mino);
        EnableRotate(ROTATE_SINK_TYPE::FREE);
        return;
    }
    if (RotateUsesLeft > 0) {
        --RotateUsesLeft;
        EnableRotate(ROTATE_SINK_TYPE::FREE);
        return;
    }
    if (CanBuyRotateFromCoins()) {
        Wired<Wallet>::Get().RemoveCoins(GameConfigManager::Instance().RemoteConfig().RotateBuyCoinCost, "rotate");
        EnableRotate(ROTATE_SINK_TYPE::COINS);
        return;
    }
    canRotate = false;
    const bool videoReady = RewardedVideos::Get().IsRewardedAdReady();
    const bool online = Services::DeviceInfo().IsNetworkReachable();
    if (!videoReady && !online) Show(parts.noWifi, true);
    RewardedVideos::Get().ShowRewardedAds(REWARDED_ADS::ROTATE, std::nullopt);
}

void RotationHolder::EnableRotate(ROTATE_SINK_TYPE sink) {
    canRotate = true;
    OnEnableRotatePentoMinos.Raise();
    Refresh();
    LogRotateEvent(EVT_NAME::rotate_sink, EnumName(sink));
}

void RotationHolder::LogRotateEvent(EVT_NAME event, const std::string& source) const {
    Analytics::Get().LogEvent(event, {{EVT_PARAM_NAME::source, source},
                                      {EVT_PARAM_NAME::total_free_rotates, std::to_string(RotateUsesLeft)}});
}

void RotationHolder::Refresh() {
    if (parts.usesLeftText) parts.usesLeftText->text = std::to_string(RotateUsesLeft);
    RefreshUsesFillAmount(ROTATE_SOURCE_TYPE::UNKOUWN);
    RefreshBadges();
}

void RotationHolder::RefreshBadges() {
    Show(parts.coinCost, false);
    Show(parts.rewardedAdsPanel, false);
    Show(parts.noWifi, false);
    if (!canRotate && RotateUsesLeft <= 0) {
        if (CanBuyRotateFromCoins()) {
            if (parts.coinCostText) {
                parts.coinCostText->text = std::to_string(GameConfigManager::Instance().RemoteConfig().RotateBuyCoinCost);
            }
            Show(parts.coinCost, true);
        } else {
            Show(parts.rewardedAdsPanel, true);
            if (!RewardedVideos::Get().IsRewardedAdReady()) RewardedVideos::Get().PreLoadRewardedAds();
            if (!Services::DeviceInfo().IsNetworkReachable()) Show(parts.noWifi, true);
        }
    }
    if (parts.rotateButton) parts.rotateButton->interactable = !canRotate && !powerUpSelected_;
    Show(parts.buttonInUseState, canRotate);
}

void RotationHolder::RefreshUsesFillAmount(ROTATE_SOURCE_TYPE source) {
    // A plain display refresh that cuts into a fill earned by icons keeps that fill's source, so
    // the rotation it completes is still reported as earned the way it was.
    if (source == ROTATE_SOURCE_TYPE::UNKOUWN && fillRunning_) source = fillSource_;
    fillRunning_ = false;
    const int32_t max = MaxRotatesForRefill();
    const float target = std::clamp(static_cast<float>(RotatesCollected) / static_cast<float>(max), 0.0f, 1.0f);
    fillFrom_ = FillAmount();
    fillTarget_ = target;
    fillElapsed_ = 0;
    fillDuration_ = target * kFillSecondsPerBar;
    fillSource_ = source;
    if (fillDuration_ <= 0) {
        SetFill(target);
        CompleteFill(source);
        return;
    }
    fillRunning_ = true;
}

void RotationHolder::CompleteFill(ROTATE_SOURCE_TYPE source) {
    const int32_t max = MaxRotatesForRefill();
    if (RotatesCollected < max) return;
    RotateUsesLeft += RotatesCollected / max;
    RotatesCollected %= max;
    SetFill(0);
    Tweens::Restart(kCountIncreasedId);
    Refresh();
    LogRotateEvent(EVT_NAME::rotate_source, EnumName(source));
}

void RotationHolder::OnRotateCollected(const RotateCollected& collected) {
    GameManager* gm = GameManager::Instance();
    if (gm && collected.game != gm->GameNumber()) {
        TLOG_INFO("RotationHolder: a rotation of game " << collected.game << " arrived in game " << gm->GameNumber()
                                                        << "; it does not count");
        return;
    }
    ++RotatesCollected;
    RefreshUsesFillAmount(collected.source);
    Tweens::Restart(kRefillProgressScaleId);
}

// ---- the template --------------------------------------------------------------------------

namespace {

constexpr Color kButtonBlue = Color::FromHex(0x3D7EF0);
constexpr Color kBadgeRed = Color::FromHex(0xE5533D);
constexpr Color kGreen = Color::FromHex(0x3CC36B);
constexpr Color kGold = Color::FromHex(0xF2B531);
constexpr Color kInk = Color::FromHex(0x2B3350);

RectTransform* RectOf(Object* o) { return o->GetComponent<RectTransform>(); }

// Decorations over the button must let presses through to it.
UIImage* Decoration(Object* parent, const std::string& name, const std::string& sprite, Color color) {
    UIImage* image = CreateUIImage(parent, name, sprite, color);
    image->raycastTarget = false;
    return image;
}

}  // namespace

Object* RotationHolderTemplate(Object* parent) {
    Object* root = CreateUIObject("RotationHolder", parent);
    RectOf(root)->Place(UIAnchor::Center, {0, 0}, {210, 210});
    RotationHolderParts p;

    // Shown while rotate mode is on: a gold ring around the button.
    UIImage* inUse = Decoration(root, "ButtonInUseState", "ring", kGold);
    RectOf(inUse->GetObject())->Stretch(-16, -16, -16, -16);
    inUse->GetObject()->SetActive(false);
    p.buttonInUseState = inUse->GetObject();

    UIButton* button = CreateUIIconButton(root, "RotateButton", "icon_rotate", "circle", kButtonBlue);
    RectOf(button->GetObject())->Stretch();
    p.rotateButton = button;

    // Free rotations left, on a red badge at the top right.
    UIImage* countBadge = Decoration(root, "UsesLeftBadge", "circle", kBadgeRed);
    RectOf(countBadge->GetObject())->Place(UIAnchor::TopRight, {18, 18}, {86, 86});
    UILabel* uses = CreateUILabel(countBadge->GetObject(), "UsesLeftText", "0", 50, Color::White());
    uses->bold = true;
    RectOf(uses->GetObject())->Stretch();
    p.usesLeftText = uses;

    // Progress towards the next free rotation, under the button.
    UIImage* track = Decoration(root, "ProgressTrack", "panel_dark", Color::White());
    track->nineSlice = {56, 56, 56, 56, 0.3f};
    RectOf(track->GetObject())->Place(UIAnchor::Bottom, {0, -44}, {200, 34});
    UIImage* fill = Decoration(track->GetObject(), "ProgressBar", "button", kGreen);
    fill->nineSlice = {58, 58, 58, 58, 0.2f};
    fill->fillMethod = UIFillMethod::Horizontal;
    fill->fillAmount = 0;
    RectOf(fill->GetObject())->Stretch(5, 5, 5, 5);
    p.progressBar = fill;

    // Coin price: when no free rotation is left and one can be bought.
    UIImage* price = Decoration(root, "CoinCost", "panel", Color::White());
    price->nineSlice = {56, 56, 56, 56, 0.35f};
    RectOf(price->GetObject())->Place(UIAnchor::BottomLeft, {-26, 4}, {150, 64});
    UIImage* coin = Decoration(price->GetObject(), "CoinIcon", "icon_coin", Color::White());
    RectOf(coin->GetObject())->Place(UIAnchor::Left, {8, 0}, {50, 50});
    UILabel* cost = CreateUILabel(price->GetObject(), "CoinCostText", "0", 40, kInk);
    cost->bold = true;
    RectOf(cost->GetObject())->Place(UIAnchor::Right, {-12, 0}, {84, 56});
    price->GetObject()->SetActive(false);
    p.coinCost = price->GetObject();
    p.coinCostText = cost;

    // Video offer: when no free rotation is left and none can be bought.
    UIImage* video = Decoration(root, "RewardedAdsPanel", "circle", kGreen);
    RectOf(video->GetObject())->Place(UIAnchor::BottomLeft, {-14, 4}, {78, 78});
    UIImage* videoIcon = Decoration(video->GetObject(), "VideoIcon", "icon_video", Color::White());
    RectOf(videoIcon->GetObject())->Stretch(14, 14, 14, 14);
    video->GetObject()->SetActive(false);
    p.rewardedAdsPanel = video->GetObject();

    // No connection: no video can come.
    UIImage* offline = Decoration(root, "NoWifi", "panel_dark", Color::White());
    offline->nineSlice = {56, 56, 56, 56, 0.3f};
    RectOf(offline->GetObject())->Place(UIAnchor::Top, {0, 56}, {200, 52});
    UILabel* offlineText = Localize(CreateUILabel(offline->GetObject(), "NoWifiText", "", 32, Color::White()), "offline");
    RectOf(offlineText->GetObject())->Stretch();
    offline->GetObject()->SetActive(false);
    p.noWifi = offline->GetObject();

    Object* tut = CreateUIObject("TutPosition", root);
    RectOf(tut)->Place(UIAnchor::Center, {0, 0}, {10, 10});
    p.tutPosition = tut;

    root->AddComponent<RotationHolder>(std::move(p));
    return root;
}

}  // namespace tessera
