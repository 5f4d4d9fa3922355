/*
 * Builds the board's cell and square objects from renderers, colliders and child objects, reading
 * sizes, tints and orders from BoardLook at the moment of building. Both square templates go
 * through BuildSquare and differ in the pool kind stamped on the result, while a cell gets its
 * three overlays through AddOverlay. The order of steps matters, because a component added to an
 * active object wakes at once and looks for what is already there.
 */
#include "board/board_templates.h"

#include <string>

#include "board/board_look.h"
#include "board/grid_overlays.h"
#include "board/grid_unit.h"
#include "board/pentomino_unit.h"
#include "platform/scene/sprite_renderer.h"

namespace tessera {
namespace {

// The overlay component goes on after the SpriteRenderer because its Awake fetches that renderer
// and disables it. The other way round it would find none, and the overlay would stay visible.
template <typename Overlay>
void AddOverlay(Object* cell, const char* name, const std::string& sprite, Color tint, int order) {
    Object* o = Object::Create(name, cell);
    o->SetLocalPosition({0, 0, BoardLook::overlayZ});
    auto* r = o->AddComponent<SpriteRenderer>(sprite, Vec2{BoardLook::cellSize, BoardLook::cellSize}, order);
    r->color = tint;
    o->AddComponent<Overlay>();
}

Object* AddMark(Object* square, std::string_view name, const std::string& sprite, float size, Color tint,
                int order) {
    Object* o = Object::Create(std::string(name), square);
    o->SetLocalPosition({0, 0, BoardLook::markZ});
    auto* r = o->AddComponent<SpriteRenderer>(sprite, Vec2{size, size}, order);
    r->color = tint;
    // A mark is hidden by deactivating its whole object, whereas an overlay's object stays active
    // and just its renderer is switched off.
    o->SetActive(false);
    return o;
}

Object* BuildSquare(Object* parent, ObjectPoolType kind) {
    Object* root = Object::Create("Mino", parent);
    root->AddComponent<SpriteRenderer>(BoardLook::squareSprite, Vec2{BoardLook::squareSize, BoardLook::squareSize},
                                       BoardLook::squareOrder);
    // The collider has the drawn size: at the default 1.9 and a cell spacing of 2, unscaled
    // neighbours stay 0.1 apart and never overlap.
    root->AddComponent<BoxCollider2D>(Vec2{BoardLook::squareSize, BoardLook::squareSize});

    Object* label = Object::Create(std::string(PentominoUnit::kHealthLabelName), root);
    label->SetLocalPosition({0, 0, BoardLook::labelZ});
    label->AddComponent<WorldText>("", BoardLook::healthLabelSize, BoardLook::squareLabelOrder);

    AddMark(root, PentominoUnit::kSymbolMarkName, "", BoardLook::symbolMarkSize, Color::White(),
            BoardLook::squareMarkOrder);
    AddMark(root, PentominoUnit::kCollectableMarkName, "", BoardLook::collectableMarkSize, Color::White(),
            BoardLook::squareMarkOrder);
    AddMark(root, PentominoUnit::kTimeOutMarkName, BoardLook::timeOutSprite, BoardLook::timeOutMarkSize,
            Color::White(), BoardLook::squareMarkOrder);
    AddMark(root, PentominoUnit::kAlarmMarkName, BoardLook::alarmSprite, BoardLook::alarmMarkSize,
            BoardLook::alarmTint, BoardLook::squareMarkOrder);

    auto* unit = root->AddComponent<PentominoUnit>();
    // Set after the unit was added, so PentominoUnit's Awake must not count on the kind.
    unit->ObjectPoolType = kind;
    return root;
}

}  // namespace

Object* GridCellTemplate(Object* parent) {
    Object* root = Object::Create("GridUnit", parent);
    // Must come before the GridUnit is added, since its Awake copies this tag into the static
    // gridUnitTag.
    root->SetTag(BoardLook::cellTag);
    root->AddComponent<SpriteRenderer>(BoardLook::cellSprite, Vec2{BoardLook::cellSize, BoardLook::cellSize},
                                       BoardLook::cellOrder);
    root->AddComponent<BoxCollider2D>(Vec2{BoardLook::cellSize, BoardLook::cellSize});
    AddOverlay<PentominoUnitShadow>(root, "Shadow", BoardLook::shadowSprite, BoardLook::shadowTint,
                                    BoardLook::shadowOrder);
    AddOverlay<PentominoUnitHint>(root, "Hint", BoardLook::highlightSprite, BoardLook::highlightTint,
                                  BoardLook::highlightOrder);
    AddOverlay<PentominoUnitTutHint>(root, "TutHint", BoardLook::tutHintSprite, BoardLook::tutHintTint,
                                     BoardLook::tutHintOrder);
    // GridUnit searches for its overlays once, in Awake; one added below this line would leave its
    // reference null.
    root->AddComponent<GridUnit>();
    return root;
}

Object* MinoTemplate(Object* parent) { return BuildSquare(parent, ObjectPoolType::MINO_PREFAB); }

Object* MinoPowerUpTemplate(Object* parent) { return BuildSquare(parent, ObjectPoolType::MINO_POWERUP_PREFAB); }

}  // namespace tessera
