/*
 * Presents the ended game's result, then handles the climb in rank, sharing and the doubling
 * offer. OnEnable resets the state of the last showing, copies the ended game's mode and coins,
 * asks for the daily rank and starts the entry animation. When that has played,
 * OnGameOverAnimationDone judges the rank, shares the result now or once the leaderboard closes,
 * and prepares the doubling reward. From then on Update decides whether the offer's button shows.
 * The doubled coins are paid by the video-complete handler, not by the button press. The template
 * builds the object tree and hands its parts to the component.
 */
#include "shell/ingame/game_over_screen.h"

#include <algorithm>
#include <string>

#include "config/game_config_manager.h"
#include "config/ui_localization.h"
#include "economy/coin_manager.h"
#include "game/analytics.h"
#include "online/playfab_manager.h"
#include "shell/leaderboard/leaderboard_dialogs.h"
#include "game/ad_events.h"
#include "game/wallet.h"
#include "game/game_manager.h"
#include "platform/number_text.h"
#include "platform/tween.h"
#include "platform/ui/ui.h"
#include "play/score_manager.h"
#include "shell/coin_balance.h"
#include "shell/dialog_look.h"
#include "shell/dialog_manager.h"
#include "shell/ingame/ingame_look.h"
#include "shell/screen_manager.h"
#include "shell/sound/play_sound_effects.h"

