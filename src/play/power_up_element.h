#pragma once
// PowerUpElement: one button of the power-up panel ("PowerUp_ROCKET", "PowerUp_BOMB",
// "PowerUp_REFRESH"). It shows the power-up's picture and either its free uses (a badge) or its
// price in coins (red while the balance is short, green otherwise); a locked power-up shows a
// lock with the score that unlocks it and cannot be pressed.
//
// The button is pressable exactly when its power-up is unlocked, no power-up is waiting to be
// used and rotate mode is off; it pulses while the automatic game-over countdown runs. While
// locked it watches the score and unlocks its power-up when a game reaches unlockScore (the
// stored mark is written, the unlock dialog is shown once through
// GameDialogs::ShowPowerUpUnlocked).
//
//   Object* o = Instantiate(&PowerUpElementTemplate, {}, panel);
//   o->GetComponent<PowerUpElement>()->Set(record);
#include <optional>

#include "config/power_up.h"
#include "config/game_enums.h"
#include "platform/event.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"

namespace tessera {

class UIButton;
class UICanvasGroup;
class UIImage;
class UILabel;

// How the buttons look; values a designer may tune (reference units of the 1080 x 1920 canvas).
struct PowerUpLook {
    inline static Vec2 buttonSize{124, 124};
    inline static Color face = Color::FromHex(0x2F3C66);
    inline static Color lockedFace = Color::FromHex(0x252E4D);
    inline static Color costAffordable = Color::FromHex(0x3DDC84);
    inline static Color costShort = Color::FromHex(0xFF5A4E);
    inline static Color badge = Color::FromHex(0x3D8BFD);
    inline static Color highlight = Color::FromHex(0xFFD34D);
    inline static float pressScale = 1.2f;     // a press pops the button to this scale ...
    inline static float pressSettle = 0.18f;   // ... and it settles back in this many seconds
    inline static float pulseScale = 1.18f;    // the game-over highlight breathes up to this
    inline static float pulseSeconds = 0.45f;
    inline static float waitingAlpha = 0.5f;   // an unlocked button that cannot be pressed now
};

class PowerUpElement : public Component {
public:
    // The record this button stands for; none until Set.
    std::optional<tessera::PowerUp> PowerUp;

    // Parts, found by the template (any may be missing; a missing part is skipped).
    Ref<UIButton> button;
    Ref<UICanvasGroup> group;  // fades the whole button while it waits
    Ref<UIImage> image;
    Ref<UILabel> costText;
    Ref<Object> costPanel;
    Ref<Object> freeCountPanel;
    Ref<UILabel> freeCountText;
    Ref<Object> unlockedPanel;
    Ref<Object> lockedPanel;
    Ref<UILabel> unlockScoreText;
    Ref<Object> gameOverHighlight;

    // Binds the button to a record: names it "PowerUp_<TYPE>", redraws it and, while locked,
    // watches the score for the unlock.
    void Set(const tessera::PowerUp& powerUp);
    // Redraws the button from its record, the balance and the free uses (nothing without one).
    void UpdateData();
    // IsPowerupUnlocked of its type (false without a record).
    bool IsUnlocked() const;
    // The button's press: an unlocked power-up is selected (and paid); every press pops.
    void OnClick();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool Pressable() const;
    void SetInteractable(bool on);
    void ShowGameOverHighlight(bool show);
    void WatchScore();
    void OnScoreUpdated(int32_t score);
    void OnUnlockDialogClosed();

    bool rotateMode_ = false;  // rotate mode is on: pieces turn, power-ups wait
    Subscription stateSubscription_;
    Subscription clickSubscription_;
    Subscription scoreSubscription_;
    SubscriptionBag enabledSubscriptions_;
};

// One power-up button (unbound; PowerUpsWidget calls Set).
Object* PowerUpElementTemplate(Object* parent);

}  // namespace tessera
