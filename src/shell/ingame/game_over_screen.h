#pragma once
// GameOverScreen: the end of a game (SCREENS::GAMEOVER): the score, the best score or the
// new-best badge, the coins earned in the game, an offer to double them with a rewarded video
// (shown only while a video is ready and coins were earned), play again, main menu and the
// daily leaderboard.
//
// The daily rank check asks the backend for the player's place today; a place better than the
// one the game last knew opens the game-over leaderboard with its cheer and grants the
// rank-up reward (once per showing).
//
// The screen is kept from one game over to the next: each showing reads the ended game afresh
// and clears what the last one left (the badge, the doubling offer and its reward, a rank that
// arrives late for an earlier game, the entry animation).
//
// Object names: root "GameOverScreen", "RetryButton", "HomeButton", "LeaderboardButton",
// "DoubleCoinsButton", "ScoreText", "CoinsEarnedText", "NewHighScoreBadge", "CoinPanel".
#include <cstdint>
#include <optional>

#include "config/game_enums.h"
#include "config/reward.h"
#include "platform/event.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "shell/base_screen.h"

namespace tessera {

class UILabel;

// The screen's screenshot component: offers a picture of the result for sharing once the entry
// animation has played. Sharing comes later in the include order; the app adds its component
// to the screen.
class IResultShare {
public:
    virtual ~IResultShare() = default;
    virtual void ShareScreenshot() = 0;
};

class GameOverScreen : public BaseScreen {
public:
    static constexpr float kRetryDelay = 0.2f;
    static constexpr float kEntrySeconds = 0.4f;
    static constexpr float kRewardDelay = 0.5f;
    static constexpr const char* kDoublingSource = "gameover_2x";
    static constexpr const char* kRankUpSource = "lb_rankup_reward";
    // The card's height, and what it grows by while the doubling offer shows.
    static constexpr float kCardHeight = 700;
    static constexpr float kOfferRow = 190;

    struct Parts {
        Ref<Object> newHighScoreBadge;
        Ref<Object> bestRow;             // "Best N", shown when the badge is not
        Ref<UILabel> bestText;
        Ref<UILabel> scoreText;
        Ref<UILabel> coinsEarnedText;
        Ref<Object> coinCounter;         // where coins of the doubling fly to
        Ref<Object> rewardedVideoButton; // the doubling offer
        Ref<UILabel> rewardedVideoText;
        Ref<Object> card;                // plays the entry animation
        Ref<Object> leaderboardButton;
        Ref<UILabel> modeName;           // the ended game's mode
    };
    GameOverScreen() = default;
    explicit GameOverScreen(Parts parts) : parts_(std::move(parts)) {}
    const Parts& parts() const { return parts_; }

    bool KeptBetweenShowings() const override { return true; }

    // The player's place on today's leaderboard of the mode; -1 when there is none.
    int32_t userCurrRank = -1;
    // The doubling offer set up after the entry animation (none: no offer).
    std::optional<Reward> doublingReward;
    bool EntryAnimationDone() const { return entryDone_; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // The retry button: GameManager::RetryGame(0.2), once the ended game has cleared its board
    // (an earlier tap is kept and carried out then).
    void RestartGame();
    // The leaderboard button: opens LEADERBOARD_GAMEOVER.
    void ShowLeaderboard();
    // The home button: the main menu.
    void GoHome();
    // The doubling button: asks for the rewarded video that pays doublingReward.
    void WatchDoublingVideo();
    // Called when the entry animation has played: the rank-up or the screenshot, then the
    // doubling offer.
    void OnGameOverAnimationDone();

private:
    Routine EntryAnimation();
    void StartRankCheck();
    void SetUpDoublingOffer();
    // The offer's button, and the card grown by its row while it shows.
    void ShowDoublingOffer(bool show);
    // Hands the result to the screen's screenshot component, if it has one.
    void ShareResult();

    Parts parts_;
    SubscriptionBag subscriptions_;
    bool entryDone_ = false;
    bool doublingGranted_ = false;
    bool rankUpShown_ = false;
    // The ended game's mode (none without a controller) and coins, read when the screen came up.
    std::optional<GameMode> endedMode_;
    int32_t coinsEarned_ = 0;
    // Counts the showings, so that an answer asked for by an earlier one is dropped.
    uint32_t showing_ = 0;
};

// The screen's object tree (SCREENS::GAMEOVER).
Object* GameOverScreenTemplate(Object* parent);

}  // namespace tessera
