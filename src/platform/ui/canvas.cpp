/*
 * Keeps the list of enabled canvases, converts between screen pixels and canvas units, and runs
 * the layout pass that gives UI rectangles their places. A change marks its node dirty and flags
 * the parents above it. UpdateAll then takes the root canvases in draw order; for a marked one,
 * Gather rebuilds lists and measures bottom-up, and Arrange places rectangles top-down and clears
 * the marks. Gather has to come first because Arrange walks the lists it built. Marks made during
 * a pass wait in LayoutState and are replayed after it.
 */
#include "platform/ui/canvas.h"

#include <algorithm>

#include "platform/scene/camera.h"
#include "platform/ui/ui_behaviour.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_label.h"

namespace tessera {

namespace {
std::vector<Canvas*>& EnabledCanvases() {
    static std::vector<Canvas*> v;
    return v;
}

// The cast is unchecked, so whatever LayoutNode() returns must be a RectTransform.
RectTransform* EnsureRect(Object* o) {
    if (Component* node = o->LayoutNode()) return static_cast<RectTransform*>(node);
    return o->AddComponent<RectTransform>();
}

struct LayoutState {
    bool inPass = false;
    RectTransform* arranging = nullptr;  // whose OnArrange runs now
    std::vector<Component*> deferred;  // marked during a pass
    uint64_t visited = 0;
};
LayoutState& L() {
    static LayoutState s;
    return s;
}
}  // namespace

// Sets dirty_ on the node itself, so the next pass rebuilds its lists, and subtreeDirty_ on its
// ancestors, so the pass finds the way down to it. During a pass the mark is put aside instead,
// since Arrange clears both flags as it goes and could wipe it.
void MarkLayoutNodeDirty(Component* node) {
    auto* rt = static_cast<RectTransform*>(node);

    if (L().inPass) {
        // A child placed by its parent's OnArrange is arranged right after it anyway.
        RectTransform* placer = L().arranging;
        if (placer && placer->arrangesChildren_ && rt->GetObject()->Parent() == placer->GetObject()) return;
        L().deferred.push_back(node);
        return;
    }
    rt->dirty_ = true;
    // The whole path up to the canvas: a marked parent may sit in a part the last pass could not
    // reach (it was inactive then), so its mark says nothing of the path above it.
    for (Object* p = rt->GetObject()->Parent(); p; p = p->Parent()) {
        // A parent without a layout node is skipped, but the walk goes on above it.
        if (auto* up = static_cast<RectTransform*>(p->LayoutNode())) up->subtreeDirty_ = true;
    }
}

uint64_t UILayout::NodesVisited() { return L().visited; }

namespace {
std::vector<UIBehaviour*>& Looks() {
    static std::vector<UIBehaviour*> v;
    return v;
}
}  // namespace

// lookSlot_ is the component's index in Looks(), or -1 when it is not watched, so adding twice or
// removing twice does nothing. Removal moves the last entry into the gap: with A, B, C in slots 0,
// 1, 2, removing A puts C in slot 0. Order in the list is therefore not kept.
void WatchUILook(Component* component, bool watch) {
    auto* b = static_cast<UIBehaviour*>(component);
    auto& v = Looks();
    if (watch) {
        if (b->lookSlot_ >= 0) return;
        b->lookSlot_ = static_cast<int32_t>(v.size());
        v.push_back(b);
        return;
    }
    if (b->lookSlot_ < 0) return;
    UIBehaviour* last = v.back();
    v[static_cast<size_t>(b->lookSlot_)] = last;
    last->lookSlot_ = b->lookSlot_;
    v.pop_back();
    // Has to come last: when b is itself the last entry, the lines above have just written its old
    // slot back.
    b->lookSlot_ = -1;
}

UIImage* FindUIImage(const Object* o) {
    if (!o) return nullptr;
    for (const auto& c : o->Components()) {
        if (!c->IsUIBehaviour()) continue;
        if (UIImage* image = static_cast<UIBehaviour*>(c.get())->AsImage()) return image;
    }
    return nullptr;
}

void Canvas::Awake() { EnsureRect(GetObject()); }
void Canvas::OnEnable() {
    EnabledCanvases().push_back(this);
    RectTransform* rt = EnsureRect(GetObject());
    // SortedRoots reads ownCanvas_ to tell whether a canvas lies inside another enabled one.
    rt->ownCanvas_ = this;
    rt->MarkDirty();
}
void Canvas::OnDisable() {
    std::erase(EnabledCanvases(), this);
    // Clears the link only if it is still this canvas's, as another canvas on the same object may
    // have replaced it.
    if (auto* rt = static_cast<RectTransform*>(GetObject()->LayoutNode()); rt && rt->ownCanvas_ == this) {
        rt->ownCanvas_ = nullptr;
    }
}

const std::vector<Canvas*>& Canvas::AllEnabled() { return EnabledCanvases(); }

// The smaller ratio wins: a 1080 x 2400 screen with the default reference gives min(1, 1.25) = 1,
// and SizeInReference is then 1080 x 2400. The fallback of 1 for an empty screen or reference
// keeps the divisions by this value valid.
float Canvas::ScaleFactor() const {
    Vec2 screen = Camera::ScreenSize();
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
}

Vec2 Canvas::SizeInReference() const {
    float s = ScaleFactor();
    return Camera::ScreenSize() / s;
}

// Flips y as well as scaling: on a screen 2400 high at scale 1, screen y 0 becomes canvas y 2400.
// CanvasToScreen is the exact reverse, so the two must change together.
Vec2 Canvas::ScreenToCanvas(Vec2 screen) const {
    float s = ScaleFactor();
    return {screen.x / s, (Camera::ScreenSize().y - screen.y) / s};
}

Vec2 Canvas::CanvasToScreen(Vec2 canvas) const {
    float s = ScaleFactor();
    return {canvas.x * s, Camera::ScreenSize().y - canvas.y * s};
}

RectTransform* Canvas::rectTransform() const { return EnsureRect(GetObject()); }

void Canvas::SortedRoots(std::vector<Canvas*>& out) {
    out.clear();
    for (Canvas* c : EnabledCanvases()) {
        bool nested = false;
        for (Object* p = c->GetObject()->Parent(); p && !nested; p = p->Parent()) {
            const auto* rt = static_cast<const RectTransform*>(p->LayoutNode());
            // OnDisable clears ownCanvas_, so a canvas below a disabled one counts as a root.
            nested = rt && rt->ownCanvas_;
        }
        if (!nested) out.push_back(c);
    }
    // Insertion sort: stable (equal orders keep the order they were enabled in), and unlike
    // std::stable_sort it needs no buffer, for a handful of canvases every frame.
    for (size_t i = 1; i < out.size(); ++i) {
        Canvas* c = out[i];
        size_t j = i;
        // The strict comparison is what keeps equal orders in place: orders 5, 0, 5 become 0, 5, 5
        // with the first 5 still ahead of the second.
        for (; j > 0 && out[j - 1]->sortOrder > c->sortOrder; --j) out[j] = out[j - 1];
        out[j] = c;
    }
}

// ---- layout ------------------------------------------------------------------------------

void UILayout::UpdateAll() {
    static std::vector<Canvas*> roots;  // reused every frame
    // Comes before the passes so that anything it marks is laid out in this same call.
    UILabel::MarkChangedText();
    Canvas::SortedRoots(roots);
    for (Canvas* c : roots) Update(*c);
    // Index loop: a refresh never enables anything, but stay safe if one does.
    auto& looks = Looks();
    for (size_t i = 0; i < looks.size(); ++i) looks[i]->RefreshLook();
}

void UILayout::Update(Canvas& canvas) {
    if (!canvas.IsActiveAndEnabled()) return;
    RectTransform* root = canvas.rectTransform();
    Vec2 size = canvas.SizeInReference();
    // A changed screen size is noticed here by comparing it with the last result. A differing
    // canvas_ means the root has not been laid out for this canvas yet, for example because it was
    // part of another canvas's tree before.
    if (root->rect_.w != size.x || root->rect_.h != size.y || root->canvas_.get() != &canvas) root->MarkDirty();
    if (!root->NeedsLayout()) return;
    LayoutState& l = L();
    l.inPass = true;
    Gather(*root);
    Arrange(*root, Rect{}, UIMatrix{}, &canvas, true, false);
    // Must be cleared before the replay, or MarkLayoutNodeDirty would just defer the same marks
    // again.
    l.inPass = false;
    if (!l.deferred.empty()) {
        std::vector<Component*> marks;
        marks.swap(l.deferred);
        for (Component* node : marks) MarkLayoutNodeDirty(node);
    }
}

// Only a dirty node rebuilds its lists, but each visited node measures again once its children
// have. If a label three levels down is marked, its ancestors keep their lists and still run
// OnMeasure, as the label's new size may change theirs.
void UILayout::Gather(RectTransform& rt) {
    if (!rt.dirty_ && !rt.subtreeDirty_) return;  // nothing below changed: the last results stand
    Object* o = rt.GetObject();
    if (rt.dirty_) {
        rt.behaviours_.clear();
        rt.children_.clear();
        bool clips = false, arranges = false, groups = false;
        // Index loop: nothing here adds components to this object, but stay safe if one does.
        const auto& components = o->Components();
        for (size_t i = 0; i < components.size(); ++i) {
            Component* c = components[i].get();
            if (!c->IsUIBehaviour() || !c->IsActiveAndEnabled()) continue;
            auto* b = static_cast<UIBehaviour*>(c);
            rt.behaviours_.push_back(b);
            clips = clips || b->ClipsChildren();
            arranges = arranges || b->ArrangesChildren();
            groups = groups || b->IsGroup();
        }
        rt.clipsChildren_ = clips;
        rt.arrangesChildren_ = arranges;
        rt.hasGroups_ = groups;
        for (Object* child : o->Children()) {
            // Children left out here are not measured or arranged, and raycasts miss them too,
            // since those walk the same list.
            if (!child->ActiveInHierarchy() || child->IsDestroyQueued()) continue;
            rt.children_.push_back(EnsureRect(child));
        }

    }
    for (RectTransform* child : rt.children_) Gather(*child);
    for (UIBehaviour* b : rt.behaviours_) b->OnMeasure(rt);
}

void UILayout::Arrange(RectTransform& rt, const Rect& parentRect, const UIMatrix& parentToCanvas, Canvas* canvas,
                       bool isRoot, bool force) {
    if (!force && !rt.dirty_ && !rt.subtreeDirty_) return;
    ++L().visited;
    Rect rect;
    UIMatrix toCanvas;
    // A root fills its canvas from the origin with an identity matrix; its object's own scale and
    // rotation are not applied.
    if (isRoot) {
        Vec2 size = canvas->SizeInReference();
        rect = {0, 0, size.x, size.y};
    } else {
        rect = rt.ComputeRect(parentRect);
        const Object* o = rt.GetObject();
        Vec3 ls = o->LocalScale();
        Vec2 scale{ls.x * rt.visualScale, ls.y * rt.visualScale};
        float rot = o->LocalRotation();
        if (scale.x == 1 && scale.y == 1 && rot == 0) {
            toCanvas = parentToCanvas;
        } else {
            // The pivot is a fraction of the rectangle: x 100, width 200 and pivot 0.5 put the
            // fixed point at x 200.
            Vec2 pivotPoint{rect.x + rect.w * rt.pivot.x, rect.y + rect.h * rt.pivot.y};
            toCanvas = parentToCanvas * UIMatrix::AboutPivot(pivotPoint, scale, rot);
        }
    }
    // Compared before the new values are stored below, otherwise nothing would ever count as
    // moved.
    bool moved = !(rect == rt.rect_) || !(toCanvas == rt.toCanvas_) || rt.canvas_.get() != canvas;
    rt.rect_ = rect;
    rt.toCanvas_ = toCanvas;
    if (rt.canvas_.get() != canvas) rt.canvas_ = canvas;
    rt.dirty_ = rt.subtreeDirty_ = false;
    L().arranging = &rt;
    for (UIBehaviour* b : rt.behaviours_) b->OnArrange(rt);
    L().arranging = nullptr;
    // Children move with this rectangle, or when a component here places them.
    bool forceChildren = moved || rt.arrangesChildren_;
    // Forcing the children of an arranging component is what lets MarkLayoutNodeDirty drop marks
    // on them. A forced child without a mark of its own reuses the lists from an earlier Gather.
    for (RectTransform* child : rt.children_) Arrange(*child, rt.rect_, rt.toCanvas_, canvas, false, forceChildren);
}

}  // namespace tessera
