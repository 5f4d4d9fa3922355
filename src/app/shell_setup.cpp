#include "app/shell_setup.h"

#include "app/scenario.h"
#include "app/tutorial_setup.h"
#include "shell/save_problem_notice.h"

#include <algorithm>
#include <memory>

#include "app/game_scene.h"
#include "app/scenario.h"
#include "config/localization_service.h"
#include "game/ad_events.h"
#include "shell/dialog_ids.h"
#include "game/game_manager.h"
#include "game/power_up_events.h"
#include "online/playfab_manager.h"
#include "play/game_elements_manager.h"
#include "online/score_reporter.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/ui/ui.h"
#include "shell/alert_notice.h"
#include "shell/back_button.h"
#include "shell/language_settings_dialog.h"
#include "shell/leaderboard/leaderboard_dialogs.h"
#include "shell/consent_screen.h"
#include "shell/loading_circle_dialog.h"
#include "shell/loading_screen.h"
#include "shell/main_menu_screen.h"
#include "shell/out_of_coins_dialog.h"
#include "shell/rewards/daily_reward_dialog.h"
#include "shell/rewards/milestone_reward_dialog.h"
#include "shell/rewards/reward_dialog.h"
#include "shell/settings_dialog.h"
#include "shell/shell_scene_data.h"
#include "shell/ui_manager.h"
#include "supply/rotation_holder_events.h"

