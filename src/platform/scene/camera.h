#pragma once
// The orthographic main camera and picking against 2-D colliders.
//
// World units: y up. Screen: pixels of the output, origin top-left, y down. The camera sits at
// its object's world position (x, y) looking toward +z (smaller z is nearer); `orthographicSize` is half the visible
// height in world units, so the visible width is 2 × size × aspect.
#include <vector>

#include "platform/math.h"
#include "platform/object.h"

namespace tessera {

class BoxCollider2D;

class Camera : public Component {
public:
    static Camera* Main() { return main_.get(); }

    float orthographicSize = 16;
    Color backgroundColor = Color::FromHex(0x1B2338);

    void Awake() override;
    void OnDestroy() override;

    // The output size in pixels; the host sets it every frame (window resize).
    static void SetScreenSize(Vec2 pixels) { screen_ = pixels; }
    static Vec2 ScreenSize() { return screen_; }
    float Aspect() const { return screen_.y > 0 ? screen_.x / screen_.y : 1; }
    // Pixels per world unit at the current screen size.
    float PixelsPerUnit() const { return orthographicSize > 0 ? screen_.y / (2 * orthographicSize) : 1; }

    Vec3 ScreenToWorld(Vec2 screen) const;
    Vec2 WorldToScreen(Vec3 world) const;
    // Sets the size so that `worldWidth` exactly fills the screen width.
    void FitWidth(float worldWidth);

private:
    static inline Ref<Camera> main_;
    static inline Vec2 screen_{1080, 1920};
};

class Physics2D {
public:
    // Every enabled collider on an active object of `layer` (any layer when layer < 0) whose box
    // contains the point, nearest first (the camera looks toward +z: smaller z is nearer).
    static std::vector<BoxCollider2D*> OverlapPointAll(Vec2 worldPoint, int layer = -1);
    static BoxCollider2D* OverlapPoint(Vec2 worldPoint, int layer = -1);
};

}  // namespace tessera
