/*
 * Connects the game's sound and dialog interfaces to the shell's SoundManager and DialogManager,
 * and lets scenario scripts answer the revive offer. AddInGameTemplates only adds entries to the
 * caller's template lists; BuildSound does the installing, creating the sound object, its event
 * subscriptions, the two adapters, the revive command and the dump fields. The adapters keep no
 * state of their own and look up the manager on each call, so a missing manager is handled at that
 * moment. What does outlive a scene is the standing revive answer and the offer kept by
 * ReviveDialog, and BuildSound clears both before it wires anything.
 */
#include "app/ingame_setup.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/scenario.h"
#include "app/shell_setup.h"
#include "shell/dialog_ids.h"
#include "config/sprite_config_manager.h"
#include "game/game_dialogs.h"
#include "game/game_sounds.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/ui/ui.h"
#include "shell/dialog_manager.h"
#include "shell/ingame/game_over_screen.h"
#include "shell/ingame/in_game_screen.h"
#include "shell/ingame/out_of_moves_dialog.h"
#include "shell/ingame/pause_dialog.h"
#include "shell/ingame/revive_dialog.h"
#include "shell/power_up_unlocked_dialog.h"
#include "shell/sound/sound_manager.h"
#include "shell/sound/utilities.h"

namespace tessera {
namespace {

using nlohmann::json;

// Subscriptions that live as long as the sound manager's object.
class InGameSubscriptions : public Component {
public:
    SubscriptionBag bag;
    // Ends the subscriptions with the object. A handler left over from an earlier BuildSound would
    // make one button click sound twice.
    void OnDestroy() override { bag.Clear(); }
};

// The answer `revive accept|decline` gave while no revive dialog was open: every revive dialog
// that opens later is answered with it. Empty: the player decides (or the countdown does).
std::optional<bool> standingReviveAnswer;

// Searches from the most recently pushed entry back, skipping entries that have no object yet or
// lack the component, so the newest usable revive dialog wins. Null covers both no manager and no
// such dialog.
ReviveDialog* OpenReviveDialog() {
    DialogManager* dm = DialogManager::Instance();
    if (!dm) return nullptr;
    const auto& open = dm->PushedDialogDatas();
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        if (it->dIALOGS != DIALOGS::REVIVE || !it->dialogObject) continue;
        if (auto* dialog = it->dialogObject->GetComponent<ReviveDialog>()) return dialog;
    }
    return nullptr;
}

// "accept" pays with coins; "decline" is the close button.
const char* ReviveButtonName(bool accept) { return accept ? "ReviveCoinsButton" : "ReviveCloseButton"; }

// Accepts a null dialog and returns null for it, so callers need to check only the button. The
// lookup is by object name: renaming a button in the dialog's template breaks both the command and
// the standing answer.
UIButton* ReviveButton(ReviveDialog* dialog, bool accept) {
    Object* o = dialog ? dialog->GetObject()->FindDeep(ReviveButtonName(accept)) : nullptr;
    return o ? o->GetComponent<UIButton>() : nullptr;
}

// With a dialog open, the command presses the button now; otherwise it stores the answer and ends
// without failing. For example, `revive decline` with no dialog stores false, and the next REVIVE
// push then raises the click of ReviveCloseButton.
Routine ReviveCommand(ScenarioDriver& driver, const ScenarioArgs& args) {
    if (args.size() != 1 || (args[0] != "accept" && args[0] != "decline")) {
        driver.Fail("usage: revive accept|decline");
        co_return;
    }
    const bool accept = args[0] == "accept";
    ReviveDialog* dialog = OpenReviveDialog();
    if (!dialog) {
        standingReviveAnswer = accept;
        co_return;
    }
    UIButton* button = ReviveButton(dialog, accept);
    std::optional<Vec2> at = button ? UIElementCenterOnScreen(button->GetObject()) : std::nullopt;
    if (!at) {
        driver.Fail(std::string("revive: the revive dialog shows no ") + ReviveButtonName(accept));
        co_return;
    }
    // The press goes through the driver's pointer at the button's centre, down and then up, unlike
    // the standing answer, which raises onClick directly.
    co_await driver.PointerDown(*at);
    co_await driver.PointerUp(*at);
}

// A revive dialog has opened: a standing answer presses its button.
void AnswerOpenedReviveDialog() {
    // Tests whether an answer is stored, not its value: a stored false means decline and must
    // still go on to press the button.
    if (!standingReviveAnswer) return;
    ReviveDialog* dialog = OpenReviveDialog();
    UIButton* button = ReviveButton(dialog, *standingReviveAnswer);
    if (!button) {
        TLOG_ERROR("revive: the revive dialog shows no " << ReviveButtonName(*standingReviveAnswer));
        return;
    }
    button->onClick.Raise();
}

// Folds a missing manager and a failed push into one null result, so callers have a single case to
// test.
Object* Push(DIALOGS id) {
    DialogManager* dm = DialogManager::Instance();
    return dm ? dm->PushDialog(id) : nullptr;
}

// The dialog stack as the game's GameDialogs: without a stack nothing opens and a revive offer is
// declined.
class StackDialogs : public GameDialogs {
public:
    void ShowReviveOffer(std::function<void()> onRevive, std::function<void()> onDecline) override {
        // The shell pushed the dialog as the game entered PreGameOverWaitForRevive; the dialog
        // answers through the offer. Without a dialog nobody could answer: decline at once.
        ReviveDialog::SetOffer(std::move(onRevive), std::move(onDecline));
        // The offer is set before any push, because a standing answer reacts to the push event and
        // the button it presses needs callbacks to answer through. A revive dialog that is already
        // showing is kept, not pushed a second time.
        DialogManager* dm = DialogManager::Instance();
        if (dm && (dm->IsShowingDialog(DIALOGS::REVIVE) || dm->PushDialog(DIALOGS::REVIVE))) return;
        TLOG_INFO("revive: there is no revive dialog to offer the revive with; it is declined");
        ReviveDialog::DeclineOffer();
    }
    void ShowOutOfMoves() override { Push(DIALOGS::PRE_OUT_OF_MOVES); }
    void HideOutOfMoves() override {
        if (DialogManager* dm = DialogManager::Instance()) dm->PopDialog(DIALOGS::PRE_OUT_OF_MOVES);
    }
    bool ShowOutOfCoins() override { return Push(DIALOGS::OUT_OF_COINS) != nullptr; }
    Object* ShowMilestoneReward() override { return Push(DIALOGS::MILESTONE_REWARD); }
    void ShowPowerUpUnlocked(PowerUpType type, std::function<void()> onClose) override {
        Object* o = Push(DIALOGS::POWERUP_UNLOCKED);
        auto* dialog = o ? o->GetComponent<PowerUpUnlockedDialog>() : nullptr;
        if (!dialog) {
            TLOG_ERROR("power-ups: the unlock dialog of " << EnumName(type) << " could not be shown");
            return;
        }
        // Without a configured sprite, Set is not called and the dialog keeps what its template
        // gave it.
        if (std::optional<std::string> sprite = SpriteConfigManager::Instance().GetSprite(type)) dialog->Set(*sprite);
        dialog->OnCloseCallBack = std::move(onClose);
    }
};

void PlaySound(const std::string& name, bool loop) {
    SoundManager* sound = SoundManager::Instance();
    SFX sfx{};
    if (!sound) return;
    // The name must survive the round trip through EnumName, so only the exact spelling of an
    // enumerator plays, whatever else the parser might accept.
    if (!TryParseEnum(name, sfx) || EnumName(sfx) != name) {
        TLOG_DEBUG("sound: no sound effect named \"" << name << "\"");
        return;
    }
    sound->PlaySFX(sfx, loop);
}

// The sound manager as the game's GameSounds: silent without one.
class ManagerSounds : public GameSounds {
public:
    void PlaySfx(const std::string& sfx) override { PlaySound(sfx, false); }
    void PlaySfxLooped(const std::string& sfx) override { PlaySound(sfx, true); }
    void StopAllSfx() override {
        if (SoundManager* sound = SoundManager::Instance()) sound->StopSfx();
    }
    void PlayLaunchMusic() override {
        SoundManager* sound = SoundManager::Instance();
        if (sound && sound->HasLaunchMusic()) sound->PlayMusic(&sound->background_lanuch, true);
    }
    void PauseLaunchMusic() override {
        SoundManager* sound = SoundManager::Instance();
        if (sound && sound->HasLaunchMusic()) sound->PauseMusic();
    }
};

// Both fields look up their object when the dump is taken, so no pointer is held across scenes.
// Null means there is no manager or dialog, which keeps a missing countdown distinct from one
// showing 0.
void RegisterDumpFields() {
    ScenarioDriver::RegisterDumpField("sound", [] {
        SoundManager* sound = SoundManager::Instance();
        if (!sound) return json(nullptr);
        return json{{"music", EnumName(sound->musicState)},
                    {"musicOff", SoundManager::IsMusicOff()},
                    {"muted", SoundManager::IsMuted()}};
    });
    ScenarioDriver::RegisterDumpField("reviveCountdown", [] {
        ReviveDialog* dialog = OpenReviveDialog();
        return dialog ? json(dialog->ShownNumber()) : json(nullptr);
    });
}

}  // namespace

