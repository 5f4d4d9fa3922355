/*
 * Lays out all canvases, then walks each root depth first, passing down a by-value context whose
 * alpha and clip build up from the ancestors without leaking to siblings.
 */
#include "platform/ui/ui_drawer.h"

#include "platform/ui/canvas.h"

namespace tessera {

void UIDrawer::Draw() {
    UILayout::UpdateAll();
    Canvas::SortedRoots(roots_);
    for (Canvas* canvas : roots_) {
        RectTransform* rt = canvas->rectTransform();
        if (rt->canvas_.get() != canvas) continue;
        UIDrawContext ctx;
        ctx.renderer = &renderer_;
        ctx.sprites = sprites_;
        DrawNode(*rt, ctx);
    }
}

void UIDrawer::DrawNode(RectTransform& rt, UIDrawContext ctx) {
    float alpha = 1;
    bool interactable = true, blocks = true;
    rt.ApplyGroups(alpha, interactable, blocks);
    ctx.alpha *= alpha;
    // Group alphas 0.05 and 0.02 multiply to 0.001, so the whole subtree is skipped,
    // after-children hooks included.
    if (ctx.alpha <= 0.001f) return;
    for (UIBehaviour* b : rt.behaviours_) b->OnDrawUI(ctx, rt);
    UIDrawContext inner = ctx;
    if (rt.clipsChildren_) {
        Rect box = rt.ScreenRect();
        // A nested clip can only narrow the inherited one.
        inner.clip = ctx.useClip ? IntersectRects(ctx.clip, box) : box;
        inner.useClip = true;
        if (inner.clip.w <= 0 || inner.clip.h <= 0) return;
    }
    for (RectTransform* child : rt.children_) DrawNode(*child, inner);
    for (UIBehaviour* b : rt.behaviours_) b->OnDrawUIAfterChildren(inner, rt);
}

}  // namespace tessera
