#pragma once
// InGameScreen: the HUD over the board (SCREENS::INGAME, shown when a game starts).
//
// Top: the pause button, the best score of the mode (replaced by the new-best badge once the
// score passes it), the score counting up (Ticker), a one-line hint of the mode (TopHint, hidden
// after the first clear) and the coin counter. Bottom: the rotate button (MatchLine only; shown
// after every bar refill) and the power-up panel over the bar's power-up slot.
//
// The screen is kept from one game to the next (a game of another mode builds its own): each
// showing starts as a fresh screen would, with the hint back, no badge, the rotate button
// hidden until the bar fills and no animation left from the last game.
//
// While enabled it also tells the score manager where score points fly to (the score text) and
// the coin manager where coins fly to (the coin panel). Reaching a new high score for the first
// time in a game grants NewHighScoreReward with the coin animation, starts a rotation refill of
// MaxRoatatesForReFill tokens and logs "new_high_score".
//
// Object names: root "InGameScreen", "PauseButton", "ScoreText", "HighScoreText", "CoinPanel",
// "TopHint", "NewHighScoreBadge", and the templates' "RotationHolder" and "PowerUpsWidget".
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "config/game_enums.h"
#include "platform/event.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "play/score_manager.h"
#include "shell/base_screen.h"

namespace tessera {

class UILabel;

class InGameScreen : public BaseScreen {
public:
    // Localisation keys of the hint line.
    static constexpr const char* kMatch3HintKey = "match3Hint";
    static constexpr const char* kMatchLineHintKey = "cleatLinesHint";
    static constexpr const char* kHudAnimationId = "inGameUI";
    static constexpr float kHudSlide = 320;  // reference units the top bar slides in from
    static constexpr float kHudSlideSeconds = 0.45f;
    static constexpr float kRewardDelay = 0.5f;
    static constexpr const char* kRewardSource = "new_highscore_reward";

    static const char* HintKey(GameMode mode) { return mode == GameMode::MatchLine ? kMatchLineHintKey : kMatch3HintKey; }
    static std::string HintText(GameMode mode);

    struct Parts {
        Ref<UILabel> scoreText;
        Ref<UILabel> TopHint;
        Ref<Object> pauseButton;
        Ref<Object> rotateHolderBtn;    // absent in Match3
        Ref<Object> coinPanel;
        Ref<Object> newHighScoreBadge;
        Ref<Object> highScoreRow;       // gives way to the badge
        Ref<Object> powerUpPanel;
        Ref<Object> hudTop;             // slides in ("inGameUI")
        Ref<Object> turnNotice;         // over the rotate button (MatchLine)
        GameMode mode = GameMode::None; // the mode the screen was built for
    };
    InGameScreen() = default;
    explicit InGameScreen(Parts parts) : parts_(std::move(parts)) {}

    const Parts& parts() const { return parts_; }
    // The score display's counter; it shows TickedValue.
    std::shared_ptr<Ticker> ticker;

    bool KeptBetweenShowings() const override { return true; }
    // The game about to be shown is of the mode the screen was built for.
    bool FitsTheNextShowing() const override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The score text shows `value`.
    void UpdateScoreText(int32_t previousValue, int32_t value);

private:
    // Whatever the last game left on show goes, as on a freshly built screen.
    void ClearLastGame();
    void SetHint();
    void TickScore();
    void OnScoreUpdated();
    void OnNewHighScore();
    void PlacePowerUpPanel();
    void SetWorldTargets();
    void SetRotateButtonShown(bool shown);
    // The out-of-moves countdown runs while only a turned piece would fit and free rotations
    // are left: the notice above the rotate button says so and points at it.
    void RefreshTurnNotice(bool countdownRunning);
    void ShowBadge(bool shown);
    GameMode Mode() const { return parts_.mode; }

    Parts parts_;
    SubscriptionBag lifeSubscriptions_;     // created .. destroyed
    SubscriptionBag enabledSubscriptions_;  // enabled .. disabled
    RoutineHandle tick_;
};

// The screen's object tree (SCREENS::INGAME), built for the mode being played.
Object* InGameScreenTemplate(Object* parent);

}  // namespace tessera
