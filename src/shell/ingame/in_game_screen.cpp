/*
 * Runs the display over the board: score, best score, hint, rotate button and its notice, coins
 * and power-ups. Awake subscribes for the component's whole life, while OnEnable clears what the
 * last game left, passes on world positions, subscribes for this showing and slides the top bar
 * in. A score update restarts the count on the ticker and, the first time the best is beaten,
 * leads to OnNewHighScore, which pays the reward and swaps the best-score row for the badge. The
 * template builds the tree for the mode current at that moment, and FitsTheNextShowing accepts it
 * again only for that mode.
 */
#include "shell/ingame/in_game_screen.h"

#include <string>

#include "config/game_config_manager.h"
#include "config/localization_service.h"
#include "config/ui_localization.h"
#include "economy/coin_manager.h"
#include "game/analytics.h"
#include "game/wallet.h"
#include "game/game_manager.h"
#include "platform/tween.h"
#include "platform/ui/ui.h"
#include "play/power_ups_widget.h"
#include "shell/coin_balance.h"
#include "shell/dialog_manager.h"
#include "shell/ingame/out_of_moves_dialog.h"
#include "shell/ingame/ingame_look.h"
#include "shell/theme/theme_components.h"
#include "shell/theme/theme_manager.h"
#include "shell/sound/utilities.h"
#include "shell/ui_high_score.h"
#include "supply/pentomino_bar.h"
#include "supply/rotation_holder.h"

namespace tessera {
namespace {

// Accepts an empty Ref, which callers rely on: a Match3 screen, for one, has no rotate button. An
// object already in the wanted state is left alone.
void SetShown(const Ref<Object>& o, bool shown) {
    if (Object* obj = o.get(); obj && obj->ActiveSelf() != shown) obj->SetActive(shown);
}

// Keeps an icon just left of a centred number whose width changes (the best score).
class IconBesideText : public Component {
public:
    Ref<UILabel> label;
    Ref<Object> icon;
    float gap = 14;

