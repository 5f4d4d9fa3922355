#include "app/tutorial_setup.h"

#include <nlohmann/json.hpp>

#include "app/scenario.h"
#include "game/game_manager.h"
#include "game/tutorial_pointer.h"
#include "game/tutorial_progress.h"
#include "platform/object.h"
#include "platform/storage/prefs.h"
#include "platform/wiring.h"
#include "shell/tutorial_manager.h"
#include "supply/pentomino_bar.h"

namespace tessera {
namespace {

// The game's pointer requests, answered by the tutorial manager. Only a pointer the game placed
// is taken away by the game: the main menu's pointer on a mode button is the menu's own.
class ManagerPointer : public TutorialPointer {
public:
    void PointFromBarTo(Vec3 to) override {
        TutorialManager* tm = TutorialManager::Instance();
        pentominoBar* bar = pentominoBar::Instance();
        if (!tm) return;
        Vec3 from = to;
        if (bar) {
            // The middle slot of the layout tutorials use.
            const auto& slots = bar->DefaultPositionList();
            if (slots.size() > 1 && slots[1]) from = slots[1]->Position();
        }
        tm->SetTutorialItem(from, to);
        placed_ = tm->CurrentPointer();
    }
    void PointAt(Vec3 position) override {
        if (TutorialManager* tm = TutorialManager::Instance()) {
            tm->SetTutorialItem(position);
            placed_ = tm->CurrentPointer();
        }
    }
    void PointAtObject(Object* target) override {
        if (TutorialManager* tm = TutorialManager::Instance()) {
            tm->SetTutorialItem(target);
            placed_ = tm->CurrentPointer();
        }
    }
    void RemovePointer() override {
        TutorialManager* tm = TutorialManager::Instance();
        if (tm && placed_ && tm->CurrentPointer() == placed_.get()) tm->RemovePointer();
        placed_.reset();
    }

private:
    Ref<Object> placed_;
};

Routine TutorialsCommand(ScenarioDriver& driver, const ScenarioArgs& args) {
    if (args.size() != 1 || args[0] != "skip") {
        driver.Fail("usage: tutorials skip");
        co_return;
    }
    TutorialProgress::Get().SkipAll();
    if (TutorialManager* tm = TutorialManager::Instance()) tm->UpdateTutorial();
}

}  // namespace

void BuildTutorials(Object* pointerLayer) {
    Object* o = Object::Create("TutorialManager");
    o->SetActive(false);
    auto* tm = o->AddComponent<TutorialManager>();
    tm->pointerLayer = pointerLayer;
    o->SetActive(true);

    static ManagerPointer pointer;
    Wired<TutorialPointer>::Set(&pointer);

    // A script that plays as a returning player (fresh data, no tutorials).
    ScenarioDriver::RegisterCommand("tutorials", TutorialsCommand);

    // The state dump: the step running, the completed markers and where the pointer is.
    ScenarioDriver::RegisterDumpField("tutorial", [] {
        GameManager* gm = GameManager::Instance();
        TutorialManager* manager = TutorialManager::Instance();
        Object* hand = manager ? manager->CurrentPointer() : nullptr;
        Object* on = hand ? hand->Parent() : nullptr;
        nlohmann::json j = {
            {"state", gm ? std::string(EnumName(gm->GetTUTState())) : "none"},
            {"rotateState", gm ? std::string(EnumName(gm->GetRotateTUTState())) : "none"},
            {"running", gm && gm->TutRunning()},
            {"stored", Prefs::GetString(TutorialProgress::kStoredKey, "")},
            {"help", manager ? std::string(EnumName(manager->GetUserHelpState())) : "NONE"},
            {"pointer", hand ? nlohmann::json(on ? on->Name() : "") : nlohmann::json(nullptr)},
            {"pointerMoves", manager && manager->PointerMoves()},
            {"text", manager ? manager->StepText() : ""},
        };
        return j;
    });
}

}  // namespace tessera
