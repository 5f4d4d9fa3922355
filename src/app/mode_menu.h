#pragma once
// A plain start screen until the app shell arrives: the two mode buttons over a dimmed board,
// with the best score of each mode. It shows whenever no game runs (state none), hides while
// one does, and the back key during play returns to it. Buttons: "MatchLineButton",
// "Match3Button".
#include "platform/event.h"
#include "platform/object.h"

namespace tessera {

class UILabel;
class ModeMenu;
ModeMenu* BuildModeMenu();

class ModeMenu : public Component {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    Object* panel = nullptr;  // the menu's content, shown and hidden

private:
    friend ModeMenu* BuildModeMenu();
    void Refresh();
    void Show(bool show);
    SubscriptionBag subs_;
    UILabel* bestMatchLine_ = nullptr;
    UILabel* bestMatch3_ = nullptr;
};

// Builds the menu canvas; the menu object starts shown.
ModeMenu* BuildModeMenu();

// The score and the best score above the board while a game runs (a stand-in for the in-game
// screen's labels).
class ScoreHud : public Component {
public:
    void Update() override;
    UILabel* score = nullptr;
    UILabel* best = nullptr;
    Object* content = nullptr;

private:
    int shownScore_ = -1;
    int shownBest_ = -1;
};
ScoreHud* BuildScoreHud();

}  // namespace tessera
