#pragma once
// A screen manager and a dialog manager over small template screens and dialogs, with the
// analytics they log recorded. Screens and dialogs note their lifecycle in `lifecycle`, so tests
// can check what happened in which order.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/object.h"
#include "platform/storage/prefs.h"
#include "platform/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_factory.h"
#include "shell/base_dialog.h"
#include "shell/base_screen.h"
#include "shell/dialog_look.h"
#include "shell/dialog_manager.h"
#include "shell/screen_manager.h"
#include "game/game_fixture.h"
#include "support/analytics_recorder.h"
#include "support/engine_fixture.h"

namespace tessera::testing {

inline std::vector<std::string> lifecycle;

// Notes "<name> awake/enable/disable" of the object it sits on.
class LifecycleNote : public Component {
public:
    void Awake() override { lifecycle.push_back(GetObject()->Name() + " awake"); }
    void OnEnable() override { lifecycle.push_back(GetObject()->Name() + " enable"); }
    void OnDisable() override { lifecycle.push_back(GetObject()->Name() + " disable"); }
};

// Runs `fn` during a frame's Update (work that must happen inside the frame loop).
class DuringUpdate : public Component {
public:
    std::function<void()> fn;
    void Update() override {
        if (fn) std::exchange(fn, nullptr)();
    }
};
// Notes "late <frame>" every frame.
class LateNote : public Component {
public:
    void LateUpdate() override { lifecycle.push_back("late " + std::to_string(Time::frameCount())); }
};

template <const char* Name>
Object* NoteScreen(Object* parent) {
    Object* o = CreateUIObject(Name, parent);
    o->SetActive(false);
    o->AddComponent<BaseScreen>();
    o->AddComponent<LifecycleNote>();
    return o;
}
template <const char* Name>
Object* NoteDialog(Object* parent) {
    Object* o = CreateUIObject(Name, parent);
    o->SetActive(false);
    o->AddComponent<BaseDialog>();
    o->AddComponent<LifecycleNote>();
    return o;
}

// A dialog in the shared look.
inline Object* FramedDialog(Object* parent) {
    DialogFrame f = BuildDialogFrame(parent, "FramedDialog", "Title");
    f.root->AddComponent<BaseDialog>();
    return f.root;
}

inline constexpr char kLoadingName[] = "LoadingView";
inline constexpr char kConsentName[] = "ConsentView";
inline constexpr char kMenuName[] = "MenuView";
inline constexpr char kInGameName[] = "InGameView";
inline constexpr char kGameOverName[] = "GameOverView";
inline constexpr char kPauseName[] = "PauseView";
inline constexpr char kReviveName[] = "ReviveView";
inline constexpr char kSettingsName[] = "SettingsView";
inline constexpr char kExitQuestionName[] = "ExitQuestionView";

template <typename Base>
class ShellFixture : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        lifecycle.clear();
        analytics.clear();
        recorder.emplace([this](const std::string& event, const testing::LoggedParams& params) {
            analytics.push_back(event + (params.empty() ? "" : " " + params.front().second));
        });
        Prefs::SetInt(ScreenManager::kConsentKey, 1);  // LOADING first, unless a test says otherwise
        frame = Object::Create("Frame")->AddComponent<DuringUpdate>();
    }
    void TearDown() override {
        Base::TearDown();
        Prefs::DeleteKey(ScreenManager::kConsentKey);
    }

    // The managers, built the way the app builds them (fields set before they wake).
    void BuildManagers(bool withScreens = true) {
        Object* canvas = CreateUICanvas("Canvas")->GetObject();
        Object* dialogsObject = Object::Create("DialogManager");
        dialogsObject->SetActive(false);
        dm = dialogsObject->AddComponent<DialogManager>();
        dm->parent = CreateUIObject("Dialogs", canvas);
        dm->dialogDataList = {{DIALOGS::PAUSE, &NoteDialog<kPauseName>, {}},
                              {DIALOGS::REVIVE, &NoteDialog<kReviveName>, {}},
                              {DIALOGS::SETTINGS, &NoteDialog<kSettingsName>, {}},
                              {DIALOGS::EXIT_QUESTION, &NoteDialog<kExitQuestionName>, {}},
                              {DIALOGS::LOADING_CIRCLE, &FramedDialog, {}}};
        dialogsObject->SetActive(true);
        if (!withScreens) return;
        Object* screensObject = Object::Create("ScreenManager");
        screensObject->SetActive(false);
        sm = screensObject->AddComponent<ScreenManager>();
        sm->parent = CreateUIObject("Screens", canvas);
        sm->screenDataList = {{SCREENS::LOADING, &NoteScreen<kLoadingName>, {}},
                              {SCREENS::CONSENT, &NoteScreen<kConsentName>, {}},
                              {SCREENS::MAINMENU, &NoteScreen<kMenuName>, {}},
                              {SCREENS::INGAME, &NoteScreen<kInGameName>, {}},
                              {SCREENS::GAMEOVER, &NoteScreen<kGameOverName>, {}}};
        screensObject->SetActive(true);
    }

    // Runs `fn` inside the next frame's Update, then finishes that frame.
    void InFrame(std::function<void()> fn) {
        frame->fn = std::move(fn);
        this->Frames(1);
    }

    SCREENS Current() const {
        auto c = sm ? sm->CurrentScreenDataObject() : std::nullopt;
        return c ? c->sCREEN : SCREENS::NONE;
    }
    std::vector<DIALOGS> Open() const {
        std::vector<DIALOGS> ids;
        for (const DialogData& d : dm->PushedDialogDatas()) ids.push_back(d.dIALOGS);
        return ids;
    }

    DuringUpdate* frame = nullptr;
    DialogManager* dm = nullptr;
    ScreenManager* sm = nullptr;
    std::vector<std::string> analytics;
    std::optional<testing::AnalyticsRecorder> recorder;
};

using ShellTest = ShellFixture<EngineTest>;
// With a game controller (back key, game-state reactions).
using ShellGameTest = ShellFixture<GameTest>;

}  // namespace tessera::testing
