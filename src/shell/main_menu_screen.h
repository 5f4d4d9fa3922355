#pragma once
// MainMenuScreen (MAINMENU): title, the two mode buttons ("MatchLineButton", "Match3Button"),
// the coin balance, the best score of each mode, the daily gift ("DailyGiftButton", or the
// greyed "DailyGiftNotAvailable" while no gift can be claimed) and the settings button
// ("SettingsButton", opens SETTINGS when that dialog exists).
// The greyed gift shows the time until the next gift ("GiftCountdown").

#include "platform/event.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "shell/base_screen.h"

namespace tessera {

class MainMenuScreen : public BaseScreen {
public:
    Ref<Object> dailyGiftButton;
    Ref<Object> dailyGiftNotAvailable;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    // The gift turns on by itself when it falls due while the menu is up.
    void Update() override;

    void RefreshGiftButton();
    void ShowDailyReward();

private:
    Subscription popSub_;
    float sinceRefresh_ = 0;
};

Object* MainMenuScreenTemplate(Object* parent);

}  // namespace tessera
