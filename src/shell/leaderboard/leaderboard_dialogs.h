#pragma once
// The leaderboard dialogs. LeaderboardDialog (LEADERBOARD, from the main menu): tabs for the two
// modes and the three periods over one container each; only the selected container is enabled,
// so each board is fetched when its tab is first opened. LeaderboardDialogGameOver
// (LEADERBOARD_GAMEOVER, from the game-over screen): the period tabs of the mode just played,
// and a cheer for a rank-up.
#include <array>

#include "config/game_enums.h"
#include "online/playfab_enums.h"
#include "platform/ref.h"
#include "shell/base_dialog.h"
#include "shell/leaderboard/leaderboard_container.h"

namespace tessera {

class UITabGroup;

// A container's page: countdown, list, pinned row (the container is on the returned object,
// built inactive).
LeaderboardContainer* BuildLeaderboardContainer(Object* parent, GameMode mode, PlayFabLeaderboard period);

class LeaderboardDialog : public BaseDialog {
public:
    // [mode: 0 MatchLine, 1 Match3][period: DAILY, WEEKLY, ALL_TIME]
    std::array<std::array<Ref<LeaderboardContainer>, 3>, 2> containers;
    Ref<UITabGroup> modeTabs;
    Ref<UITabGroup> periodTabs;

    void Start() override;
    // Enables the selected container only.
    void ShowSelected();
    LeaderboardContainer* Selected() const;

private:
    SubscriptionBag subs_;
};

class LeaderboardDialogGameOver : public BaseDialog {
public:
    struct ModePanel {
        Ref<Object> panel;
        Ref<Object> title;
        Ref<UITabGroup> periodTabs;
        std::array<Ref<LeaderboardContainer>, 3> containers;
    };
    ModePanel match3;
    ModePanel matchLine;
    Ref<Object> rankUpCheer;

    void Start() override;
    void ShowRankUpCheerUp();
    LeaderboardContainer* Selected() const;

private:
    void ShowSelected(ModePanel& panel);
    SubscriptionBag subs_;
    GameMode mode_ = GameMode::None;
};

Object* LeaderboardDialogTemplate(Object* parent);
Object* LeaderboardDialogGameOverTemplate(Object* parent);

}  // namespace tessera
