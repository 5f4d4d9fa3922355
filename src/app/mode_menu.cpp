/*
 * Builds the start menu and the score readout in code and keeps both in step with the game
 * manager. The menu follows state-change events and polls the back key, while the readout polls
 * the managers in its Update. A mode button only starts a game; the menu then hides when the
 * manager reports Prepare or Playing. Both components sit on their canvas root and switch a child
 * object on and off, so hiding the content does not stop their own updates.
 */
#include "app/mode_menu.h"

#include <string>

#include "game/game_manager.h"
#include "game/screen_events.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/storage/prefs.h"
#include "platform/ui/ui.h"
#include "play/score_manager.h"

namespace tessera {

namespace {
// The mode is prepared before the game starts. With no manager the tap does nothing and the menu
// stays up.
void StartMode(GameMode mode) {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    gm->PrepareGameMode(mode);
    gm->StartGame();
}
}  // namespace

void ModeMenu::Awake() {}

// The handler captures this, so OnDisable has to clear the bag. States not tested here, such as
// GameOver, leave the menu as it is.
void ModeMenu::OnEnable() {
    subs_ += GameManager::GameStateChanged.Subscribe([this](GameState now, GameState) {
        if (now == GameState::none) Show(true);
        if (now == GameState::Prepare || now == GameState::Playing) Show(false);
    });
}

void ModeMenu::OnDisable() { subs_.Clear(); }

// One back press does one thing: it leaves a running or finished game, or quits from the visible
// menu. In other states with the menu hidden it is ignored.
void ModeMenu::Update() {
    GameManager* gm = GameManager::Instance();
    if (!gm || !Input::BackPressed()) return;
    GameState s = gm->GetGameState();
    if (s == GameState::Playing || s == GameState::GameOver) {
        // Back to the menu: the controller stops the game and keeps its saved state.
        ScreenEvents::ShowScreenEvent.Raise(SCREENS::MAINMENU);
        // Shown at once, without waiting for a none event; if that comes too, the scores are read
        // again and the animation restarts.
        Show(true);
    } else if (panel && panel->ActiveSelf()) {
        Engine::RequestQuit();
    }
}

// Reads the stored scores from Prefs, not from the score manager, so it works before any game has
// run; a mode never played shows "Best 0".
void ModeMenu::Refresh() {
    auto best = [](const char* key) { return std::string("Best ") + std::to_string(Prefs::GetInt(key, 0)); };
    if (bestMatchLine_) bestMatchLine_->text = best(ScoreManager::kMatchLineHighScoreKey);
    if (bestMatch3_) bestMatch3_->text = best(ScoreManager::kMatch3HighScoreKey);
}

// The scores are refreshed before the panel turns active, so old ones are not seen. The animation
// finds the card by the name "Panel" that BuildModeMenu gives it.
void ModeMenu::Show(bool show) {
    if (!panel) return;
    if (show) Refresh();
    panel->SetActive(show);
    if (show) PlayUIOpenAnimation(panel->FindChild("Panel"));
}

ModeMenu* BuildModeMenu() {
    Canvas* canvas = CreateUICanvas("ModeMenuCanvas", 50);
    Object* root = canvas->GetObject();
    auto* menu = root->AddComponent<ModeMenu>();
    Object* content = CreateUIObject("ModeMenu", root);
    menu->panel = content;
    CreateUIBackdrop(content, 0.72f);
    UIImage* card = CreateUIPanel(content, "Panel", "panel_dark");
    card->rectTransform()->Place(UIAnchor::Center, {0, 40}, {860, 980});

    UILabel* title = CreateUILabel(card->GetObject(), "Title", "Tessera", 132, Color::White());
    title->bold = true;
    title->rectTransform()->Place(UIAnchor::Top, {0, -130}, {800, 170});
    UILabel* tagline = CreateUILabel(card->GetObject(), "Tagline", "Drag the pieces. Clear the board.", 44,
                                     Color::FromHex(0xB8C2DA));
    tagline->rectTransform()->Place(UIAnchor::Top, {0, -290}, {800, 70});

    struct Entry {
        const char* button;
        const char* text;
        const char* hint;
        GameMode mode;
        float y;
        uint32_t tint;
    };
    // The y values leave room for the line under each button: it sits 185 lower, so the first is
    // at -470 - 185 = -655, above the next button at -720.
    const Entry entries[] = {
        {"MatchLineButton", "Lines", "Fill rows and columns", GameMode::MatchLine, -470, 0x3D8BFD},
        {"Match3Button", "Colours", "Group three of a colour", GameMode::Match3, -720, 0x2EC27E},
    };
    for (const Entry& e : entries) {
        UIButton* b = CreateUIButton(card->GetObject(), e.button, e.text);
        b->rectTransform()->Place(UIAnchor::Top, {0, e.y}, {640, 170});
        if (auto* img = b->GetObject()->GetComponent<UIImage>()) img->color = Color::FromHex(e.tint);
        if (Object* label = b->GetObject()->FindChild("Label")) {
            if (auto* text = label->GetComponent<UILabel>()) {
                text->color = Color::White();
                text->bold = true;
                text->fontSize = 64;
            }
        }
        // Copied because the listener outlives this loop and the local entries array; a captured
        // reference to the entry would dangle.
        GameMode mode = e.mode;
        b->AddListener([mode] { StartMode(mode); });
        UILabel* hint = CreateUILabel(card->GetObject(), std::string(e.button) + "Hint", e.hint, 36,
                                      Color::FromHex(0xB8C2DA));
        hint->rectTransform()->Place(UIAnchor::Top, {-120, e.y - 185}, {400, 50});
        // Empty until the Refresh after the loop, when both label pointers are stored.
        UILabel* best = CreateUILabel(card->GetObject(), std::string(e.button) + "Best", "", 36,
                                      Color::FromHex(0xFFD166));
        best->bold = true;
        best->rectTransform()->Place(UIAnchor::Top, {220, e.y - 185}, {240, 50});
        (e.mode == GameMode::MatchLine ? menu->bestMatchLine_ : menu->bestMatch3_) = best;
    }
    menu->Refresh();
    return menu;
}

// Needs both a chosen mode and a state other than none, so the scores stay up through GameOver.
void ScoreHud::Update() {
    GameManager* gm = GameManager::Instance();
    ScoreManager* sm = ScoreManager::Instance();
    bool inGame = gm && gm->CurrGameMode != GameMode::None && gm->GetGameState() != GameState::none;
    if (content && content->ActiveSelf() != inGame) content->SetActive(inGame);
    if (!inGame || !sm) return;
    // The text is rebuilt only when the number changes. The shown value starts at -1, so a first
    // score of 0 still counts as a change and is written.
    if (sm->Score != shownScore_ && score) {
        shownScore_ = sm->Score;
        score->text = std::to_string(shownScore_);
    }
    if (sm->HighScore != shownBest_ && best) {
        shownBest_ = sm->HighScore;
        best->text = "Best " + std::to_string(shownBest_);
    }
}

ScoreHud* BuildScoreHud() {
    Canvas* canvas = CreateUICanvas("ScoreHudCanvas", 10);
    Object* root = canvas->GetObject();
    auto* hud = root->AddComponent<ScoreHud>();
    Object* content = CreateUIObject("ScoreHud", root);
    hud->content = content;
    hud->score = CreateUILabel(content, "ScoreLabel", "0", 96, Color::White());
    hud->score->bold = true;
    hud->score->rectTransform()->Place(UIAnchor::Top, {0, -150}, {700, 120});
    hud->best = CreateUILabel(content, "HighScoreLabel", "Best 0", 40, Color::FromHex(0xFFD166));
    hud->best->bold = true;
    hud->best->rectTransform()->Place(UIAnchor::Top, {0, -60}, {700, 60});
    // Hidden until Update, which runs on the root, sees a game.
    content->SetActive(false);
    return hud;
}

}  // namespace tessera
