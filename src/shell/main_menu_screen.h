#pragma once
// MainMenuScreen (MAINMENU): title, the two mode buttons ("MatchLineButton", "Match3Button"),
// the coin balance, the best score of each mode, the daily gift ("DailyGiftButton", or the
// greyed "DailyGiftNotAvailable" while no gift can be claimed) and the settings button
// ("SettingsButton", opens SETTINGS when that dialog exists).
//
// The daily-reward controller is reached through two functions its owner sets; while they are
// empty no gift can be claimed.
#include <functional>

#include "platform/event.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "shell/base_screen.h"

namespace tessera {

class MainMenuScreen : public BaseScreen {
public:
    // DailyRewardController::CanRewardNow and ShowDailyRewardDialog.
    inline static std::function<bool()> canRewardNow;
    inline static std::function<void()> showDailyRewardDialog;

    Ref<Object> dailyGiftButton;
    Ref<Object> dailyGiftNotAvailable;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    void RefreshGiftButton();
    void ShowDailyReward();

private:
    Subscription popSub_;
};

Object* MainMenuScreenTemplate(Object* parent);

}  // namespace tessera
