#pragma once
// CameraSize: fits the main camera so that a reference sprite spans exactly the screen width,
// whatever the aspect ratio (the board is laid out against that sprite).
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/scene/sprite_renderer.h"

namespace tessera {

class CameraSize : public Component {
public:
    CameraSize() = default;
    explicit CameraSize(SpriteRenderer* reference) : CameraSizeReference(reference) {}

    // The sprite whose width must fill the screen.
    Ref<SpriteRenderer> CameraSizeReference;

    // Acts once. Done at Start rather than Awake so that a reference assigned right after the
    // component is added is seen.
    void Start() override;

    // Width in world units of the reference's bounds (its size times its world scale).
    static float ReferenceWidth(const SpriteRenderer& reference);
};

}  // namespace tessera
