/*
 * Drives a cell's three overlays by switching their sprite renderers on and off. Each component
 * fetches the renderer of its own object in Awake and hides it, so the renderer has to be added
 * first. Without one, showing and hiding do nothing and IsShown answers false.
 */
#include "board/grid_overlays.h"

#include "board/board_look.h"
#include "config/sprite_config_manager.h"

namespace tessera {
namespace {

void Show(const Ref<SpriteRenderer>& r, bool shown) {
    if (r) r->SetEnabled(shown);
}

bool Shown(const Ref<SpriteRenderer>& r) { return r && r->Enabled(); }

}  // namespace

void PentominoUnitShadow::Awake() {
    renderer_ = GetObject()->GetComponent<SpriteRenderer>();
    Show(renderer_, false);
}

// The theme's colour list wins over the sprite catalogue. Each path sets both sprite and colour,
// because the renderer is reused from one drag to the next and would otherwise keep the previous
// piece's look.
void PentominoUnitShadow::AddShadowOnGrid(pentominoColor pentominoUnitColor) {
    if (!renderer_) return;
    if (std::optional<Color> tint = BoardLook::SquareTint(pentominoUnitColor)) {
        renderer_->SetSprite(BoardLook::themedSquareSprite);
        // The themed sprite is shared by the colours, so the piece's colour has to come in through
        // the tint.
        renderer_->color = BoardLook::shadowTint * *tint;
        Show(renderer_, true);
        return;
    }
    std::optional<std::string> sprite = SpriteConfigManager::Instance().GetSprite(pentominoUnitColor);
    renderer_->SetSprite(sprite ? *sprite : BoardLook::shadowSprite);
    renderer_->color = BoardLook::shadowTint;
    Show(renderer_, true);
}

void PentominoUnitShadow::ResetShadow() { Show(renderer_, false); }
bool PentominoUnitShadow::IsShown() const { return Shown(renderer_); }

void PentominoUnitHint::Awake() {
    renderer_ = GetObject()->GetComponent<SpriteRenderer>();
    Show(renderer_, false);
}

void PentominoUnitHint::ShowHighlightOnGrid() { Show(renderer_, true); }
void PentominoUnitHint::ResetHighlight() { Show(renderer_, false); }
bool PentominoUnitHint::IsShown() const { return Shown(renderer_); }

void PentominoUnitTutHint::Awake() {
    renderer_ = GetObject()->GetComponent<SpriteRenderer>();
    Show(renderer_, false);
}

void PentominoUnitTutHint::ShowHint() { Show(renderer_, true); }
void PentominoUnitTutHint::HideHint() { Show(renderer_, false); }
bool PentominoUnitTutHint::IsShown() const { return Shown(renderer_); }

}  // namespace tessera
