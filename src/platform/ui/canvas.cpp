#include "platform/ui/canvas.h"

#include <algorithm>

#include "platform/scene/camera.h"
#include "platform/ui/ui_behaviour.h"

namespace tessera {

namespace {
std::vector<Canvas*>& EnabledCanvases() {
    static std::vector<Canvas*> v;
    return v;
}

RectTransform* EnsureRect(Object* o) {
    if (auto* rt = o->GetComponent<RectTransform>()) return rt;
    return o->AddComponent<RectTransform>();
}
}  // namespace

void Canvas::Awake() { EnsureRect(GetObject()); }
void Canvas::OnEnable() { EnabledCanvases().push_back(this); }
void Canvas::OnDisable() { std::erase(EnabledCanvases(), this); }

const std::vector<Canvas*>& Canvas::AllEnabled() { return EnabledCanvases(); }

float Canvas::ScaleFactor() const {
    Vec2 screen = Camera::ScreenSize();
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
}

Vec2 Canvas::SizeInReference() const {
    float s = ScaleFactor();
    return Camera::ScreenSize() / s;
}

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
            Canvas* outer = p->GetComponent<Canvas>();
            nested = outer && outer->IsActiveAndEnabled();
        }
        if (!nested) out.push_back(c);
    }
    // Insertion sort: stable (equal orders keep the order they were enabled in), and unlike
    // std::stable_sort it needs no buffer, for a handful of canvases every frame.
    for (size_t i = 1; i < out.size(); ++i) {
        Canvas* c = out[i];
        size_t j = i;
        for (; j > 0 && out[j - 1]->sortOrder > c->sortOrder; --j) out[j] = out[j - 1];
        out[j] = c;
    }
}

// ---- layout ------------------------------------------------------------------------------

void UILayout::UpdateAll() {
    static std::vector<Canvas*> roots;  // reused every frame
    Canvas::SortedRoots(roots);
    for (Canvas* c : roots) Update(*c);
}

void UILayout::Update(Canvas& canvas) {
    if (!canvas.IsActiveAndEnabled()) return;
    RectTransform* root = canvas.rectTransform();
    Gather(*root);
    Arrange(*root, Rect{}, UIMatrix{}, true, &canvas, true);
}

void UILayout::Gather(RectTransform& rt) {
    Object* o = rt.GetObject();
    rt.behaviours_.clear();
    rt.children_.clear();
    float alpha = 1;
    bool interactable = true, blocks = true, target = false, clips = false;
    // Index loop: nothing here adds components to this object, but stay safe if one does.
    const auto& components = o->Components();
    for (size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        if (!c->IsActiveAndEnabled()) continue;
        auto* b = dynamic_cast<UIBehaviour*>(c);
        if (!b) continue;
        rt.behaviours_.push_back(b);
        b->ApplyGroup(alpha, interactable, blocks);
        target = target || b->IsRaycastTarget();
        clips = clips || b->ClipsChildren();
    }
    rt.groupAlpha_ = alpha;
    rt.groupInteractable_ = interactable;
    rt.groupBlocksRaycasts_ = blocks;
    rt.raycastTarget_ = target;
    rt.clipsChildren_ = clips;
    for (Object* child : o->Children()) {
        if (!child->ActiveInHierarchy() || child->IsDestroyQueued()) continue;
        rt.children_.push_back(EnsureRect(child));
    }
    for (RectTransform* child : rt.children_) Gather(*child);
    for (UIBehaviour* b : rt.behaviours_) b->OnMeasure(rt);
}

void UILayout::Arrange(RectTransform& rt, const Rect& parentRect, const UIMatrix& parentToCanvas,
                       bool parentInteractable, Canvas* canvas, bool isRoot) {
    if (isRoot) {
        Vec2 size = canvas->SizeInReference();
        rt.rect_ = {0, 0, size.x, size.y};
        rt.toCanvas_ = UIMatrix{};
    } else {
        rt.rect_ = rt.ComputeRect(parentRect);
        const Object* o = rt.GetObject();
        Vec3 ls = o->LocalScale();
        Vec2 scale{ls.x * rt.visualScale, ls.y * rt.visualScale};
        float rot = o->LocalRotation();
        if (scale.x == 1 && scale.y == 1 && rot == 0) {
            rt.toCanvas_ = parentToCanvas;
        } else {
            Vec2 pivotPoint{rt.rect_.x + rt.rect_.w * rt.pivot.x, rt.rect_.y + rt.rect_.h * rt.pivot.y};
            rt.toCanvas_ = parentToCanvas * UIMatrix::AboutPivot(pivotPoint, scale, rot);
        }
    }
    if (rt.canvas_.get() != canvas) rt.canvas_ = canvas;
    rt.interactableInTree_ = parentInteractable && rt.groupInteractable_;
    for (UIBehaviour* b : rt.behaviours_) b->OnArrange(rt);
    for (RectTransform* child : rt.children_) {
        Arrange(*child, rt.rect_, rt.toCanvas_, rt.interactableInTree_, canvas, false);
    }
}

}  // namespace tessera
