#pragma once
// ReviveDialog: the second chance offered when a game runs out of moves (DIALOGS::REVIVE, pushed
// by the app shell when the game enters PreGameOverWaitForRevive). A 5-second countdown runs;
// the player pays ReviveCoinCost coins or watches a video to revive, or declines.
//
//   revive   PlayerRevive is raised, the game's pending offer is answered "revive" (the middle
//            cross is cleared and play goes on) and the dialog closes at once;
//   decline  the countdown's end, the close button and the back key all play the exit
//            animation, whose end calls OnCountDownComplete: the dialog closes and the offer is
//            answered "decline" (the game-over sequence).
//
// The game's offer (GameDialogs::ShowReviveOffer) is kept with SetOffer and answered exactly once;
// without one the dialog falls back to GameManager's own revive / game-over calls.
//
// Object names: root "ReviveDialog", "ReviveCoinsButton", "ReviveVideoButton" (shown only while
// a rewarded video is ready), "ReviveCloseButton" (the corner X) and "ReviveNoThanksButton".
#include <cstdint>
#include <functional>

#include "platform/event.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/enum_util.h"
#include "shell/base_dialog.h"

namespace tessera {

class UIImage;
class UILabel;

// How a revive was paid (analytics).
enum class REVIVE_MODE : int32_t { COINS = 0, WATCH_ADS = 1 };
TESSERA_ENUM_NAMES(REVIVE_MODE, {REVIVE_MODE::COINS, "COINS"}, {REVIVE_MODE::WATCH_ADS, "WATCH_ADS"})

class ReviveDialog : public BaseDialog {
public:
    static constexpr int32_t kCountDownFrom = 5;
    static constexpr float kCountDownStep = 1.0f;
    static constexpr float kExitAnimationSeconds = 0.3f;

    // Raised when the player revives (before the game is told).
    inline static Event<> PlayerRevive;

    // The game's pending offer; replaces an older one.
    static void SetOffer(std::function<void()> onRevive, std::function<void()> onDecline);
    static bool HasOffer();
    // Answers the pending offer with "decline" (no dialog could be shown).
    static void DeclineOffer();

    // ---- scene references (given at creation: the countdown starts as the dialog appears) -----
    struct Parts {
        Ref<UILabel> priceText;
        Ref<Object> countDownCircle;
        Ref<UIImage> countDownFill;  // the ring that empties with the countdown (may be absent)
        Ref<UILabel> countDownText;
        Ref<Object> exitAnimObject;  // activated to play the exit animation
        Ref<Object> videoButton;
        Ref<Object> coinsButton;     // moves up a row while the video button shows
        Ref<Object> panel;           // grows by a row while the video button shows
    };
    ReviveDialog() = default;
    explicit ReviveDialog(Parts parts);

    Ref<UILabel> priceText;
    Ref<Object> countDownCircle;
    Ref<UIImage> countDownFill;
    Ref<UILabel> countDownText;
    Ref<Object> exitAnimObject;
    Ref<Object> videoButton;
    Ref<Object> coinsButton;
    Ref<Object> panel;
    RoutineHandle countDownRoutine;

    // Layout: the panel's height and the coins button's height above its bottom edge without
    // the video button; with it both grow by one row.
    static constexpr float kPanelHeight = 1070;
    static constexpr float kCoinsButtonY = 190;
    static constexpr float kVideoRow = 180;

    // ---- operations ----------------------------------------------------------------------------
    // The coins button: stops the countdown; short of coins it opens OUT_OF_COINS and stays,
    // otherwise it removes ReviveCoinCost coins ("revive") and revives.
    void OnReviveByCoins();
    // The video button: asks for a rewarded video (placement REVIVE).
    void OnReviveByVideo();
    // Decline (close button, back key): the exit animation, ending in OnCountDownComplete.
    void OnClose() override;
    // The exit animation has played: close and answer "decline".
    void OnCountDownComplete();
    // Starts the countdown again from 5 (or for the first time).
    void StartCountDown();
    void StopCountDown();

    // The number on show (-1 between numbers and when the countdown is not running).
    int32_t ShownNumber() const { return shownNumber_; }
    bool IsCountingDown() const { return countingDown_; }
    bool Answered() const { return answered_; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    Routine CountDown();
    void Revive(REVIVE_MODE mode);
    void LogRevive(REVIVE_MODE mode);
    void PlayExitAnimation();

    SubscriptionBag adSubscriptions_;
    int32_t shownNumber_ = -1;
    bool countingDown_ = false;
    bool answered_ = false;
    double stepStartedAt_ = 0;
};

// The dialog's object tree (DIALOGS::REVIVE).
Object* ReviveDialogTemplate(Object* parent);

}  // namespace tessera
