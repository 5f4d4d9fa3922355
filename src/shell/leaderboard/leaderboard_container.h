#pragma once
// LeaderboardContainer: one backend leaderboard as a scrolling list of rows (rank, name, score),
// the player's own row pinned under the list in green, a climb of the player's row to its new
// rank when it has improved since the game last looked, the countdown to the board's next reset
// (daily and weekly boards), and the name entry for a player who still has the guest name.
//
// A container fetches once in its life: the first enabling while signed in fills it (top 20; when
// the player is not among them, the top three, a divider and the nine around the player); later
// enablings only scroll. Answers that arrive after it is gone are dropped.
//
// NextResetTimer shows the time left to `timeLeft` once a second. NameEntryWidget: a field with
// the current name and a submit button.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "config/game_enums.h"
#include "online/playfab_enums.h"
#include "online/playfab_types.h"
#include "platform/event.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "shell/leaderboard/leaderboard_entry.h"

namespace tessera {

class UILabel;
class UIInputField;
class UIScrollView;

class NextResetTimer : public Component {
public:
    std::optional<UtcTime> timeLeft;
    Ref<UILabel> text;
    float accumulator = 0;
    void Update() override;
};

class NameEntryWidget : public Component {
public:
    Ref<UIInputField> field;
    SubscriptionBag subscriptions;
    void OnEnable() override;
    void OnDestroy() override { subscriptions.Clear(); }
    // An empty field does nothing; otherwise asks the backend for the name.
    void SubmitName();
};

class LeaderboardContainer : public Component {
public:
    using Template = Object* (*)(Object*);

    GameMode gameMode = GameMode::Match3;
    PlayFabLeaderboard fabLeaderboard = PlayFabLeaderboard::DAILY;
    Ref<Object> contentParent;
    Ref<UIScrollView> scrollView;
    Template rowTemplate = &LeaderboardEntryTemplate;
    Template dividerTemplate = &LeaderboardDividerTemplate;
    Ref<LeaderboardEntry> userRow;
    Ref<NextResetTimer> nextResetTimer;
    Template nameEntryTemplate = nullptr;

    bool requestGoingOn = false;
    float m_verticalPosition = 1;
    float m_lerpTime = 0.1f;
    std::optional<LeaderboardEntryData> userLeaderboardEntryData;
    Ref<Object> nameEntryWidget;

    std::string GetLbName() const;
    void OnEnable() override;
    void OnDisable() override;

    void ConstructLeaderboard();
    void PopulateLeaderboardData(std::vector<PlayerLeaderboardEntry> entries);
    bool CanShowNameEntryWidget() const;
    void TryShowNameEntryWidget();
    void OnRankUpAnimationOver(LeaderboardEntry* row);

    // What the list holds now, top to bottom (rows and dividers); for tests and the state dump.
    std::vector<std::string> Describe() const;
    bool RankUpRunning() const { return rankUpRunning_; }

private:
    Routine FetchRoutine();
    Routine RankUpRoutine();
    Routine AutoScrollTo();
    void OnTopList(const GetLeaderboardResult* result);
    void NoAnswer();
    void ClearRows();
    LeaderboardEntry* FindOwnRow(int& index) const;

    SubscriptionBag nameSubs_;
    RoutineHandle rankUp_;
    bool rankUpRunning_ = false;
    bool everFilled_ = false;
};

Object* NameEntryWidgetTemplate(Object* parent);

}  // namespace tessera
