#pragma once
// A vertical list that scrolls by dragging (and the mouse wheel).
//
// The scroll view's own rectangle is the viewport: it clips its children, and it catches the
// pointer itself, so a drag on empty space scrolls too. `content` (a child) is pinned to the
// viewport's top and moved up as the list scrolls; its height is its sizeDelta.y (give it a
// UILayoutGroup with fitContent to size it to its rows). Presses on rows still reach them; once
// the pointer moves beyond the drag threshold the list takes over and the row is not clicked.
//
// verticalNormalizedPosition: 1 at the top, 0 at the bottom, always clamped to 0..1 (and 1
// while the content fits in the viewport).
#include "platform/event.h"
#include "platform/ui/ui_events.h"

namespace tessera {

class UIScrollView : public UIBehaviour,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IScrollHandler {
public:
    Ref<RectTransform> content;
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept after one second
    float wheelStep = 120;            // reference units per wheel step

    // The normalised position after every change.
    Event<float> onValueChanged;

    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float value);
    // How far the content is scrolled down from the top, in reference units, and the most it can.
    float ScrollOffset() const { return offset_; }
    float ScrollRange() const { return range_; }
    void SetScrollOffset(float offset);
    bool IsDragging() const { return dragging_; }
    float Velocity() const { return velocity_; }
    void StopMovement() { velocity_ = 0; }

    bool IsRaycastTarget() const override { return true; }
    bool ClipsChildren() const override { return true; }
    bool ArrangesChildren() const override { return true; }
    void OnArrange(RectTransform& rt) override;
    void Update() override;
    void OnDisable() override;

    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;
    void OnScroll(const PointerEventData& e) override;

private:
    void ApplyOffset(float offset);

    float offset_ = 0;
    float range_ = 0;
    float pendingNormalized_ = -1;  // set before the range was known
    float velocity_ = 0;            // reference units per second, + scrolls down the list
    bool dragging_ = false;
    float dragStartOffset_ = 0;
    float dragStartY_ = 0;
    float lastDragOffset_ = 0;
    double lastDragTime_ = 0;
};

}  // namespace tessera
