#include "platform/scene/sprite_renderer.h"

#include <cmath>

namespace tessera {

namespace {
std::vector<SpriteRenderer*>& Sprites() {
    static std::vector<SpriteRenderer*> v;
    return v;
}
std::vector<WorldText*>& Texts() {
    static std::vector<WorldText*> v;
    return v;
}
}  // namespace

void SpriteRenderer::OnEnable() { Sprites().push_back(this); }
void SpriteRenderer::OnDisable() { std::erase(Sprites(), this); }
const std::vector<SpriteRenderer*>& SpriteRenderer::All() { return Sprites(); }

void WorldText::OnEnable() { Texts().push_back(this); }
void WorldText::OnDisable() { std::erase(Texts(), this); }
const std::vector<WorldText*>& WorldText::All() { return Texts(); }

bool BoxCollider2D::Contains(Vec2 worldPoint) const {
    const Object* o = GetObject();
    if (!o) return false;
    Vec3 local = o->InverseTransformPoint({worldPoint.x, worldPoint.y, o->Position().z});
    float hx = size.x * 0.5f, hy = size.y * 0.5f;
    return std::fabs(local.x - offset.x) <= hx && std::fabs(local.y - offset.y) <= hy;
}

}  // namespace tessera
