#include "app/progression_setup.h"

#include <nlohmann/json.hpp>
#include <optional>

#include "app/scenario.h"
#include "game/game_manager.h"
#include "game/save_game_play_state.h"
#include "platform/object.h"
#include "play/game_elements_manager.h"
#include "play/score_manager.h"
#include "supply/rotation_holder.h"

namespace tessera {

void BuildProgression() {
    Object::Create("GameElementsManager")->AddComponent<GameElementsManager>();

    // A new game: the saved count of the last game goes first, so the reset sets up this game's
    // count (with no button too, so a later button never reuses it).
    static Subscription rotationReset = GameManager::OnGameReset.Subscribe([](const GameReset&) {
        RotationHolder::RotateUsesLeftFromSave = -1;
        if (RotationHolder* r = RotationHolder::Instance()) r->Reset();
    });

    using nlohmann::json;
    ScenarioDriver::RegisterDumpField("rotateUsesLeft", [] {
        RotationHolder* r = RotationHolder::Instance();
        return r ? json(r->RotateUsesLeft) : json(nullptr);
    });
    ScenarioDriver::RegisterDumpField("rotatesCollected", [] {
        RotationHolder* r = RotationHolder::Instance();
        return r ? json(r->RotatesCollected) : json(nullptr);
    });
    ScenarioDriver::RegisterDumpField("rotateMode", [] {
        RotationHolder* r = RotationHolder::Instance();
        return r ? json(r->canRotate) : json(nullptr);
    });
    ScenarioDriver::RegisterDumpField("coinsCollected", [] {
        GameManager* gm = GameManager::Instance();
        return gm ? json(gm->CoinsCollected()) : json(nullptr);
    });
}

}  // namespace tessera
