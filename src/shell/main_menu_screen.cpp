/*
 * Builds the main menu as one object tree and then drives it from showing to showing.
 * MainMenuScreenTemplate creates the pieces, plays the first entrance and leaves refs to the
 * changing parts in MainMenuScreen. OnDisable removes the figure and the corner tweens, so
 * ShowAgain, called from OnEnable on later showings, has to put both back as well as replay the
 * entrance. The gift's two buttons are switched by RefreshGiftButton, which runs on each showing,
 * when a dialog is popped and about once a second from Update.
 */
#include "shell/main_menu_screen.h"

#include <string>

#include "config/game_enums.h"
#include "config/ui_localization.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "platform/ui/ui.h"
#include "play/score_manager.h"
#include "shell/coin_balance.h"
#include "shell/dialog_look.h"
#include "shell/dialog_manager.h"
#include "shell/rewards/daily_reward_controller.h"
#include "shell/rewards/daily_reward_dialog.h"
#include "shell/select_game_type.h"
#include "shell/shell_look.h"
#include "shell/show_dialog.h"
#include "shell/tutorial_manager.h"
#include "shell/theme/theme_components.h"
#include "shell/theme/theme_manager.h"
#include "shell/ui_extensions.h"

namespace tessera {

namespace {

// The corner's bounce when a mode is chosen ("CornerBounce"), waiting for that.
void SetUpCornerBounce(Object* corner) {
    // The bounce takes 0.12 + 0.25 = 0.37 seconds and ends at a scale of 1. Paused, it waits to be
    // played by its id, which the corners share; with auto-kill off it outlives a run, so it stays
    // until OnDisable kills it by that id.
    Tweens::Sequence(corner)
        .Append(Tweens::Scale(corner, 1.18f, 0.12f).SetEase(Ease::OutQuad))
        .Append(Tweens::Scale(corner, 1.0f, 0.25f).SetEase(Ease::OutBounce))
        .SetId(SelectGameType::kCornerBounce)
        .SetAutoKill(false)
        .Pause();
}

}  // namespace

void MainMenuScreen::Awake() {
    // Any popped dialog may have been the one that claimed the gift, so the handler does not ask
    // which it was. The subscription lasts until OnDestroy, not OnDisable, and so also works while
    // the menu is hidden.
    popSub_ = DialogManager::PopDialogEvent.Subscribe([this](DIALOGS) { RefreshGiftButton(); });
}

void MainMenuScreen::OnEnable() {
    // The template itself starts the entrance for the first showing; running ShowAgain then as
    // well would play it twice and give each corner a second bounce.
    if (shownBefore_) ShowAgain();
    shownBefore_ = true;
    sinceRefresh_ = 0;
    ShowBestScores();
    RefreshGiftButton();
}

void MainMenuScreen::OnDisable() {
    // The clearing up is for a menu that will be shown again; one queued for destruction returns
    // before it.
    if (GetObject()->IsDestroyQueued()) return;
    // Hidden behind a game, the figure's endless breath would animate and lay out every frame,
    // and the corners' waiting bounces would be stepped over every frame: both go with the menu
    // and the next showing sets them up anew.
    Tweens::Kill(SelectGameType::kCornerBounce);
    Object* holder = character.get();
    if (!holder) return;
    // A copy of the list, so that the loop does not depend on what Destroy does to the holder's
    // children.
    const std::vector<Object*> figures = holder->Children();
    for (Object* figure : figures) Object::Destroy(figure);
}

void MainMenuScreen::ShowAgain() {
    if (Object* holder = character.get()) {
        const Theme* t = CurrentTheme();
        // OnDisable has cleared the old figure, so this does not add a second one. Without a
        // theme, or without a figure template in it, the holder stays empty.
        if (t && t->uiCharacterTemplate) t->uiCharacterTemplate(holder);
    }
    for (const Ref<Object>& corner : corners) {
        if (Object* c = corner.get()) {
            c->SetLocalScale(1.0f);  // a bounce cut short by the game's start
            // The old sequence went with the kill in OnDisable, so each corner again has just one.
            SetUpCornerBounce(c);
        }
    }
    if (Object* l = logo.get()) {
        if (Object* piece = l->FindChild("LogoPiece")) {
            // An entrance still running from the last showing would pull at the same squares as
            // the new one, so it is stopped first; the modes panel below is treated alike.
            for (Object* sq : piece->Children()) Tweens::KillTarget(sq);
        }
        PlayLogoEntrance(l);
    }
    if (Object* m = modes.get()) {
        Tweens::KillTarget(m);
        PlayUIOpenAnimation(m);
    }
}

void MainMenuScreen::ShowBestScores() {
    for (const ModeBest& b : bestScores) {
        // Only the arguments change: the label keeps its text key, so the score goes into the
        // sentence of the current language. A label without a localization is skipped.
        if (UILocalization* text = LocalizationOf(b.label.get())) {
            text->SetArgs({std::to_string(ScoreManager::GetHighScoreByMode(b.mode))});
        }
    }
}

void MainMenuScreen::OnDestroy() { popSub_.Unsubscribe(); }

void MainMenuScreen::Update() {
    // With frames of 0.4 seconds the sum goes 0.4, 0.8, 1.2 and the third frame refreshes. It
    // restarts at 0, not at the leftover 0.2, so the interval is a second or slightly more.
    sinceRefresh_ += Time::deltaTime();
    if (sinceRefresh_ < 1.0f) return;
    sinceRefresh_ = 0;
    RefreshGiftButton();
}

void MainMenuScreen::RefreshGiftButton() {
    DailyRewardController* daily = DailyRewardController::Instance();
    // No controller counts as nothing to claim. The two calls below get opposite values, so one
    // button shows while the other hides.
    const bool canClaim = daily && daily->CanRewardNow();
    UIExtensions::SafeSetActive(dailyGiftButton, canClaim);
    UIExtensions::SafeSetActive(dailyGiftNotAvailable, !canClaim);
}

void MainMenuScreen::ShowDailyReward() {
    if (DailyRewardController* daily = DailyRewardController::Instance()) daily->ShowDailyRewardDialog();
}

namespace {

// What differs between the mode buttons. `button` is the object's name, not a text; what the
// player reads comes from the two keys.
struct ModeEntry {
    const char* button;
    const char* titleKey;
    const char* hintKey;
    GameMode mode;
    Color tint;
    const char* pieceSprite;
};

// A small piece drawn on the mode button: an "L" for lines, three alike for colours.
void AddModePicture(Object* button, const ModeEntry& e) {
    Object* pic = CreateUIObject("Picture", button);
    pic->GetComponent<RectTransform>()->Place(UIAnchor::Left, {56, 10}, {150, 150});
    // Cells are column and row on a 3 by 3 grid with rows counted downward, hence the minus on y
    // below. A step of 50 with squares of 48 leaves gaps of 2: cell {1, 2} lands at {50, -100}.
    // The line picture runs down the left column and along the bottom; the other has its three
    // equal squares in the bottom row and two different ones above.
    const Vec2 lineCells[] = {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}};
    const Vec2 colourCells[] = {{0, 2}, {1, 2}, {2, 2}, {1, 1}, {2, 0}};
    const char* colourSprites[] = {"mino_4", "mino_4", "mino_4", "mino_2", "mino_6"};
    for (int i = 0; i < 5; ++i) {
        const Vec2 c = e.mode == GameMode::MatchLine ? lineCells[i] : colourCells[i];
        const char* sprite = e.mode == GameMode::MatchLine ? e.pieceSprite : colourSprites[i];
        UIImage* sq = CreateUIImage(pic, "Square" + std::to_string(i), sprite);
        sq->rectTransform()->Place(UIAnchor::TopLeft, {c.x * 50, -c.y * 50}, {48, 48});
        // The squares let the pointer through, so a tap on the picture still reaches the button.
        sq->raycastTarget = false;
    }
}

UIButton* BuildModeButton(Object* parent, const ModeEntry& e, float y, MainMenuScreen* screen) {
    UIButton* b = LocalizeButton(CreateUIButton(parent, e.button, ""), e.titleKey);
    b->rectTransform()->Place(UIAnchor::Center, {0, y}, {880, 290});
    StyleButton(b, e.tint, 76);
    Object* o = b->GetObject();
    if (Object* l = o->FindChild("Label")) {
        // The picture takes the button's left side from 56 to 206, so the texts start at about
        // 250.
        l->GetComponent<RectTransform>()->Place(UIAnchor::TopLeft, {250, -28}, {520, 100});
        l->GetComponent<UILabel>()->SetAlignment(TextAlignH::Left);
    }
    UILabel* hint = Localize(CreateUILabel(o, "Hint", "", 48, Color{1, 1, 1, 0.88f}), e.hintKey);
    hint->SetAlignment(TextAlignH::Left);
    hint->rectTransform()->Place(UIAnchor::TopLeft, {252, -124}, {600, 60});
    AddModePicture(o, e);

    // Best score of the mode on the line under the hint.
    UIImage* trophy = CreateUIImage(o, "Trophy", "icon_trophy");
    trophy->rectTransform()->Place(UIAnchor::TopLeft, {248, -190}, {58, 58});
    trophy->raycastTarget = false;
    UILabel* best = Localize(CreateUILabel(o, "BestScore", "", 48, ShellLook::Gold()), "bestScore",
                             {std::to_string(ScoreManager::GetHighScoreByMode(e.mode))});
    best->bold = true;
    best->shadow = true;
    best->shadowColor = Color{0, 0, 0, 0.3f};
    best->SetAlignment(TextAlignH::Left);
    best->rectTransform()->Place(UIAnchor::TopLeft, {318, -186}, {420, 64});
    // ShowBestScores rewrites the labels in this list on each showing; a label left out would keep
    // the score it was built with.
    screen->bestScores.push_back({e.mode, best});

    UIImage* play = CreateUIImage(o, "PlayIcon", "icon_play");
    // Bottom right, clear of the hint's line.
    play->rectTransform()->Place(UIAnchor::BottomRight, {-40, 24}, {84, 84});
    play->raycastTarget = false;

    // The pointer shows the mode to try next.
    o->AddComponent<TutorialLocatorItem>(e.mode == GameMode::MatchLine ? TUT_STEP::TUT_MAINMENU_DODU_ZEVUZI
                                                                       : TUT_STEP::TUT_MAINMENU_ZEZAR_URAV);
    auto* select = o->AddComponent<SelectGameType>(e.mode);
    Ref<SelectGameType> ref = select;
    b->AddListener([ref] { if (ref) ref->StartGameMode(); });
    return b;
}

// Corner decorations: clusters of squares half off the screen's edges that bounce when a mode
// is chosen ("CornerBounce").
Object* AddCorner(Object* root, const char* name, Vec2 anchor, Vec2 at, Vec2 towards, const char* a, const char* b) {
    Object* corner = CreateUIObject(name, root);
    corner->GetComponent<RectTransform>()->Place(anchor, at, {230, 230});
    const Vec2 cells[] = {{0, 0}, {1, 0}, {0, 1}};
    const char* sprites[] = {a, b, b};
    for (int i = 0; i < 3; ++i) {
        UIImage* sq = CreateUIImage(corner, "Square" + std::to_string(i), sprites[i], Color{1, 1, 1, 0.3f});
        // `towards` gives the direction into the screen as signs. For the bottom right corner,
        // {-1, 1}, the squares land at {0, 0}, {-112, 0} and {0, 112}: one in the corner, one to
        // its left and one above. With squares of 104 the gap is 8.
        sq->rectTransform()->Place(anchor, {towards.x * cells[i].x * 112, towards.y * cells[i].y * 112}, {104, 104});
        sq->raycastTarget = false;
    }
    SetUpCornerBounce(corner);
    return corner;
}

}  // namespace

