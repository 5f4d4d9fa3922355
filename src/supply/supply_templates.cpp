/*
 * Builds the bar's two kinds of holder through one shared BuildHolder, so a normal holder and the
 * power-up holder differ in just two things: the object's name and the isPowerup flag, set once
 * the PentominoHolder has been added.
 */
#include "supply/supply_templates.h"

#include "game/holder_layer.h"
#include "platform/scene/sprite_renderer.h"
#include "supply/pentomino_holder.h"
#include "supply/supply_look.h"

namespace tessera {
namespace {

Object* BuildHolder(Object* parent, const char* name, bool powerup) {
    Object* root = Object::Create(name, parent);
    root->SetLayer(HolderLayer::kIndex);
    root->AddComponent<BoxCollider2D>(SupplyLook::holderPickSize);
    auto* holder = root->AddComponent<PentominoHolder>();
    holder->isPowerup = powerup;
    return root;
}

}  // namespace

Object* PentominoHolderTemplate(Object* parent) { return BuildHolder(parent, "PentominoHolder", false); }

Object* PowerupHolderTemplate(Object* parent) { return BuildHolder(parent, "PowerupHolder", true); }

}  // namespace tessera
