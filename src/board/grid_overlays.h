#pragma once
// The three overlays of a board cell, each on its own child object with its own sprite:
// the ghost of a dragged square, the mark of a square a drop would clear, and the tutorial target.
// All start hidden.
#include "config/board_enums.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/scene/sprite_renderer.h"

namespace tessera {

// Shown while a piece is dragged over the cell.
class PentominoUnitShadow : public Component {
public:
    // Shows the ghost with the sprite of that colour (the plain shadow sprite when the catalogue
    // has none).
    void AddShadowOnGrid(pentominoColor pentominoUnitColor);
    void ResetShadow();
    bool IsShown() const;

    void Awake() override;

private:
    Ref<SpriteRenderer> renderer_;
};

// Marks a square that the piece under the finger would clear.
class PentominoUnitHint : public Component {
public:
    void ShowHighlightOnGrid();
    void ResetHighlight();
    bool IsShown() const;

    void Awake() override;

private:
    Ref<SpriteRenderer> renderer_;
};

// The tutorial's target marker.
class PentominoUnitTutHint : public Component {
public:
    void ShowHint();
    void HideHint();
    bool IsShown() const;

    void Awake() override;

private:
    Ref<SpriteRenderer> renderer_;
};

}  // namespace tessera
