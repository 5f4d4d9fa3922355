#pragma once
// MainMenuScreen (MAINMENU): title, the two mode buttons ("MatchLineButton", "Match3Button"),
// the coin balance, the best score of each mode, the daily gift ("DailyGiftButton", or the
// greyed "DailyGiftNotAvailable" while no gift can be claimed) and the settings button
// ("SettingsButton", opens SETTINGS when that dialog exists).
// The greyed gift shows the time until the next gift ("GiftCountdown").
//
// The screen is kept from one visit to the next (a theme change reloads the scene and so builds
// it anew; its texts follow a change of language while hidden): each showing reads the best
// scores, the coins, the gift and the help of the moment and plays the entrance again, as a
// freshly built screen would.

#include <vector>

#include "config/game_enums.h"

#include "platform/event.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "shell/base_screen.h"

namespace tessera {

class UILabel;

class MainMenuScreen : public BaseScreen {
public:
    Ref<Object> dailyGiftButton;
    Ref<Object> dailyGiftNotAvailable;
    Ref<Object> logo;   // its squares pop in on each showing
    Ref<Object> modes;  // the mode buttons' panel opens on each showing
    Ref<Object> character;  // holds the theme's figure, built anew on each showing
    std::vector<Ref<Object>> corners;  // their bounce is set up anew on each showing
    struct ModeBest {
        GameMode mode;
        Ref<UILabel> label;
    };
    std::vector<ModeBest> bestScores;

    bool KeptBetweenShowings() const override { return true; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // The gift turns on by itself when it falls due while the menu is up.
    void Update() override;

    void RefreshGiftButton();
    void ShowDailyReward();

private:
    // A showing after the first: the entrance plays again and the corners stand still.
    void ShowAgain();
    void ShowBestScores();

    Subscription popSub_;
    bool shownBefore_ = false;
    float sinceRefresh_ = 0;
};

Object* MainMenuScreenTemplate(Object* parent);

}  // namespace tessera
