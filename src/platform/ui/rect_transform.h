#pragma once
// Rectangles of the retained UI, laid out against their parent's rectangle.
//
// Units are the canvas's reference units (a 1080 x 1920 portrait design, see canvas.h), y up,
// origin at the canvas's lower-left corner. A rectangle's (x, y) is its lower-left corner.
//
//   anchorMin / anchorMax  fractions of the parent's rectangle. Equal anchors pin the element to
//                          a point of the parent and sizeDelta is its size; different anchors
//                          stretch it between them and sizeDelta is added to the stretched size.
//   pivot                  fractions of the element's own rectangle: the point placed at the
//                          anchored position, and the centre of its scale and rotation.
//   anchoredPosition       the object's local position (x, y), so Tweens::MoveLocal on a UI
//                          object moves it. (World-space Tweens::Move means nothing in the UI.)
//   the object's local scale and rotation (degrees, counter-clockwise) apply about the pivot and
//   carry over to the children; they do not change the layout of the children.
//
// The default is "fill the parent" (anchors 0..1, no offsets), which is also what an object
// inside a canvas gets when it has no RectTransform of its own.
//
// The layout pass (UILayout in canvas.h) runs at the start of the UI event pass and again before
// drawing, so rect() and the screen queries below describe the last pass. It only visits what
// changed since: change the settings through the setters below (they mark the element, and the
// path to its canvas, for layout); the object's local position, scale and rotation, its activity,
// its children and its UI components mark it by themselves. Objects under an inactive parent keep
// their old results.
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"

namespace tessera {

class Canvas;
class UIBehaviour;

// Common anchor points (also used as pivots).
namespace UIAnchor {
inline constexpr Vec2 TopLeft{0, 1};
inline constexpr Vec2 Top{0.5f, 1};
inline constexpr Vec2 TopRight{1, 1};
inline constexpr Vec2 Left{0, 0.5f};
inline constexpr Vec2 Center{0.5f, 0.5f};
inline constexpr Vec2 Right{1, 0.5f};
inline constexpr Vec2 BottomLeft{0, 0};
inline constexpr Vec2 Bottom{0.5f, 0};
inline constexpr Vec2 BottomRight{1, 0};
}  // namespace UIAnchor

// A 2-D affine map: x' = a x + c y + tx, y' = b x + d y + ty.
struct UIMatrix {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // This map after `o` (first o, then this).
    UIMatrix operator*(const UIMatrix& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    bool operator==(const UIMatrix&) const = default;
    // False when the map collapses (a zero scale).
    bool Invert(UIMatrix& out) const;
    // Scale and rotation about `pivot`.
    static UIMatrix AboutPivot(Vec2 pivot, Vec2 scale, float degrees);
};

class RectTransform final : public Component {
public:
    ~RectTransform() override;

    // Read freely; write through the setters (a layout component may write them while it
    // measures or arranges).
    Vec2 anchorMin{0, 0};
    Vec2 anchorMax{1, 1};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{0, 0};
    // Extra scale about the pivot for widget animations (a button's press); not part of layout
    // and independent of the object's local scale, so game tweens on the scale do not fight it.
    float visualScale = 1;

    Vec2 anchoredPosition() const;
    RectTransform& SetAnchoredPosition(Vec2 p);
    RectTransform& SetAnchors(Vec2 min, Vec2 max);
    // Pins to one anchor point; with setPivot the pivot moves there too (a corner element grows
    // inwards from its corner).
    RectTransform& SetAnchor(Vec2 anchor, bool setPivot = true);
    RectTransform& SetPivot(Vec2 p);
    RectTransform& SetSize(Vec2 size);
    RectTransform& SetVisualScale(float scale);
    // Marks this element and the path to its canvas for the next layout pass.
    void MarkDirty();
    // Whether the next pass will visit this element (tests).
    bool NeedsLayout() const { return dirty_ || subtreeDirty_; }
    // Anchor and pivot at `anchor`, the pivot at `position` from it, `size` big.
    RectTransform& Place(Vec2 anchor, Vec2 position, Vec2 size);
    // Fills the parent, inset by these margins.
    RectTransform& Stretch(float left = 0, float top = 0, float right = 0, float bottom = 0);
    // Distances of the lower-left and upper-right corners from their anchors.
    RectTransform& SetOffsets(Vec2 offsetMin, Vec2 offsetMax);
    Vec2 OffsetMin() const;
    Vec2 OffsetMax() const;

    // The rectangle these settings give inside `parent` (pure; no scale or rotation).
    Rect ComputeRect(const Rect& parent) const;

    // ---- results of the last layout pass ----
    // Layout rectangle in reference units (before the scales and rotations of this element and
    // its parents, which ToCanvas() applies).
    const Rect& rect() const { return rect_; }
    Canvas* canvas() const { return canvas_.get(); }
    bool IsLaidOut() const { return canvas_.get() != nullptr; }
    // From this element's layout space to canvas reference units (scales and rotations applied).
    const UIMatrix& ToCanvas() const { return toCanvas_; }
    // A point of the layout space in screen pixels (origin top-left, y down).
    Vec2 LocalToScreen(Vec2 local) const;
    // A screen point in this element's layout space; false when it cannot be mapped.
    bool ScreenToLocal(Vec2 screen, Vec2& local) const;
    bool ContainsScreenPoint(Vec2 screen) const;
    // Screen-space bounding box of the rectangle (pixels, top-left origin).
    Rect ScreenRect() const;
    Vec2 ScreenCenter() const;
    // Screen pixels per reference unit along the element's x and y (canvas scale × scales).
    Vec2 PixelScale() const;
    // The element's rotation on screen, degrees clockwise (as SpriteDraw::rotation).
    float ScreenRotation() const;

    // Active children and enabled UI components found by the last pass, in draw order.
    const std::vector<RectTransform*>& LaidOutChildren() const { return children_; }
    const std::vector<UIBehaviour*>& Behaviours() const { return behaviours_; }
    // Whether the canvas groups above (and on) this element let it be used (as they are now).
    bool InteractableInTree() const;

protected:
    void OnAttached() override;

private:
    friend class UILayout;
    friend class UIDrawer;
    friend class EventSystem;
    friend class Canvas;
    friend void MarkLayoutNodeDirty(Component* node);
    // The canvas groups on this element, folded (read live: a fade changes them every frame).
    void ApplyGroups(float& alpha, bool& interactable, bool& blocksRaycasts) const;
    bool IsRaycastTarget() const;

    Rect rect_{};
    UIMatrix toCanvas_{};
    Ref<Canvas> canvas_;
    std::vector<RectTransform*> children_;
    std::vector<UIBehaviour*> behaviours_;
    bool clipsChildren_ = false;
    bool arrangesChildren_ = false;  // a behaviour here places the children (layout group, scroll)
    bool hasGroups_ = false;         // a canvas group is among the behaviours
    Canvas* ownCanvas_ = nullptr;    // the enabled Canvas on this object, if any
    bool dirty_ = true;              // own settings, components or children changed
    bool subtreeDirty_ = true;       // something below changed
};

}  // namespace tessera
