/*
 * Keeps one list each of the enabled sprites, texts and colliders, which drawing and picking walk
 * instead of the scene. OnEnable joins a list and OnDisable leaves it, with the component's own
 * slot_ recording its place. Leaving reorders the list, so code walking All() must not enable or
 * disable components meanwhile.
 */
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
std::vector<BoxCollider2D*>& Colliders() {
    static std::vector<BoxCollider2D*> v;
    return v;
}
// Shared by sprites and texts, so no two drawables get the same number; enabling again moves a
// drawable behind its equals.
uint64_t nextEnableOrder = 1;

// O(1) both ways: each item knows its slot; the last item fills a hole.
template <typename T>
void Join(std::vector<T*>& list, T* item, int32_t& slot) {
    if (slot >= 0) return;
    slot = static_cast<int32_t>(list.size());
    list.push_back(item);
}
template <typename T, typename SlotOf>
void Leave(std::vector<T*>& list, int32_t& slot, SlotOf slotOf) {
    if (slot < 0) return;
    T* last = list.back();
    // Leaving slot 1 of [A, B, C] gives [A, C], with C's slot now 1.
    list[static_cast<size_t>(slot)] = last;
    slotOf(last) = slot;
    list.pop_back();
    // Must come last: when the item is itself the last one, slotOf(last) has just written this
    // same slot.
    slot = -1;
}
}  // namespace

void SpriteRenderer::OnEnable() {
    enableOrder_ = nextEnableOrder++;
    Join(Sprites(), this, slot_);
}
void SpriteRenderer::OnDisable() { Leave(Sprites(), slot_, [](SpriteRenderer* s) -> int32_t& { return s->slot_; }); }
const std::vector<SpriteRenderer*>& SpriteRenderer::All() { return Sprites(); }

void WorldText::OnEnable() {
    enableOrder_ = nextEnableOrder++;
    Join(Texts(), this, slot_);
}
void WorldText::OnDisable() { Leave(Texts(), slot_, [](WorldText* t) -> int32_t& { return t->slot_; }); }
const std::vector<WorldText*>& WorldText::All() { return Texts(); }

void BoxCollider2D::OnEnable() { Join(Colliders(), this, slot_); }
void BoxCollider2D::OnDisable() { Leave(Colliders(), slot_, [](BoxCollider2D* c) -> int32_t& { return c->slot_; }); }
const std::vector<BoxCollider2D*>& BoxCollider2D::All() { return Colliders(); }

bool BoxCollider2D::Contains(Vec2 worldPoint) const {
    const Object* o = GetObject();
    if (!o) return false;
    // The object's own z puts the point in the object's plane, so depth plays no part in the test.
    Vec3 local = o->InverseTransformPoint({worldPoint.x, worldPoint.y, o->Position().z});
    float hx = size.x * 0.5f, hy = size.y * 0.5f;
    // Edges count as inside: size.x 2 with offset.x 0.5 accepts local x from -0.5 to 1.5.
    return std::fabs(local.x - offset.x) <= hx && std::fabs(local.y - offset.y) <= hy;
}

}  // namespace tessera