namespace tessera {
namespace {

// Draws over the board and every world effect; screens first, dialogs above them.
constexpr int kShellCanvasOrder = 20;

bool HasScreen(const ShellTemplates& t, SCREENS id) {
    return std::any_of(t.screens.begin(), t.screens.end(), [id](const ScreenData& d) { return d.sCREEN == id; });
}
bool HasDialog(const ShellTemplates& t, DIALOGS id) {
    return std::any_of(t.dialogs.begin(), t.dialogs.end(), [id](const DialogData& d) { return d.dIALOGS == id; });
}

// The shell's own templates, unless another subsystem has brought a fuller one for the id (the
// out-of-coins dialog here is a stand-in).
void AddShellTemplates(ShellTemplates& t) {
    const ScreenData screens[] = {{SCREENS::LOADING, &LoadingScreenTemplate, {}},
                                  {SCREENS::CONSENT, &ConsentScreenTemplate, {}},
                                  {SCREENS::MAINMENU, &MainMenuScreenTemplate, {}}};
    for (const ScreenData& s : screens) {
        if (!HasScreen(t, s.sCREEN)) t.screens.push_back(s);
    }
    const DialogData dialogs[] = {{DIALOGS::OUT_OF_COINS, &OutOfCoinsDialogTemplate, {}},
                                  {DIALOGS::REWARD, &RewardDialogTemplate, {}},
                                  {DIALOGS::DAILY_REWARD, &DailyRewardDialogTemplate, {}},
                                  {DIALOGS::MILESTONE_REWARD, &MilestoneRewardDialogTemplate, {}},
                                  {DIALOGS::LOADING_CIRCLE, &LoadingCircleDialogTemplate, {}},
                                  {DIALOGS::LANGUAGE_SETTINGS, &LanguageSettingsDialogTemplate, {}},
                                  {DIALOGS::LEADERBOARD, &LeaderboardDialogTemplate, {}},
                                  {DIALOGS::LEADERBOARD_GAMEOVER, &LeaderboardDialogGameOverTemplate, {}},
                                  {DIALOGS::SETTINGS, &SettingsDialogTemplate, {}},
                                  {DIALOGS::EXIT_QUESTION, &ExitQuestionDialogTemplate, {}}};
    for (const DialogData& d : dialogs) {
        if (!HasDialog(t, d.dIALOGS)) t.dialogs.push_back(d);
    }
}

// Holds subscriptions that live as long as the shell.
class ShellSubscriptions : public Component {
public:
    SubscriptionBag bag;
    void OnDestroy() override { bag.Clear(); }
};

}  // namespace

void SubscribeAutoGameOverCancellers(SubscriptionBag& bag, std::function<void()> cancel) {
    auto shared = std::make_shared<std::function<void()>>(std::move(cancel));
    bag += PowerUpEvents::PowerUpSelected.Subscribe([shared](PowerUpType) { (*shared)(); });
    bag += RotationHolderEvents::OnEnableRotatePentoMinos.Subscribe([shared] { (*shared)(); });
    bag += DialogEvents::OnDialogPushEvent.Subscribe([shared](DIALOGS id) {
        if (id == DIALOGS::OUT_OF_COINS || id == DIALOGS::PAUSE) (*shared)();
    });
    bag += AdEvents::OnRewardedVideoShowStarted.Subscribe([shared](REWARDED_ADS) { (*shared)(); });
}

namespace {

// What the shell and the backend do as a game is prepared, and what cancels the out-of-moves
// countdown of whichever controller is current. Once for the run: the events are the classes'.
void SubscribeToTheGame() {
    static bool subscribed = false;
    if (subscribed) return;
    subscribed = true;
    static SubscriptionBag bag;
    bag += GameManager::OnGamePrepared.Subscribe([](const GamePrepared& e) {
        if (e.restart) {
            // A restarted game's in-game screen is taken off, so that it is shown afresh.
            if (ScreenManager* sm = ScreenManager::Instance()) sm->HideScreen(SCREENS::INGAME);
        } else if (PlayFabManager* pf = PlayFabManager::Instance()) {
            pf->GetAndUpdatePreiousLeaderboardRanksByMode(e.mode);
        }
    });
    SubscribeAutoGameOverCancellers(bag, [] {
        if (GameManager* gm = GameManager::Instance()) gm->StopAutoGameoverCoroutine();
    });
}

// A manager component on an object that stays inactive until its scene fields are set, so that
// its Awake sees them.
template <typename T>
T* AddManager(const char* name) {
    Object* o = Object::Create(name);
    o->SetActive(false);
    return o->AddComponent<T>();
}

}  // namespace

void BuildShell(Host& /*host*/, const GameSceneTuning& tuning, ShellTemplates& templates) {
    ShellSceneData& data = ShellSceneData::Get();
    data.delayToSwitchScreen = tuning.delayToSwitchScreen;
    data.loadingFadeSeconds = tuning.loadingFadeSeconds;
    data.maxSignInWait = tuning.maxSignInWait;
    AddShellTemplates(templates);

    Canvas* canvas = CreateUICanvas("ShellCanvas", kShellCanvasOrder);
    Object* screens = CreateUIObject("Screens", canvas->GetObject());
    // The tutorial's pointer and text over the screens, under the dialogs.
    BuildTutorials(CreateUIObject("TutorialLayer", canvas->GetObject()));
    Object* dialogs = CreateUIObject("Dialogs", canvas->GetObject());
    // Alerts of the platform (the network notice) over every dialog.
    CreateUIObject("Alerts", canvas->GetObject())->AddComponent<AlertNotice>();

    SubscribeToTheGame();

    // The backend manager listens before the first screen is announced.
    Object* online = Object::Create("PlayFabManager");
    online->AddComponent<PlayFabManager>();
    online->AddComponent<ScoreReporter>();
    // The state dump: the sign-in and the board the open leaderboard shows.
    ScenarioDriver::RegisterDumpField("online", [] {
        PlayFabManager* pf = PlayFabManager::Instance();
        if (!pf) return nlohmann::json(nullptr);
        return nlohmann::json{{"state", EnumName(pf->playFabLoginState)},
                              {"playFabId", pf->PlayFabID},
                              {"userName", pf->UserName},
                              {"previousRanks", pf->PreviousRanks()}};
    });
    ScenarioDriver::RegisterDumpField("leaderboard", [] {
        DialogManager* dm = DialogManager::Instance();
        if (!dm) return nlohmann::json(nullptr);
        for (auto it = dm->PushedDialogDatas().rbegin(); it != dm->PushedDialogDatas().rend(); ++it) {
            Object* o = it->dialogObject.get();
            LeaderboardContainer* shown = nullptr;
            if (auto* d = o ? o->GetComponent<LeaderboardDialog>() : nullptr) shown = d->Selected();
            if (auto* d = o ? o->GetComponent<LeaderboardDialogGameOver>() : nullptr) shown = d->Selected();
            if (shown) return nlohmann::json{{"board", shown->GetLbName()}, {"rows", shown->Describe()}};
        }
        return nlohmann::json(nullptr);
    });

    Object* shell = Object::Create("Shell");
    shell->AddComponent<UIManager>();
    shell->AddComponent<AndroidBackButtonHandler>();
    shell->AddComponent<SaveProblemNotice>();
    ScenarioDriver::RegisterDumpField("language", [] { return nlohmann::json(LocalizationService::Instance().Localization()); });
    ScenarioDriver::RegisterDumpField("saveProblem", [] {
        const std::string text = SaveProblemNotice::Showing();
        return text.empty() ? nlohmann::json() : nlohmann::json(text);
    });
    auto* subs = shell->AddComponent<ShellSubscriptions>();
    // The milestone dialog that the game elements open is handed its milestones.
    subs->bag += GameElementsManager::MilestoneReached.Subscribe(
        [](const MilestoneConfig& reached, const std::optional<MilestoneConfig>& next, Object* dialog) {
            if (auto* d = dialog ? dialog->GetComponent<MilestoneRewardDialogV2>() : nullptr) d->Set(reached, next);
        });
    // Prizes the backend left, once granted, are shown in the reward dialog.
    subs->bag += PlayFabManager::OnLeaderboardRewardsClaimed.Subscribe([](const std::vector<Reward>& rewards) {
        DialogManager* dm = DialogManager::Instance();
        Object* shown = dm ? dm->PushDialog(DIALOGS::REWARD) : nullptr;
        if (auto* dialog = shown ? shown->GetComponent<RewardDialog>() : nullptr) {
            dialog->Set(rewards, 1);
        } else {
            TLOG_INFO("prizes granted: " << rewards.size() << " (no reward dialog to show them)");
        }
    });

    auto* dm = AddManager<DialogManager>("DialogManager");
    dm->parent = dialogs;
    dm->dialogDataList = templates.dialogs;
    dm->GetObject()->SetActive(true);

    // Last: it shows the first screen (consent or loading) as it wakes.
    auto* sm = AddManager<ScreenManager>("ScreenManager");
    sm->parent = screens;
    sm->screenDataList = templates.screens;
    sm->GetObject()->SetActive(true);
}

}  // namespace tessera
