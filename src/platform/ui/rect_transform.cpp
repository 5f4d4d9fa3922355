/*
 * Computes element rectangles from anchors, pivot and offsets, and converts points between an
 * element's layout space, its canvas and the screen. The setters store a setting and mark the node
 * for layout, while the anchored position is kept in the object's local position. Screen queries
 * combine the stored rect_, toCanvas_ and canvas_, so settings changed since the last layout pass
 * do not show in them yet. ComputeRect instead works from the current settings and the parent
 * rectangle it is given.
 */
#include "platform/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/canvas.h"
#include "platform/ui/ui_behaviour.h"

namespace tessera {

bool UIMatrix::Invert(UIMatrix& out) const {
    // A determinant near zero means the map flattens the plane and has no inverse; out is then
    // left untouched, so callers must check the result.
    float det = a * d - b * c;
    if (std::fabs(det) < 1e-12f) return false;
    float inv = 1.0f / det;
    out.a = d * inv;
    out.b = -b * inv;
    out.c = -c * inv;
    out.d = a * inv;
    // The inverse translation is the old one sent through the inverted linear part and negated, so
    // out.a to out.d must be set first.
    out.tx = -(out.a * tx + out.c * ty);
    out.ty = -(out.b * tx + out.d * ty);
    return true;
}

UIMatrix UIMatrix::AboutPivot(Vec2 p, Vec2 scale, float degrees) {
    float r = degrees * kDegToRad;
    float cs = std::cos(r), sn = std::sin(r);
    UIMatrix m;
    m.a = cs * scale.x;
    m.b = sn * scale.x;
    m.c = -sn * scale.y;
    m.d = cs * scale.y;
    // The translation is chosen so that p maps to itself: with p.x 10, scale 2 and no rotation, tx
    // is 10 - 20 = -10, and x = 10 lands on 10 again.
    m.tx = p.x - (m.a * p.x + m.c * p.y);
    m.ty = p.y - (m.b * p.x + m.d * p.y);
    return m;
}

Vec2 RectTransform::anchoredPosition() const {
    Object* o = GetObject();
    return o ? o->LocalPosition().xy() : Vec2{};
}

RectTransform& RectTransform::SetAnchoredPosition(Vec2 p) {
    if (Object* o = GetObject()) {
        // Keeps z, because the anchored position covers only x and y.
        Vec3 lp = o->LocalPosition();
        o->SetLocalPosition({p.x, p.y, lp.z});
    }
    return *this;
}

RectTransform::~RectTransform() {
    // Only the registered node clears the slot; another RectTransform on the same object must not
    // unregister it.
    if (Object* o = GetObject(); o && o->LayoutNode() == this) o->SetLayoutNode(nullptr);
}

void RectTransform::OnAttached() {
    // The first one attached stays the layout node; a later one does not replace it.
    if (!GetObject()->LayoutNode()) GetObject()->SetLayoutNode(this);
}

void RectTransform::MarkDirty() { MarkLayoutNodeDirty(this); }

RectTransform& RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    // Writing the same values again returns early, so repeated calls do not trigger a layout.
    if (min == anchorMin && max == anchorMax) return *this;
    anchorMin = min;
    anchorMax = max;
    MarkDirty();
    return *this;
}

RectTransform& RectTransform::SetAnchor(Vec2 anchor, bool setPivot) {
    SetAnchors(anchor, anchor);
    if (setPivot) SetPivot(anchor);
    return *this;
}

RectTransform& RectTransform::SetPivot(Vec2 p) {
    if (p == pivot) return *this;
    pivot = p;
    MarkDirty();
    return *this;
}

RectTransform& RectTransform::SetSize(Vec2 size) {
    if (size == sizeDelta) return *this;
    sizeDelta = size;
    MarkDirty();
    return *this;
}

RectTransform& RectTransform::SetVisualScale(float scale) {
    if (scale == visualScale) return *this;
    visualScale = scale;
    MarkDirty();
    return *this;
}

void RectTransform::ApplyGroups(float& alpha, bool& interactable, bool& blocksRaycasts) const {
    // The flag spares elements without a canvas group the virtual calls.
    if (!hasGroups_) return;
    for (const UIBehaviour* b : behaviours_) b->ApplyGroup(alpha, interactable, blocksRaycasts);
}

bool RectTransform::IsRaycastTarget() const {
    for (const UIBehaviour* b : behaviours_) {
        if (b->IsRaycastTarget()) return true;
    }
    return false;
}

bool RectTransform::InteractableInTree() const {
    for (const Object* o = GetObject(); o; o = o->Parent()) {
        const auto* rt = static_cast<const RectTransform*>(o->LayoutNode());
        // An object without a layout node is skipped, but its parents still count.
        if (!rt) continue;
        float alpha = 1;
        bool interactable = true, blocks = true;
        rt->ApplyGroups(alpha, interactable, blocks);
        // One level that folds interactable to false settles it, whatever the levels above say.
        if (!interactable) return false;
    }
    return true;
}

