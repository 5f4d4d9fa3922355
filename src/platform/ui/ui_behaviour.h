#pragma once
// The base of UI components, and what the drawer hands them.
//
// A UIBehaviour takes part in the passes of its canvas: measuring (bottom-up), arranging
// (top-down), drawing (in tree order: an object's components, then its children, then the
// after-children hook) and raycasts (a component that is a raycast target makes its object's
// rectangle catch the pointer). Disabled components and inactive objects take no part.
#include <string>

#include "platform/gfx/renderer.h"
#include "platform/object.h"
#include "platform/ui/rect_transform.h"

namespace tessera {

class SpriteLibrary;

struct UIDrawContext {
    Renderer* renderer = nullptr;
    SpriteLibrary* sprites = nullptr;  // null: every sprite draws as a plain quad
    float alpha = 1;                   // canvas groups, multiplied down the tree
    bool useClip = false;
    Rect clip{};                       // screen pixels; scroll views and input fields clip

    // 0 (a plain quad in the tint colour) for an empty name, a missing sprite or no library.
    TextureId Texture(const std::string& sprite) const;
    // Whether a screen box can show at all (inside the clip and non-empty).
    bool Visible(const Rect& screenBox) const;
    // `box` cut to the clip (when there is one).
    Rect Clipped(const Rect& box) const;
};

// Intersection of two screen rectangles (w or h 0 when they do not meet).
Rect IntersectRects(const Rect& a, const Rect& b);

class UIBehaviour : public Component {
public:
    UIBehaviour() { SetIsUIBehaviour(); }

    // This object's RectTransform (added, filling the parent, when missing).
    RectTransform* rectTransform() const;

    // Measuring, children first: set your own sizeDelta from content here.
    virtual void OnMeasure(RectTransform& rt) {}
    // Arranging: your rect() is final; place or adjust children before they are arranged.
    virtual void OnArrange(RectTransform& rt) {}
    virtual void OnDrawUI(const UIDrawContext& ctx, const RectTransform& rt) {}
    virtual void OnDrawUIAfterChildren(const UIDrawContext& ctx, const RectTransform& rt) {}

    // Whether this component makes its rectangle catch the pointer.
    virtual bool IsRaycastTarget() const { return false; }
    // Whether children are clipped to this rectangle (drawing and raycasts).
    virtual bool ClipsChildren() const { return false; }
    // Canvas groups fold their settings into these.
    virtual void ApplyGroup(float& alpha, bool& interactable, bool& blocksRaycasts) const {}
    virtual bool IsGroup() const { return false; }
    // Whether OnArrange places the children (they are then arranged again whenever this is).
    virtual bool ArrangesChildren() const { return false; }
    // Brings the look in line with the state (components that called SetHasLook); every layout
    // pass calls it, whether or not anything was laid out.
    virtual void RefreshLook() {}
    // This component as an image, or null (no type tests on the frame's path).
    virtual class UIImage* AsImage() { return nullptr; }

private:
    friend void WatchUILook(Component* component, bool watch);
    int32_t lookSlot_ = -1;

public:
};

// A component whose look is multiplied by a state tint (buttons drive it) and which can catch
// the pointer.
class UIGraphic : public UIBehaviour {
public:
    Color color = Color::White();
    bool raycastTarget = true;
    // Set by a button or tab that drives this graphic; multiplies `color` (or replaces it, so
    // that a disabled button loses its colour).
    Color stateTint = Color::White();
    bool stateReplacesColor = false;

    bool IsRaycastTarget() const override { return raycastTarget; }
    Color DrawColor(float alpha) const {
        Color c = stateReplacesColor ? stateTint : color * stateTint;
        c.a *= alpha;
        return c;
    }
};

}  // namespace tessera
