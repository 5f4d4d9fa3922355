/*
 * Resolves sprites and clipping for UI drawing, and gives a component its object's layout node,
 * adding one when there is none.
 */
#include "platform/ui/ui_behaviour.h"

#include <algorithm>

#include "platform/scene/world_drawer.h"

namespace tessera {

TextureId UIDrawContext::Texture(const std::string& sprite) const {
    if (!sprites || sprite.empty()) return 0;
    return sprites->Get(sprite);
}

Rect IntersectRects(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    // Boxes that do not meet get size 0: x spans 0 to 10 and 20 to 30 give 10 - 20 = -10, clamped
    // to 0, which Visible rejects.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool UIDrawContext::Visible(const Rect& box) const {
    if (box.w <= 0 || box.h <= 0) return false;
    if (!useClip) return true;
    Rect r = IntersectRects(box, clip);
    return r.w > 0 && r.h > 0;
}

Rect UIDrawContext::Clipped(const Rect& box) const { return useClip ? IntersectRects(box, clip) : box; }

RectTransform* UIBehaviour::rectTransform() const {
    Object* o = GetObject();
    if (!o) return nullptr;
    if (Component* node = o->LayoutNode()) return static_cast<RectTransform*>(node);
    // OnAttached registers the new component as the layout node, so later calls find it above.
    return o->AddComponent<RectTransform>();
}

}  // namespace tessera