RectTransform& RectTransform::Place(Vec2 anchor, Vec2 position, Vec2 size) {
    SetAnchor(anchor, true);
    sizeDelta = size;
    return SetAnchoredPosition(position);
}

RectTransform& RectTransform::Stretch(float left, float top, float right, float bottom) {
    SetAnchors({0, 0}, {1, 1});
    // Right and top are negated because offsets run from the upper-right anchor with y up:
    // Stretch(10, 20, 30, 40) gives offsets (10, 40) and (-30, -20), so sizeDelta becomes (-40,
    // -60).
    return SetOffsets({left, bottom}, {-right, -top});
}

RectTransform& RectTransform::SetOffsets(Vec2 offsetMin, Vec2 offsetMax) {
    // The size goes first, since the position below is derived from the new sizeDelta.
    SetSize(offsetMax - offsetMin);
    return SetAnchoredPosition({offsetMin.x + sizeDelta.x * pivot.x, offsetMin.y + sizeDelta.y * pivot.y});
}

Vec2 RectTransform::OffsetMin() const {
    Vec2 ap = anchoredPosition();
    return {ap.x - sizeDelta.x * pivot.x, ap.y - sizeDelta.y * pivot.y};
}

Vec2 RectTransform::OffsetMax() const {
    Vec2 ap = anchoredPosition();
    return {ap.x + sizeDelta.x * (1 - pivot.x), ap.y + sizeDelta.y * (1 - pivot.y)};
}

Rect RectTransform::ComputeRect(const Rect& parent) const {
    float ax0 = parent.x + anchorMin.x * parent.w, ax1 = parent.x + anchorMax.x * parent.w;
    float ay0 = parent.y + anchorMin.y * parent.h, ay1 = parent.y + anchorMax.y * parent.h;
    float w = (ax1 - ax0) + sizeDelta.x, h = (ay1 - ay0) + sizeDelta.y;
    Vec2 ap = anchoredPosition();
    // The pivot is placed at its own fraction of the span between the anchors, plus the anchored
    // position. With a parent 100 wide at x 0, anchors 0 and 1, sizeDelta.x -40, pivot 0.5 and
    // position -10, w is 60, px is 40 and the left edge is 10.
    float px = ax0 + (ax1 - ax0) * pivot.x + ap.x;
    float py = ay0 + (ay1 - ay0) * pivot.y + ap.y;
    return {px - w * pivot.x, py - h * pivot.y, w, h};
}

Vec2 RectTransform::LocalToScreen(Vec2 local) const {
    Canvas* c = canvas_.get();
    Vec2 p = toCanvas_.Apply(local);
    // Without a canvas the point comes back in canvas units, not pixels.
    return c ? c->CanvasToScreen(p) : p;
}

bool RectTransform::ScreenToLocal(Vec2 screen, Vec2& local) const {
    Canvas* c = canvas_.get();
    if (!c) return false;
    UIMatrix inv;
    // On either failure local is not written, so it may be read only after a true result.
    if (!toCanvas_.Invert(inv)) return false;
    local = inv.Apply(c->ScreenToCanvas(screen));
    return true;
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
    Vec2 local;
    return ScreenToLocal(screen, local) && rect_.Contains(local);
}

Rect RectTransform::ScreenRect() const {
    // All four corners are mapped, because a rotation or the flip of y can make any of them the
    // extreme one.
    Vec2 p[4] = {LocalToScreen({rect_.x, rect_.y}), LocalToScreen({rect_.x + rect_.w, rect_.y}),
                 LocalToScreen({rect_.x, rect_.y + rect_.h}), LocalToScreen({rect_.x + rect_.w, rect_.y + rect_.h})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vec2& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Vec2 RectTransform::ScreenCenter() const { return LocalToScreen({rect_.x + rect_.w * 0.5f, rect_.y + rect_.h * 0.5f}); }

Vec2 RectTransform::PixelScale() const {
    Canvas* c = canvas_.get();
    float s = c ? c->ScaleFactor() : 1;
    // The length of a matrix column is the scale along that axis: (a, b) is scale.x times (cos,
    // sin), so the rotation drops out, and so does the sign.
    return {s * std::sqrt(toCanvas_.a * toCanvas_.a + toCanvas_.b * toCanvas_.b),
            s * std::sqrt(toCanvas_.c * toCanvas_.c + toCanvas_.d * toCanvas_.d)};
}

float RectTransform::ScreenRotation() const {
    // Negative scales are not mirrored: without a turn the element stays upright.
    if (std::fabs(toCanvas_.b) < 1e-6f) return 0;
    // Negated because canvas angles run counter-clockwise with y up.
    return -std::atan2(toCanvas_.b, toCanvas_.a) / kDegToRad;
}

}  // namespace tessera