namespace tessera {

namespace {

bool VideoReady() { return RewardedVideos::Get().IsRewardedAdReady(); }

// Any mode other than MatchLine gets the Match3 name, GameMode::None included.
const char* ModeNameKey(GameMode mode) { return mode == GameMode::MatchLine ? "modeMatchLine" : "modeMatch3"; }

// Tells beforehand whether PushDialog has something to build, by the rule DialogManager::Awake
// applies: an entry without a template does not count.
bool HasDialogTemplate(DIALOGS id) {
    DialogManager* dialogs = DialogManager::Instance();
    if (!dialogs) return false;
    return std::any_of(dialogs->dialogDataList.begin(), dialogs->dialogDataList.end(),
                       [id](const DialogData& d) { return d.dIALOGS == id && d.dialogTemplate; });
}

}  // namespace

void GameOverScreen::OnEnable() {
    // Has to come before StartRankCheck, which captures the new number for its callback.
    ++showing_;
    userCurrRank = -1;
    entryDone_ = false;
    doublingReward.reset();
    doublingGranted_ = false;
    rankUpShown_ = false;
    // Also brings the card back to its plain height if the last showing ended with the offer open.
    ShowDoublingOffer(false);
    // Stops a scale tween left from the last showing, so that it does not work against the one
    // EntryAnimation starts.
    if (Object* card = parts_.card.get()) Tweens::KillTarget(card);
    // The ended game as it stood when its result came up: the coins shown, the doubling offered
    // and the leaderboard asked after all belong to it, whatever the controller does meanwhile.
    const GameManager* gm = GameManager::Instance();
    endedMode_ = gm ? std::optional<GameMode>(gm->CurrGameMode()) : std::nullopt;
    coinsEarned_ = gm ? gm->CoinsCollected() : 0;
    ScoreManager* score = ScoreManager::Instance();
    // Without a score manager this is false, and the best row shows with 0.
    const bool newBest = score && score->IsNewHighScore();
    if (Object* badge = parts_.newHighScoreBadge.get()) badge->SetActive(newBest);
    if (Object* best = parts_.bestRow.get()) best->SetActive(!newBest);
    if (parts_.scoreText) parts_.scoreText->text = std::to_string(score ? score->Score : 0);
    // Without a controller the label keeps the text it had.
    if (endedMode_) Localize(parts_.modeName.get(), ModeNameKey(*endedMode_));
    Localize(parts_.bestText.get(), "bestScore", {std::to_string(score ? score->HighScore : 0)});
    // Needs endedMode_ from above: the mode picks the leaderboard that is asked.
    StartRankCheck();
    subscriptions_ += AdEvents::OnRewardedVideoComplete.Subscribe([this](REWARDED_ADS placement, std::optional<Reward>) {
        // Completions of other placements arrive here too and are passed over. The flag is set
        // before paying, so a second completion in the same showing pays nothing.
        if (placement != REWARDED_ADS::GAMEOVER_2X || !doublingReward || doublingGranted_) return;
        doublingGranted_ = true;
        Wired<Wallet>::Get().RewardCoinsWithAnimation(*doublingReward, kDoublingSource, kRewardDelay);
    });
    if (parts_.coinsEarnedText) parts_.coinsEarnedText->text = PlusText(coinsEarned_);
    // Points the flying coins at this screen's counter. If no position can be worked out, the
    // earlier target stays.
    if (auto at = UIElementWorldPosition(parts_.coinCounter.get())) CoinManager::CoinsWalletPosition = *at;
    if (Object* leaderboard = parts_.leaderboardButton.get()) {
        // Without a template the press would open nothing, so the button is made unresponsive
        // instead.
        if (auto* button = leaderboard->GetComponent<UIButton>()) button->interactable = HasDialogTemplate(DIALOGS::LEADERBOARD_GAMEOVER);
    }
    StartRoutine(EntryAnimation());
}

// The screen is kept and subscribes anew in each OnEnable; without this the handlers would pile up
// from game to game.
void GameOverScreen::OnDisable() { subscriptions_.Clear(); }

void GameOverScreen::Update() {
    // The offer shows while a video is ready (one that loads while the screen is up still makes
    // it) and goes once it has paid.
    ShowDoublingOffer(entryDone_ && doublingReward && !doublingGranted_ && VideoReady());
}

void GameOverScreen::ShowDoublingOffer(bool show) {
    Object* button = parts_.rewardedVideoButton.get();
    // Update calls this every frame, so an unchanged state returns before the button or the card's
    // layout is touched.
    if (!button || button->ActiveSelf() == show) return;
    button->SetActive(show);
    if (auto* rt = parts_.card ? parts_.card->GetComponent<RectTransform>() : nullptr) {
        // The card is 700 high without the offer and 700 + 190 = 890 with it. The width is kept.
        rt->SetSize({rt->sizeDelta.x, kCardHeight + (show ? kOfferRow : 0)});
    }
}

Routine GameOverScreen::EntryAnimation() {
    if (Object* card = parts_.card.get()) {
        // Starts at 80 percent; OutBack carries the card slightly past full size before it settles
        // at 1.
        card->SetLocalScale(0.8f);
        Tweens::Scale(card, 1.0f, kEntrySeconds).SetEase(Ease::OutBack);
    }
    // Waits as long as the tween runs. The wait does not depend on the card, so the steps after it
    // follow even without one.
    co_await Wait(kEntrySeconds);
    OnGameOverAnimationDone();
}

void GameOverScreen::StartRankCheck() {
    userCurrRank = -1;
    PlayFabManager* pf = PlayFabManager::Instance();
    if (!pf || !endedMode_) return;
    Ref<GameOverScreen> self = this;
    // Copied because the answer comes later: the callback compares against the id that was current
    // when the question was asked.
    const std::string me = pf->PlayFabID;
    pf->GetLeaderboardAroundByName(PlayFabManager::GetLbName(*endedMode_, PlayFabLeaderboard::DAILY), 1,
                                   [self, me, showing = showing_](const GetLeaderboardResult* r) {
                                       // The place of an earlier game over, come too late.
                                       if (!self || self->showing_ != showing) return;
                                       self->userCurrRank = -1;
                                       // A null result is a failed request; the rank stays -1,
                                       // which counts as no place.
                                       if (!r) return;
                                       for (const auto& e : r->Leaderboard) {
                                           // Position counts from zero, so the entry at Position 0
                                           // is rank 1. If the player is not among the entries,
                                           // the rank stays -1.
                                           if (e.PlayFabId == me) self->userCurrRank = e.Position + 1;
                                       }
                                   });
}

void GameOverScreen::OnGameOverAnimationDone() {
    entryDone_ = true;
    bool rankUp = false;
    PlayFabManager* pf = PlayFabManager::Instance();
    if (pf && endedMode_ && !rankUpShown_) {
        const std::string daily = PlayFabManager::GetLbName(*endedMode_, PlayFabLeaderboard::DAILY);
        // With 5 as the previous rank, a current rank of 3 is a climb and 5 is not. The test for a
        // rank above zero below is needed because -1, no place, would otherwise pass as better
        // than any other.
        const int previous = pf->GetPreviousRank(daily);
        // A better place today than the one the game last knew (a smaller number).
        if (userCurrRank > 0 && userCurrRank < previous) {
            // Set before anything is opened or paid, so another call in the same showing cannot
            // grant the reward again.
            rankUpShown_ = true;
            DialogManager* dialogs = DialogManager::Instance();
            // The push may give null, or a dialog without the expected component. rankUp then
            // stays false and the result is shared straight away.
            Object* shown = dialogs ? dialogs->PushDialog(DIALOGS::LEADERBOARD_GAMEOVER) : nullptr;
            if (auto* board = shown ? shown->GetComponent<LeaderboardDialogGameOver>() : nullptr) {
                board->ShowRankUpCheerUp();
                // The result is offered for sharing once the player has seen the climb.
                rankUp = true;
                Ref<GameOverScreen> self = this;
                // The dialog's own close callback is kept and runs first. The screen is held
                // through a Ref because it may be gone by the time the dialog closes.
                board->OnCloseCallBack = [self, before = board->OnCloseCallBack] {
                    if (before) before();
                    if (self) self->ShareResult();
                };
            }
            // Hangs on the climb alone: the reward is paid even if the leaderboard could not be
            // opened.
            if (CoinManager* coins = CoinManager::Instance()) {
                coins->RewardCoinsWithAnimation(GameConfigManager::Instance().RemoteConfig().LeaderboardRankUpReward,
                                                kRankUpSource, kRewardDelay);
            }
            Analytics::Get().LogEvent(EVT_NAME::lb_rank_up, {{EVT_PARAM_NAME::lb_selected_tab, daily}});
        }
    }
    // After a climb the close callback shares instead; sharing here as well would offer the result
    // twice.
    if (!rankUp) ShareResult();
    SetUpDoublingOffer();
}

void GameOverScreen::ShareResult() {
    if (auto* share = GetObject()->GetComponent<IResultShare>()) share->ShareScreenshot();
}

void GameOverScreen::SetUpDoublingOffer() {
    Object* button = parts_.rewardedVideoButton.get();
    // With no coins earned there is nothing to double. The empty reward keeps Update from showing
    // the button and makes WatchDoublingVideo return.
    if (coinsEarned_ > 0 && button) {
        doublingReward = Reward(RewardType::COINS, 2 * coinsEarned_);
        // The text is taken from the reward itself, so the amount promised is the amount the
        // handler pays.
        if (parts_.rewardedVideoText) parts_.rewardedVideoText->text = PlusText(doublingReward->qty);
    } else {
        doublingReward.reset();
    }
}

void GameOverScreen::WatchDoublingVideo() {
    // Readiness is asked again at the press, because the button only reflects the state at the
    // last Update.
    if (!doublingReward || doublingGranted_ || !VideoReady()) return;
    RewardedVideos::Get().ShowRewardedAds(REWARDED_ADS::GAMEOVER_2X, doublingReward);
}

void GameOverScreen::RestartGame() {
    if (GameManager* gm = GameManager::Instance()) gm->RetryGame(kRetryDelay);
}

void GameOverScreen::ShowLeaderboard() {
    // Opens the same dialog as a climb does, but without the cheer and without sharing on close.
    if (DialogManager* dialogs = DialogManager::Instance()) dialogs->PushDialog(DIALOGS::LEADERBOARD_GAMEOVER);
}

void GameOverScreen::GoHome() {
    if (ScreenManager* screens = ScreenManager::Instance()) screens->TryShowIntersitialAndScreen(SCREENS::MAINMENU);
}

// ---- template ----------------------------------------------------------------------------------

namespace {

UIImage* Icon(Object* parent, const char* name, const char* sprite, Vec2 anchor, Vec2 at, Vec2 size) {
    UIImage* icon = CreateUIImage(parent, name, sprite);
    icon->preserveAspect = true;
    // Keeps the picture out of hit testing, so an icon lying on a button does not catch the press
    // itself.
    icon->raycastTarget = false;
    icon->rectTransform()->Place(anchor, at, size);
    return icon;
}

}  // namespace

Object* GameOverScreenTemplate(Object* parent) {
    Object* root = BuildScreenRoot(parent, "GameOverScreen");
    GameOverScreen::Parts parts;
    GameManager* gm = GameManager::Instance();
    // Gives the mode label its first text only; OnEnable sets it again from the ended game at each
    // showing.
    const GameMode mode = gm ? gm->CurrGameMode() : GameMode::None;

    UILabel* title = Localize(CreateHudLabel(root, "Title", "", 112, Color::White()), "gameOver");
    title->rectTransform()->Place(UIAnchor::Top, {0, -176}, {1000, 140});
    UILabel* modeName = Localize(CreateUILabel(root, "ModeName", "", 48, InGameLook::HintColor()), ModeNameKey(mode));
    modeName->bold = true;
    modeName->rectTransform()->Place(UIAnchor::Top, {0, -318}, {800, 60});
    parts.modeName = modeName;

    // The coin balance, top right: the doubling's coins fly here.
    Object* coins = CreateHudPill(root, "CoinPanel", UIAnchor::TopRight, {-36, -50}, InGameLook::kCoinPillSize);
    Icon(coins, "CoinIcon", "icon_coin", UIAnchor::Left, {6, 0}, {92, 92});
    UILabel* coinText = CreateHudLabel(coins, "CoinText", "0", InGameLook::kCoinTextSize, Color::White());
    coinText->alignH = TextAlignH::Left;
    coinText->rectTransform()->Stretch(108, 0, 18, 6);
    coins->AddComponent<CoinBalance>()->coinText = coinText;
    parts.coinCounter = coins;

    // The card: score, best, coins earned, doubling.
    // Hangs from its top edge: it grows downwards when the doubling offer shows.
    UIImage* card = CreateUIPanel(root, "Card", "panel_dark");
    card->rectTransform()->SetAnchors(UIAnchor::Center, UIAnchor::Center).SetPivot(UIAnchor::Top);
    // From 550 above the centre, the plain card reaches down to -150, and to -340 once it has
    // grown to 890.
    card->rectTransform()->SetSize({880, GameOverScreen::kCardHeight}).SetAnchoredPosition({0, 550});
    card->raycastTarget = false;
    Object* c = card->GetObject();
    parts.card = c;

    UILabel* caption = Localize(CreateUILabel(c, "ScoreCaption", "", 48, InGameLook::HintColor()), "scoreCaption");
    caption->bold = true;
    caption->rectTransform()->Place(UIAnchor::Top, {0, -70}, {600, 60});
    UILabel* score = CreateHudLabel(c, "ScoreText", "0", 180, Color::White());
    score->rectTransform()->Place(UIAnchor::Top, {0, -130}, {800, 200});
    parts.scoreText = score;

    Object* bestRow = CreateUIObject("Best", c);
    bestRow->GetComponent<RectTransform>()->Place(UIAnchor::Top, {0, -350}, {600, 70});
    // Centred at -200 and 62 wide, the trophy ends at -169. The text beside it runs from -160 to
    // 300, the right edge of the 600 wide row.
    Icon(bestRow, "Trophy", "icon_trophy", UIAnchor::Center, {-200, 0}, {62, 62});
    UILabel* best = Localize(CreateHudLabel(bestRow, "BestText", "", 48, InGameLook::GoldColor()), "bestScore", {"0"});
    best->alignH = TextAlignH::Left;
    // From the trophy to the row's end: room for a longer word than "Best" before six digits.
    best->rectTransform()->Place(UIAnchor::Center, {70, 0}, {460, 70});
    parts.bestRow = bestRow;
    parts.bestText = best;

    UIImage* badge = CreateUIImage(c, "NewHighScoreBadge", "button", InGameLook::BadgeColor());
    badge->SetNineSlice(58, 0.6f);
    badge->raycastTarget = false;
    // Takes nearly the same place as the best row, which works because OnEnable shows one and
    // hides the other.
    badge->rectTransform()->Place(UIAnchor::Top, {0, -348}, {420, 84});
    Icon(badge->GetObject(), "Star", "icon_star", UIAnchor::Left, {18, 2}, {64, 64});
    UILabel* badgeText = Localize(CreateUILabel(badge->GetObject(), "Text", "", 48, Color::FromHex(0x3B2A05)), "newBest");
    badgeText->bold = true;
    badgeText->rectTransform()->Stretch(84, 0, 20, 6);
    badge->GetObject()->SetActive(false);
    parts.newHighScoreBadge = badge->GetObject();

    UIImage* divider = CreateUIImage(c, "Divider", "white", Color::FromHex(0xFFFFFF, 0.12f));
    divider->raycastTarget = false;
    divider->rectTransform()->Place(UIAnchor::Top, {0, -470}, {720, 4});

    UILabel* earnedCaption = Localize(CreateUILabel(c, "CoinsEarnedCaption", "", 48, InGameLook::HintColor()), "coinsEarned");
    earnedCaption->bold = true;
    earnedCaption->alignH = TextAlignH::Left;
    earnedCaption->rectTransform()->Place(UIAnchor::TopLeft, {90, -520}, {420, 80});
    Icon(c, "EarnedCoin", "icon_coin", UIAnchor::TopRight, {-264, -516}, {88, 88});
    UILabel* earned = CreateHudLabel(c, "CoinsEarnedText", "+0", 64, InGameLook::GoldColor());
    earned->alignH = TextAlignH::Left;
    // Measured from the card's right edge, the text spans 250 to 80 and the coin icon 352 to 264,
    // which leaves a gap of 14.
    earned->rectTransform()->Place(UIAnchor::TopRight, {-80, -520}, {170, 80});
    parts.coinsEarnedText = earned;

    UIButton* doubling = LocalizeButton(CreateUIButton(c, "DoubleCoinsButton", ""), "doubleCoins");
    StyleButton(doubling, DialogLook::SecondaryButton(), 52);
    // Anchored to the card's bottom edge, so the button moves down into the added row when
    // ShowDoublingOffer makes the card taller.
    doubling->rectTransform()->Place(UIAnchor::Bottom, {0, 60}, {620, 150});
    if (Object* label = doubling->GetObject()->FindChild("Label")) {
        // The right margin of 250 keeps the caption clear of the amount and its coin, which take
        // up 20 + 150 + 70 = 240 from that side.
        label->GetComponent<RectTransform>()->Stretch(120, 0, 250, 10);
    }
    Icon(doubling->GetObject(), "VideoIcon", "icon_video", UIAnchor::Left, {40, 5}, {84, 84});
    Icon(doubling->GetObject(), "Coin", "icon_coin", UIAnchor::Right, {-170, 5}, {70, 70});
    UILabel* doublingText = CreateUILabel(doubling->GetObject(), "Amount", "+0", 52, Color::White());
    doublingText->bold = true;
    doublingText->alignH = TextAlignH::Left;
    doublingText->rectTransform()->Place(UIAnchor::Right, {-20, 5}, {150, 90});
    // Hidden to match the plain card height set above. ShowDoublingOffer compares against this
    // state and changes button and height together.
    doubling->GetObject()->SetActive(false);
    parts.rewardedVideoButton = doubling->GetObject();
    parts.rewardedVideoText = doublingText;

    // Controls.
    UIButton* retry = LocalizeButton(CreateUIButton(root, "RetryButton", ""), "playAgain");
    StyleButton(retry, DialogLook::PrimaryButton(), 68);
    retry->rectTransform()->Place(UIAnchor::Bottom, {0, 400}, {700, 180});
    UIButton* home = CreateUIIconButton(root, "HomeButton", "icon_home", "circle", DialogLook::SecondaryButton());
    home->rectTransform()->Place(UIAnchor::Bottom, {-170, 170}, {160, 160});
    UIButton* leaderboard = CreateUIIconButton(root, "LeaderboardButton", "icon_trophy", "circle", Color::FromHex(0x7B5CE0));
    leaderboard->rectTransform()->Place(UIAnchor::Bottom, {170, 170}, {160, 160});
    parts.leaderboardButton = leaderboard->GetObject();

    root->AddComponent<PlaySoundEffects>(SFX::GAMEOVER_UI, true);
    // Added once parts is complete: the constructor takes parts by value, so a field filled in
    // afterwards would not reach the screen.
    auto* screen = root->AddComponent<GameOverScreen>(parts);
    Ref<GameOverScreen> ref = screen;
    // The listeners hold a Ref and test it, so a press that arrives after the screen is gone does
    // nothing.
    retry->AddListener([ref] { if (ref) ref->RestartGame(); });
    home->AddListener([ref] { if (ref) ref->GoHome(); });
    leaderboard->AddListener([ref] { if (ref) ref->ShowLeaderboard(); });
    doubling->AddListener([ref] { if (ref) ref->WatchDoublingVideo(); });
    return root;
}

}  // namespace tessera
