#pragma once
// The board's own effect objects, as the game scene lays them out around the board:
//   "GridBackground"  (GridBackground)  the background panel with its ambient particles and the
//                                       animations "GridBG_Scale", "GridParticle1", "GridParticle3"
//   "VFX"             (VFXManager)      the three background flashes and the border glow with
//                                       "BorderGlow_LineClear" and "BorderGlow_GameOver"
// Both sit on the board's centre. The composition root builds them once with the game scene:
//   BoardEffects fx = BuildBoardEffects(nullptr, gm->GridPosition()->Position());
//   gm->SetVFX(fx.vfx->GetObject());
// A scene that already has a board frame or a "VFX" object passes them in options: the frame
// becomes the background GridBackground shows and hides (the ambient particles go under it),
// and the effects are built onto the VFX object.
#include "platform/math.h"
#include "platform/object.h"

namespace tessera {

class VFXManager;
class GridBackground;

struct BoardEffects {
    VFXManager* vfx = nullptr;
    GridBackground* background = nullptr;
};

struct BoardEffectsOptions {
    Object* vfxObject = nullptr;         // none: a new "VFX" object
    Object* backgroundObject = nullptr;  // none: a new "GridBG" panel, hidden until a board exists
};

BoardEffects BuildBoardEffects(Object* parent, Vec3 boardCentre, const BoardEffectsOptions& options = {});

}  // namespace tessera