// Appends without looking for existing entries: a second call on the same templates would list
// each screen and dialog twice.
void AddInGameTemplates(ShellTemplates& templates) {
    templates.screens.push_back({SCREENS::INGAME, &InGameScreenTemplate, {}});
    templates.screens.push_back({SCREENS::GAMEOVER, &GameOverScreenTemplate, {}});
    templates.dialogs.push_back({DIALOGS::PAUSE, &PauseDialogTemplate, {}});
    templates.dialogs.push_back({DIALOGS::REVIVE, &ReviveDialogTemplate, {}});
    templates.dialogs.push_back({DIALOGS::PRE_OUT_OF_MOVES, &OutOfMovesDialogTemplate, {}});
}

void BuildSound() {
    standingReviveAnswer.reset();
    // Order matters: the empty callbacks replace the old ones first, so the decline that follows
    // has no callback into an earlier scene to run.
    ReviveDialog::SetOffer(nullptr, nullptr);
    ReviveDialog::DeclineOffer();  // forgets any offer of an earlier scene

    Object* soundObject = Object::Create("SoundManager");
    soundObject->AddComponent<SoundManager>();
    auto* subs = soundObject->AddComponent<InGameSubscriptions>();
    // Every button clicks, whoever built it.
    subs->bag += UIButton::AnyClicked.Subscribe([](UIButton*) { Utilities::ButtonClickSound(); });
    subs->bag += DialogEvents::OnDialogPushEvent.Subscribe([](DIALOGS id) {
        if (id == DIALOGS::REVIVE) AnswerOpenedReviveDialog();
    });

    // Static because Wired is given a bare pointer that must stay valid after this function
    // returns. A later call installs the same two objects again.
    static ManagerSounds sounds;
    Wired<GameSounds>::Set(&sounds);
    static StackDialogs dialogs;
    Wired<GameDialogs>::Set(&dialogs);

    // Replaces the stand-in that answered offers while there was no dialog: it now presses the
    // dialog's buttons.
    ScenarioDriver::RegisterCommand("revive", ReviveCommand);
    RegisterDumpFields();
}

}  // namespace tessera