Object* MainMenuScreenTemplate(Object* parent) {
    Object* root = BuildScreenRoot(parent, "MainMenuScreen");
    // The component comes before the parts because they need it: BuildModeButton adds to its
    // bestScores, and the gift's listener calls it through the Ref.
    auto* screen = root->AddComponent<MainMenuScreen>();
    Ref<MainMenuScreen> ref = screen;

    // The screen's background takes the theme's picture; its light from the top stays soft on it.
    if (Object* background = root->FindChild("Background")) background->AddComponent<ThemeBgMainMenu>();
    if (Object* glow = root->FindChild("BackgroundGlow"); glow && CurrentTheme()) {
        glow->GetComponent<UIImage>()->color = Color{1, 1, 1, 0.18f};
    }

    screen->corners.push_back(AddCorner(root, "CornerTopLeft", UIAnchor::TopLeft, {-52, -230}, {1, -1}, "mino_5", "mino_1"));
    screen->corners.push_back(AddCorner(root, "CornerTopRight", UIAnchor::TopRight, {52, -230}, {-1, -1}, "mino_3", "mino_6"));
    screen->corners.push_back(AddCorner(root, "CornerBottomLeft", UIAnchor::BottomLeft, {-52, -52}, {1, 1}, "mino_4", "mino_2"));
    screen->corners.push_back(AddCorner(root, "CornerBottomRight", UIAnchor::BottomRight, {52, -52}, {-1, 1}, "mino_6", "mino_5"));

    // Top bar: coins on the left, settings on the right.
    UIImage* coinPill = CreateUIPanel(root, "CoinPanel", "panel_dark", ShellLook::Pill());
    coinPill->SetNineSlice(56, 0.6f);
    coinPill->rectTransform()->Place(UIAnchor::TopLeft, {40, -50}, {350, 110});
    UIImage* coinIcon = CreateUIImage(coinPill->GetObject(), "CoinIcon", "icon_coin");
    coinIcon->rectTransform()->Place(UIAnchor::Left, {14, 0}, {86, 86});
    coinIcon->raycastTarget = false;
    UILabel* coinText = CreateUILabel(coinPill->GetObject(), "CoinText", "0", 54, Color::White());
    coinText->bold = true;
    coinText->SetAlignment(TextAlignH::Left);
    coinText->rectTransform()->Place(UIAnchor::Left, {118, 0}, {220, 80});
    coinPill->GetObject()->AddComponent<CoinBalance>()->coinText = coinText;

    UIButton* settings = CreateUIIconButton(root, "SettingsButton", "icon_settings", "circle", ShellLook::Slate());
    settings->rectTransform()->Place(UIAnchor::TopRight, {-40, -45}, {120, 120});
    auto* showSettings = settings->GetObject()->AddComponent<ShowDialog>(DIALOGS::SETTINGS);
    Ref<ShowDialog> settingsRef = showSettings;
    settings->AddListener([settingsRef] { if (settingsRef) settingsRef->PushDialog(); });

    UIButton* leaderboard = CreateUIIconButton(root, "LeaderboardButton", "icon_trophy", "circle", Color::FromHex(0x7B5CE0));
    // The settings button covers 40 to 160 from the right edge, so starting at 180 leaves a gap of
    // 20.
    leaderboard->rectTransform()->Place(UIAnchor::TopRight, {-180, -45}, {120, 120});
    auto* showLeaderboard = leaderboard->GetObject()->AddComponent<ShowDialog>(DIALOGS::LEADERBOARD);
    Ref<ShowDialog> leaderboardRef = showLeaderboard;
    leaderboard->AddListener([leaderboardRef] { if (leaderboardRef) leaderboardRef->PushDialog(); });

    Object* logo = BuildGameLogo(root, {0, 0});
    logo->GetComponent<RectTransform>()->Place(UIAnchor::Top, {0, -210}, {900, 620});
    logo->SetLocalScale(0.9f);
    if (Object* title = logo->FindChild("Title")) title->AddComponent<ThemeTextShadowColor>();
    if (Object* tagline = logo->FindChild("Tagline")) tagline->AddComponent<ThemeTextColor>();
    PlayLogoEntrance(logo);

    // The theme's character beside the title.
    Object* character = CreateUIObject("Characters", root);
    character->GetComponent<RectTransform>()->Place(UIAnchor::TopRight, {-24, -150}, {290, 290});
    character->AddComponent<UICharacters>();
    // OnDisable destroys every child of this holder, so anything else put under it would be lost
    // at the first hiding.
    screen->character = character;

    // The two modes, a little below the middle.
    Object* modes = CreateUIObject("Modes", root);
    modes->GetComponent<RectTransform>()->Place(UIAnchor::Center, {0, -190}, {900, 660});
    const ModeEntry entries[] = {
        {"MatchLineButton", "modeMatchLine", "modeMatchLineHint", GameMode::MatchLine,
         ShellLook::MatchLineTint(), "mino_5"},
        {"Match3Button", "modeMatch3", "modeMatch3Hint", GameMode::Match3, ShellLook::Match3Tint(),
         "mino_4"},
    };
    // Centres 330 apart with buttons 290 high leave 40 between them, and the pair takes 620 of the
    // panel's 660.
    BuildModeButton(modes, entries[0], 165, screen);
    BuildModeButton(modes, entries[1], -165, screen);
    PlayUIOpenAnimation(modes);
    screen->modes = modes;
    screen->logo = logo;

    // The daily gift at the bottom: the button, or its greyed stand-in while nothing can be
    // claimed.
    UIButton* gift = LocalizeButton(CreateUIButton(root, "DailyGiftButton", ""), "dailyGift");
    gift->rectTransform()->Place(UIAnchor::Bottom, {0, 170}, {600, 150});
    StyleButton(gift, DialogLook::WarningButton(), 52);
    if (Object* l = gift->GetObject()->FindChild("Label")) l->GetComponent<RectTransform>()->Stretch(140, 8, 30, 14);
    UIImage* giftIcon = CreateUIImage(gift->GetObject(), "GiftIcon", "icon_gift");
    giftIcon->rectTransform()->Place(UIAnchor::Left, {36, 4}, {100, 100});
    giftIcon->raycastTarget = false;
    gift->AddListener([ref] { if (ref) ref->ShowDailyReward(); });

    // Has the same place and size as the gift button, since RefreshGiftButton shows one of the two
    // at a time. It takes no taps and has no listener.
    UIButton* later = LocalizeButton(CreateUIButton(root, "DailyGiftNotAvailable", ""), "dailyGiftLater");
    later->rectTransform()->Place(UIAnchor::Bottom, {0, 170}, {600, 150});
    later->interactable = false;
    if (Object* l = later->GetObject()->FindChild("Label")) {
        l->GetComponent<RectTransform>()->Stretch(136, 8, 8, 64);
        auto* label = l->GetComponent<UILabel>();
        label->color = Color::FromHex(0x5A6378);
        label->fontSize = 48;
    }
    UIImage* laterIcon = CreateUIImage(later->GetObject(), "GiftIcon", "icon_gift", Color{0.75f, 0.75f, 0.78f, 0.9f});
    laterIcon->rectTransform()->Place(UIAnchor::Left, {32, 4}, {92, 92});
    laterIcon->raycastTarget = false;
    UILabel* countdown = CreateUILabel(later->GetObject(), "GiftCountdown", "", 48, Color::FromHex(0x3D4A66));
    countdown->bold = true;
    countdown->rectTransform()->Stretch(136, 76, 8, 10);
    later->GetObject()->AddComponent<NextRewardTimer>()->text = countdown;

    screen->dailyGiftButton = gift->GetObject();
    screen->dailyGiftNotAvailable = later->GetObject();
    return root;
}

}  // namespace tessera
