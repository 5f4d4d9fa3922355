#pragma once
// RotationHolder: the rotate button beside the bar and the free-rotation resource behind it.
//
// In MatchLine a piece turns only while rotate mode is on. A press spends one free rotation
// (RotateUsesLeft), or buys rotate mode with coins (RotateBuyCoinCost, when buying is enabled and
// affordable), or else asks for a rewarded video; rotate mode then lasts until any piece starts
// being dragged. Rotate icons collected on the board fill a progress bar; every
// MaxRoatatesForReFill icons make one more free rotation. In Match3 turning is always free
// (CanRotate() is true) and the button does nothing.
//
// One button at a time, part of the in-game screen, reached through Instance() (null while there
// is none). Build it with RotationHolderTemplate under a UI parent; it sits at the bar's
// defaultRotationHolderPosition marker, converted from the world to the canvas.
//
// The free count belongs to one game: it is set up when the button is created, at each game's
// reset, and when a tutorial starts or finishes; a saved game hands its count over through
// ApplyRotateUsesLeftFromSave. Showing the button again in the middle of a game keeps the count,
// so hiding and showing it never hands out fresh rotations.
//
// Coins go through the wired Wallet, videos through RewardedVideos, reachability through the
// platform's device information.
#include <cstdint>
#include <string>

#include "game/analytics.h"
#include "game/game_events.h"
#include "game/rotate_enums.h"
#include "platform/event.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "supply/rotation_holder_events.h"

namespace tessera {

class UIButton;
class UIImage;
class UILabel;

// The widgets of the button, found or built by RotationHolderTemplate.
struct RotationHolderParts {
    Ref<UIButton> rotateButton;
    Ref<UIImage> progressBar;        // horizontal fill, 0..1
    Ref<UILabel> usesLeftText;
    Ref<Object> coinCost;            // the coin price badge
    Ref<UILabel> coinCostText;       // its amount
    Ref<Object> rewardedAdsPanel;    // the video badge
    Ref<Object> noWifi;              // the no-connection badge
    Ref<Object> buttonInUseState;    // shown while rotate mode is on
    Ref<Object> tutPosition;         // where the tutorial's hand points at the button
};

class RotationHolder : public Component {
public:
    // Rotate mode was switched on (every holder shows its rotate marker).
    inline static Event<>& OnEnableRotatePentoMinos = RotationHolderEvents::OnEnableRotatePentoMinos;

    // Scene animations replayed by id on the button.
    static constexpr const char* kRefillProgressScaleId = "RotateButtonRefillProgressScale";
    static constexpr const char* kCountIncreasedId = "RotateCountIncreased";
    // ROTATE_FILL_AMOUNT_DELAY: seconds of a fill from empty to full.
    static constexpr float kFillSecondsPerBar = 1.0f;

    RotationHolder() = default;
    explicit RotationHolder(RotationHolderParts parts);

    // A button on its way out with its screen (one built for another mode) no longer counts.
    static RotationHolder* Instance() {
        RotationHolder* r = instance_.get();
        return r && !r->GetObject()->IsDestroyQueued() ? r : nullptr;
    }

    // ---- state -------------------------------------------------------------------------------
    int32_t RotateUsesLeft = 0;
    // Rotations handed over by a saved game; -1: none. Set to -1 before every game.
    inline static int32_t RotateUsesLeftFromSave = -1;
    int32_t RotatesCollected = 0;
    int32_t initialFreeRotateUsesPerGame = 3;
    bool canRotate = false;
    // Rotate mode: always on in Match3, else canRotate.
    bool CanRotate() const;

    // Fill shown now and whether a fill animation runs (read by tests and the dump).
    float FillAmount() const;
    bool FillRunning() const { return fillRunning_; }
    bool PowerUpSelected() const { return powerUpSelected_; }

    RotationHolderParts parts;

    // ---- operations --------------------------------------------------------------------------
    // The button's press handler.
    void OnClickRotate();
    // Rotate mode on: OnEnableRotatePentoMinos, Refresh, analytics "rotate_sink".
    void EnableRotate(ROTATE_SINK_TYPE sink);
    // Buying is enabled and the balance covers RotateBuyCoinCost.
    bool CanBuyRotateFromCoins() const;
    // In a tutorial no free rotations; otherwise the saved game's count if one was handed over,
    // else initialFreeRotateUsesPerGame.
    void SetUpInitialFreeRotateUse();
    // Text, progress, badges and whether the button can be pressed.
    void Refresh();
    // Animates the progress towards RotatesCollected / MaxRoatatesForReFill; a full bar becomes
    // free rotations when the animation ends.
    void RefreshUsesFillAmount(ROTATE_SOURCE_TYPE source);
    // A new game: nothing collected, free rotations set up again, rotate mode off.
    void Reset();
    // A saved game's rotations, applied now (and remembered for a later set-up in this game).
    void ApplyRotateUsesLeftFromSave(int32_t uses);
    // Rotate icons per free rotation (MaxRoatatesForReFill, at least 1).
    static int32_t MaxRotatesForRefill();

    // Moves the button onto the bar's rotate marker (world point converted to the canvas).
    void PlaceAtBarMarker();

    // ---- lifecycle ---------------------------------------------------------------------------
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnRotateCollected(const RotateCollected& collected);
    void CompleteFill(ROTATE_SOURCE_TYPE source);
    void SetFill(float value);
    void RefreshBadges();
    void BuildAnimations();
    void LogRotateEvent(EVT_NAME event, const std::string& source) const;

    inline static Ref<RotationHolder> instance_;
    SubscriptionBag subscriptions_;
    bool powerUpSelected_ = false;
    // The progress animation (the fill routine of the button).
    bool fillRunning_ = false;
    float fillFrom_ = 0;
    float fillTarget_ = 0;
    float fillElapsed_ = 0;
    float fillDuration_ = 0;
    ROTATE_SOURCE_TYPE fillSource_ = ROTATE_SOURCE_TYPE::UNKOUWN;
    float fillNoImage_ = 0;  // the fill when there is no progress image
    Vec2 placedForScreen_{-1, -1};
};

// Builds the rotate button under a UI parent (the in-game screen): root "RotationHolder" with the
// button "RotateButton", the uses-left text, the progress fill, the coin price badge, the video
// badge, the no-connection badge and the in-use marker.
Object* RotationHolderTemplate(Object* parent);

}  // namespace tessera
