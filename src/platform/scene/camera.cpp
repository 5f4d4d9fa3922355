/*
 * Converts between output pixels and world units, and picks the box colliders under a world point.
 * Both conversions share the static screen size and the camera object's position. Picking works in
 * world space, so a screen position goes through ScreenToWorld first.
 */
#include "platform/scene/camera.h"

#include <algorithm>

#include "platform/scene/sprite_renderer.h"

namespace tessera {

// The first camera to wake stays main; a later one does not replace it.
void Camera::Awake() {
    if (!main_) main_ = this;
}

void Camera::OnDestroy() {
    if (main_.get() == this) main_.reset();
}

Vec3 Camera::ScreenToWorld(Vec2 screen) const {
    float ppu = PixelsPerUnit();
    Vec3 c = GetObject()->Position();
    // Screen y grows downward, hence the minus: at 1080 × 1920 and size 16 a unit is 60 pixels, so
    // pixel (1080, 0) lies 9 right of the camera and 16 above it.
    return {c.x + (screen.x - screen_.x * 0.5f) / ppu, c.y - (screen.y - screen_.y * 0.5f) / ppu, 0};
}

Vec2 Camera::WorldToScreen(Vec3 world) const {
    float ppu = PixelsPerUnit();
    Vec3 c = GetObject()->Position();
    return {(world.x - c.x) * ppu + screen_.x * 0.5f, -(world.y - c.y) * ppu + screen_.y * 0.5f};
}

void Camera::FitWidth(float worldWidth) {
    if (screen_.x <= 0) return;
    // Holds for the current screen shape only: width 18 at 1080 × 1920 gives 16, and a resize
    // needs a new call.
    orthographicSize = worldWidth * screen_.y / screen_.x * 0.5f;
}

std::vector<BoxCollider2D*> Physics2D::OverlapPointAll(Vec2 worldPoint, int layer) {
    std::vector<BoxCollider2D*> hits;
    for (BoxCollider2D* c : BoxCollider2D::All()) {
        if (!c->IsActiveAndEnabled()) continue;
        if (layer >= 0 && c->GetObject()->Layer() != layer) continue;
        if (c->Contains(worldPoint)) hits.push_back(c);
    }
    // Nearest first; equal depths keep creation order (the list itself keeps none).
    std::sort(hits.begin(), hits.end(), [](BoxCollider2D* a, BoxCollider2D* b) {
        float za = a->GetObject()->Position().z, zb = b->GetObject()->Position().z;
        return za != zb ? za < zb : a->GetObject()->Id() < b->GetObject()->Id();
    });
    return hits;
}

BoxCollider2D* Physics2D::OverlapPoint(Vec2 worldPoint, int layer) {
    auto hits = OverlapPointAll(worldPoint, layer);
    return hits.empty() ? nullptr : hits.front();
}

}  // namespace tessera