    void LateUpdate() override {
        UILabel* l = label.get();
        // Measures again only when the text differs from the last one placed. A change of font
        // size or icon size alone does not move the pair.
        if (!l || !icon || l->text == shown_) return;
        shown_ = l->text;
        const float width = MeasureUIText(l->text, l->fontSize, l->bold).x;
        if (auto* rt = icon->GetComponent<RectTransform>()) {
            const float iconWidth = rt->sizeDelta.x;
            // The pair is centred: the text moves right by half the icon, the icon sits before it.
            if (auto* lrt = l->GetObject()->GetComponent<RectTransform>()) lrt->SetAnchoredPosition({(iconWidth + gap) / 2, 0});
            // With an icon 56 wide, a gap of 14 and a text 100 wide, the text's centre goes to 35,
            // so the text runs from -15 to 85. The icon's centre goes to 35 - 50 - 14 - 28 = -57,
            // so its left edge is at -85. The pair spans -85 to 85, centred on the row.
            rt->SetAnchoredPosition({(iconWidth + gap) / 2 - width / 2 - gap - iconWidth / 2, 0});
        }
    }

private:
    // Starts as a text no score would produce, so the first LateUpdate places the pair even if the
    // label is empty.
    std::string shown_ = "\x01";
};

}  // namespace

// ---- texts ---------------------------------------------------------------------------------

std::string InGameScreen::HintText(GameMode mode) {
    return Translate(HintKey(mode));
}

// ---- lifecycle -------------------------------------------------------------------------------

void InGameScreen::Awake() {
    SetRotateButtonShown(false);
    // Created here because OnEnable initialises it and reads its value without a null test.
    ticker = std::make_shared<Ticker>();
    // These subscriptions last until OnDestroy, so tutorial steps and restarts are followed even
    // while the screen is disabled.
    lifeSubscriptions_ += GameManager::OnTutorialStepStarted.Subscribe([this](TUTState) {
        SetShown(parts_.pauseButton, false);
        GameManager* gm = GameManager::Instance();
        // During the tutorial the rotate button belongs to MatchLine alone; a step in another mode
        // hides it.
        SetRotateButtonShown(Mode() == GameMode::MatchLine && gm && gm->TutRunning());
    });
    lifeSubscriptions_ += GameManager::OnTutorialFinshed.Subscribe([this](TUT_STEP) { SetShown(parts_.pauseButton, true); });
    // A restart does not pass through ClearLastGame here, so the button and the badge are put back
    // directly.
    lifeSubscriptions_ += GameManager::OnRestartGame.Subscribe([this] {
        SetRotateButtonShown(false);
        ShowBadge(false);
    });
}

// The tree differs by mode: the rotate button and its notice are built only outside Match3. A kept
// screen is therefore reused only if the mode it was built for is current again; without a
// controller the mode counts as None.
bool InGameScreen::FitsTheNextShowing() const {
    GameManager* gm = GameManager::Instance();
    return (gm ? gm->CurrGameMode() : GameMode::None) == parts_.mode;
}

void InGameScreen::ClearLastGame() {
    // The last game over rewound the top bar out of sight; the score's place is read with the
    // bar where it comes to rest.
    Tweens::Kill(kHudAnimationId);
    if (Object* hud = parts_.hudTop.get()) {
        if (auto* rt = hud->GetComponent<RectTransform>()) rt->SetAnchoredPosition({0, 0});
    }
    SetRotateButtonShown(false);
    SetShown(parts_.pauseButton, true);
    if (Object* badge = parts_.newHighScoreBadge.get()) {
        // Stopped before the scale is set, or a badge still popping in would overwrite the 1.0 on
        // its next step.
        Tweens::KillTarget(badge);
        badge->SetLocalScale(1.0f);
    }
    ShowBadge(false);
    // The first clear of the last game hid the hint, and this is where it comes back.
    if (parts_.TopHint) SetShown(Ref<Object>(parts_.TopHint->GetObject()), true);
    RefreshTurnNotice(false);
}

void InGameScreen::OnEnable() {
    // Has to run before SetWorldTargets, which measures the score and coin positions with the bar
    // at rest, and before the slide starts further down.
    ClearLastGame();
    PlacePowerUpPanel();
    SetWorldTargets();
    enabledSubscriptions_ += GameManager::GameStateChanged.Subscribe([this](GameState now, GameState old) {
        if (now != GameState::Playing) {
            // Once play stops there is no turn left to suggest, so the notice and its pulse end.
            RefreshTurnNotice(false);
            return;
        }
        TickScore();
        // Coming back from the wait for a revive continues the same game, so the hint is left as
        // it is.
        if (old != GameState::PreGameOverWaitForRevive) SetHint();
    });
    // The hint goes away with the first clear and stays away for the rest of this showing.
    enabledSubscriptions_ += GameManager::OnCleared.Subscribe([this](const Cleared&) {
        if (parts_.TopHint) SetShown(Ref<Object>(parts_.TopHint->GetObject()), false);
    });
    enabledSubscriptions_ += ScoreManager::ScoreUpdated.Subscribe([this](int32_t) { OnScoreUpdated(); });
    enabledSubscriptions_ += GameManager::OnAutoGameOverTriggered.Subscribe([this] { RefreshTurnNotice(true); });
    enabledSubscriptions_ += GameManager::OnStopAutoGameOverTriggered.Subscribe([this] { RefreshTurnNotice(false); });
    enabledSubscriptions_ += pentominoBar::BarHasBeenRefilled.Subscribe([this] {
        // Match3 is left out because its pieces need no turning and its tree has no such button.
        if (Mode() != GameMode::Match3) SetRotateButtonShown(true);
    });
    SetHint();
    ScoreManager* score = ScoreManager::Instance();
    // Starts the count at the current score, so a screen that opens with points on the board does
    // not run up from zero. The call after it writes that number at once, without waiting for a
    // tick.
    ticker->Init(score ? score->Score : 0, [this](int32_t previous, int32_t value) { UpdateScoreText(previous, value); });
    UpdateScoreText(ticker->TickedValue, ticker->TickedValue);

    // The top bar slides in; the game-over sequence rewinds it ("inGameUI").
    if (Object* hud = parts_.hudTop.get()) {
        // Held as a Ref, because the tween may outlive the bar it moves.
        Ref<RectTransform> rt = hud->GetComponent<RectTransform>();
        Tweens::Kill(kHudAnimationId);
        // Moves the bar from kHudSlide to 0, its resting place. The finished tween is kept alive
        // so that it can still be rewound, which is why an earlier one is killed by id first: kept
        // tweens would otherwise pile up from game to game.
        Tweens::Value(kHudSlide, 0, kHudSlideSeconds,
                      [rt](float y) {
                          if (rt) rt->SetAnchoredPosition({0, y});
                      },
                      hud)
            .SetEase(Ease::OutBack)
            .SetId(kHudAnimationId)
            .SetAutoKill(false);
    }
}

void InGameScreen::RefreshTurnNotice(bool countdownRunning) {
    Object* notice = parts_.turnNotice.get();
    if (!notice) return;
    bool show = false;
    // The fit is asked only while the countdown runs; each other call simply hides the notice.
    if (countdownRunning) show = OnlyAFreeTurnWouldFit();
    notice->SetActive(show);
    // The pulse loops without end, so it is stopped and the scale reset on every call. Otherwise a
    // repeated call would stack a second pulse, or the notice would freeze between 1.0 and 1.08.
    Tweens::KillTarget(notice);
    notice->SetLocalScale(1.0f);
    if (show) Tweens::Scale(notice, 1.08f, 0.4f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
}

void InGameScreen::OnDisable() {
    enabledSubscriptions_.Clear();
    // Drops a count still under way; the next OnEnable initialises the ticker from the score as it
    // then stands.
    tick_.Stop();
}

void InGameScreen::OnDestroy() { lifeSubscriptions_.Clear(); }

// ---- placement -------------------------------------------------------------------------------

void InGameScreen::PlacePowerUpPanel() {
    pentominoBar* bar = pentominoBar::Instance();
    Object* panel = parts_.powerUpPanel.get();
    // Without a bar or its holder position, the panel stays where the template put it.
    if (!bar || !panel || !bar->defaultPowerupHolderPosition) return;
    PlaceUIOverWorldPoint(panel, bar->defaultPowerupHolderPosition->Position());
}

void InGameScreen::SetWorldTargets() {
    if (parts_.scoreText) {
        // The label's place on the canvas is turned into a world position for the score manager.
        // When none can be worked out, the earlier target stays, and the same holds for the coin
        // panel below.
        if (auto at = UIElementWorldPosition(parts_.scoreText->GetObject())) {
            if (ScoreManager* score = ScoreManager::Instance()) score->scorePosition = *at;
        }
    }
    if (auto at = UIElementWorldPosition(parts_.coinPanel.get())) CoinManager::CoinsWalletPosition = *at;
}

// ---- score -----------------------------------------------------------------------------------

void InGameScreen::UpdateScoreText(int32_t /*previousValue*/, int32_t value) {
    if (parts_.scoreText) parts_.scoreText->text = std::to_string(value);
}

void InGameScreen::TickScore() {
    ScoreManager* score = ScoreManager::Instance();
    // While the object is inactive no routine is started. Nothing is lost, as OnEnable shows the
    // current score directly.
    if (!score || !GetObject()->ActiveInHierarchy()) return;
    // A new count takes over from wherever the running one has got to.
    tick_.Stop();
    tick_ = StartRoutine(ticker->Tick(score->Score));
}

void InGameScreen::OnScoreUpdated() {
    TickScore();
    GameManager* gm = GameManager::Instance();
    ScoreManager* score = ScoreManager::Instance();
    // Once the best is beaten, each later update is a new best as well. The flag on the game
    // manager lets the first one through and stops the rest, so badge, sound and reward come once.
    if (!gm || !score || gm->NewHighScoreReached() || !score->IsNewHighScore()) return;
    OnNewHighScore();
}

void InGameScreen::OnNewHighScore() {
    GameManager* gm = GameManager::Instance();
    ScoreManager* score = ScoreManager::Instance();
    if (!gm || !score) return;
    ShowBadge(true);
    // Marked before anything is paid, so a score update arriving from here on is already turned
    // away by OnScoreUpdated.
    gm->MarkNewHighScoreReached();
    Utilities::PlaySFX(SFX::NEW_HIGHSCORE);
    const RemoteConfig& remote = GameConfigManager::Instance().RemoteConfig();
    const Reward& reward = remote.NewHighScoreReward;
    if (reward.qty > 0) {
        Wired<Wallet>::Get().RewardCoinsWithAnimation(reward, kRewardSource, kRewardDelay);
        // Coin rewards also count towards the coins collected in this game; a reward of another
        // type is paid through the wallet without being counted.
        if (reward.rewardType == RewardType::COINS || reward.rewardType == RewardType::COINS_2X) {
            gm->AddCoinsCollected(reward.qty);
        }
    }
    const int64_t tokens = remote.MaxRoatatesForReFill;
    // The configured number has 64 bits and the call takes 32. A value of 3000000000 is cut to
    // 2147483647 instead of wrapping to a negative count, and zero or less starts no refill.
    if (tokens > 0) gm->StartFreeRotateRefill(static_cast<int32_t>(tokens > INT32_MAX ? INT32_MAX : tokens),
                                              ROTATE_SOURCE_TYPE::NEW_HIGHSCORE);
    Analytics::Get().LogEvent(EVT_NAME::new_high_score, {{EVT_PARAM_NAME::game_mode, EnumName(gm->CurrGameMode())},
                                                         {EVT_PARAM_NAME::game_score, std::to_string(score->Score)}});
}

// ---- visibility ------------------------------------------------------------------------------

void InGameScreen::SetHint() {
    Localize(parts_.TopHint.get(), HintKey(Mode()));
}

void InGameScreen::SetRotateButtonShown(bool shown) { SetShown(parts_.rotateHolderBtn, shown); }

void InGameScreen::ShowBadge(bool shown) {
    Object* badge = parts_.newHighScoreBadge.get();
    if (!badge) return;
    // Read before SetShown changes it. Afterwards the badge would already be active, and the
    // pop-in below would not play.
    const bool was = badge->ActiveSelf();
    SetShown(parts_.newHighScoreBadge, shown);
    // Badge and best-score row share one place, so they are switched in opposite directions.
    SetShown(parts_.highScoreRow, !shown);
    if (shown && !was) {
        // Runs only on the change from hidden to shown; showing a visible badge again does not
        // replay it.
        badge->SetLocalScale(0.4f);
        Tweens::Scale(badge, 1.0f, 0.35f).SetEase(Ease::OutBack);
    }
}

// ---- template ----------------------------------------------------------------------------------

namespace {

UIButton* PauseButton(Object* parent) {
    UIButton* pause = CreateUIIconButton(parent, "PauseButton", "icon_pause", "circle", Color::FromHex(0x3A4466));
    pause->rectTransform()->Place(UIAnchor::TopLeft, {36, -40}, {124, 124});
    // Captures nothing and looks both managers up at the press, so the button holds no pointer
    // that could go stale.
    pause->AddListener([] {
        // Only a game in play pauses; the out-of-moves and revive phases carry on.
        GameManager* gm = GameManager::Instance();
        DialogManager* dialogs = DialogManager::Instance();
        if (!gm || !dialogs || gm->GetGameState() != GameState::Playing) return;
        // PushDialog would stack a second dialog of the same id, so the test for an open one is
        // made here.
        if (!dialogs->IsShowingDialog(DIALOGS::PAUSE)) dialogs->PushDialog(DIALOGS::PAUSE);
    });
    return pause;
}

}  // namespace

Object* InGameScreenTemplate(Object* parent) {
    // No backdrop: the board shows through, and the empty root takes no presses.
    Object* root = CreateUIObject("InGameScreen", parent);
    InGameScreen::Parts parts;

    Object* hud = CreateUIObject("HudTop", root);
    // Anchored to both top corners with no extra width, the bar is as wide as the screen. With its
    // pivot on the top edge it hangs down 250, and a y of 0 is its place at rest.
    hud->GetComponent<RectTransform>()->SetAnchors({0, 1}, {1, 1}).SetPivot({0.5f, 1}).SetSize({0, 250});
    parts.hudTop = hud;

    parts.pauseButton = PauseButton(hud)->GetObject();

    // Best score of the mode, with a trophy; gives way to the badge once it is beaten.
    Object* best = CreateUIObject("HighScore", hud);
    best->GetComponent<RectTransform>()->Place(UIAnchor::Top, {0, -20}, {420, 60});
    UIImage* trophy = CreateUIImage(best, "Trophy", "icon_trophy");
    trophy->preserveAspect = true;
    trophy->raycastTarget = false;
    // Only a starting place: IconBesideText moves both trophy and number once it has measured the
    // text.
    trophy->rectTransform()->Place(UIAnchor::Center, {-60, 0}, {56, 56});
    UILabel* highScore = CreateHudLabel(best, "HighScoreText", "0", InGameLook::kHighScoreSize, InGameLook::GoldColor());
    highScore->rectTransform()->Place(UIAnchor::Center, {0, 0}, {400, 60});
    best->AddComponent<UIHighScore>(highScore);
    auto* pair = best->AddComponent<IconBesideText>();
    pair->label = highScore;
    pair->icon = trophy->GetObject();
    parts.highScoreRow = best;

    // The badge of a new best score. It is as wide as the room between the pause button and the
    // coin pill allows, all of it for the text (which must stay readable in the smallest window);
    // the star stands beside it, where the trophy stood.
    UIImage* badge = CreateUIImage(hud, "NewHighScoreBadge", "button", InGameLook::BadgeColor());
    badge->SetNineSlice(58, 0.5f);
    badge->raycastTarget = false;
    badge->rectTransform()->Place(UIAnchor::Top, {0, -19}, {344, 62});
    UIImage* star = CreateUIImage(badge->GetObject(), "Star", "icon_star", Color::White());
    star->preserveAspect = true;
    star->raycastTarget = false;
    // Measured from the badge's left edge, the star spans from 62 to 8 outside it, which leaves
    // the full 344 to the text.
    star->rectTransform()->Place(UIAnchor::Left, {-62, 2}, {54, 54});
    UILabel* badgeText = Localize(CreateUILabel(badge->GetObject(), "Text", "", 48, Color::FromHex(0x3B2A05)), "newBest");
    badgeText->bold = true;
    badgeText->rectTransform()->Stretch(12, 0, 12, 6);
    badge->GetObject()->SetActive(false);
    parts.newHighScoreBadge = badge->GetObject();

    UILabel* score = CreateHudLabel(hud, "ScoreText", "0", InGameLook::kScoreSize, InGameLook::ScoreColor());
    score->rectTransform()->Place(UIAnchor::Top, {0, -70}, {560, 104});
    parts.scoreText = score;

    UILabel* hint = CreateUILabel(hud, "TopHint", "", InGameLook::kHintSize, InGameLook::HintColor());
    hint->rectTransform()->Place(UIAnchor::Top, {0, -172}, {1000, 56});
    // On a theme's bright picture the hint reads in the theme's text colour, over a soft shadow.
    if (CurrentTheme()) {
        hint->shadow = true;
        hint->shadowOffset = {0, 2};
        hint->GetObject()->AddComponent<ThemeTextColor>();
        hint->GetObject()->AddComponent<ThemeTextShadowColor>();
    }
    parts.TopHint = hint;

    // Coins, top right.
    Object* coins = CreateHudPill(hud, "CoinPanel", UIAnchor::TopRight, {-36, -50}, InGameLook::kCoinPillSize);
    UIImage* coinIcon = CreateUIImage(coins, "CoinIcon", "icon_coin");
    coinIcon->preserveAspect = true;
    coinIcon->raycastTarget = false;
    coinIcon->rectTransform()->Place(UIAnchor::Left, {6, 0}, {92, 92});
    UILabel* coinText = CreateHudLabel(coins, "CoinText", "0", InGameLook::kCoinTextSize, Color::White());
    coinText->alignH = TextAlignH::Left;
    // The left margin of 108 clears the coin icon, which takes up 6 to 98.
    coinText->rectTransform()->Stretch(108, 0, 18, 6);
    coins->AddComponent<CoinBalance>()->coinText = coinText;
    parts.coinPanel = coins;

    // The rotate button exists only where pieces need it to turn.
    GameManager* gm = GameManager::Instance();
    // Remembered in parts so that FitsTheNextShowing can compare it with the mode of the next
    // game.
    parts.mode = gm ? gm->CurrGameMode() : GameMode::None;
    if (parts.mode != GameMode::Match3) {
        // If the holder builds nothing, the notice is left out too, and RefreshTurnNotice returns
        // on the empty Ref.
        if (Object* rotate = RotationHolderTemplate(root)) {
            rotate->SetActive(false);
            parts.rotateHolderBtn = rotate;
            // Out of moves, but a turn would fit: a note over the button, pointing down at it.
            UIImage* notice = CreateUIPanel(rotate, "TurnNotice", "panel", InGameLook::BadgeColor());
            notice->raycastTarget = false;
            notice->rectTransform()->Place(UIAnchor::Top, {0, 150}, {560, 130});
            UILabel* text = Localize(CreateUILabel(notice->GetObject(), "TurnNoticeText", "", 40,
                                          Color::FromHex(0x3B2A05)), "turnNotice");
            text->bold = true;
            text->rectTransform()->Stretch(20, 10, 20, 50);
            UILabel* arrow = CreateUILabel(notice->GetObject(), "TurnNoticeArrow", "\u25BC", 44, Color::FromHex(0x3B2A05));
            arrow->rectTransform()->Place(UIAnchor::Bottom, {0, 6}, {80, 50});
            notice->GetObject()->SetActive(false);
            parts.turnNotice = notice->GetObject();
        }
    }
    // Built without a final place: PlacePowerUpPanel moves it over the piece bar's holder position
    // at each showing.
    parts.powerUpPanel = PowerUpsWidgetTemplate(root);

    // Comes last, when every part has been filled in, since the component is given parts as it
    // stands at this call.
    root->AddComponent<InGameScreen>(parts);
    return root;
}

}  // namespace tessera
