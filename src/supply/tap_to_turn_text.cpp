#include "supply/tap_to_turn_text.h"

#include "config/localization_service.h"
#include "game/game_manager.h"
#include "platform/scene/sprite_renderer.h"
#include "platform/ui/ui_label.h"
#include "supply/supply_look.h"

namespace tessera {

bool TapToTurnText::ShouldShow() {
    GameManager* gm = GameManager::Instance();
    return gm && gm->GetGameState() == GameState::Playing && gm->CurrGameMode() == GameMode::Match3 && !gm->TutRunning();
}

void TapToTurnText::Refresh() { GetObject()->SetActive(ShouldShow()); }

void TapToTurnText::Awake() {
    // For the life of the hint, shown or not, so that it is right when it shows.
    languageChanged_ = LocalizationService::OnChangeLocalization.Subscribe([this] { Localize(); });
    Localize();
}

void TapToTurnText::Localize() {
    auto* text = GetObject()->GetComponent<WorldText>();
    if (!text) return;
    text->text = Translate(kTextKey);
    // Measured large (a size of a few pixels measures coarsely), then scaled to the world size.
    constexpr float kMeasureSize = 100;
    const float width = MeasureUIText(text->text, kMeasureSize, text->bold).x * SupplyLook::tapToTurnSize / kMeasureSize;
    text->fontSize = width > SupplyLook::tapToTurnMaxWidth ? SupplyLook::tapToTurnSize * SupplyLook::tapToTurnMaxWidth / width
                                                           : SupplyLook::tapToTurnSize;
}

}  // namespace tessera
