/*
 * Lays children out from their sizeDelta along the axis. OnMeasure can sum those sizes into the
 * group's own, and OnArrange walks the same children with a running cursor, so a child that sizes
 * itself must be measured before its group.
 */
#include "platform/ui/ui_layout_group.h"

namespace tessera {

float UILayoutGroup::ContentLength(const RectTransform& rt) const {
    bool vertical = axis == Axis::Vertical;
    float total = vertical ? paddingTop + paddingBottom : paddingLeft + paddingRight;
    const auto& children = rt.LaidOutChildren();
    for (size_t i = 0; i < children.size(); ++i) {
        total += vertical ? children[i]->sizeDelta.y : children[i]->sizeDelta.x;
        // Gaps lie between children: three rows of 40 with spacing 10 and padding 5 at both ends
        // give 10 + 120 + 20 = 150.
        if (i > 0) total += spacing;
    }
    return total;
}

void UILayoutGroup::OnMeasure(RectTransform& rt) {
    // The group's anchors along the axis should be equal, so that sizeDelta is its size.
    if (!fitContent) return;
    if (axis == Axis::Vertical) {
        rt.sizeDelta.y = ContentLength(rt);
    } else {
        rt.sizeDelta.x = ContentLength(rt);
    }
}

void UILayoutGroup::OnArrange(RectTransform& rt) {
    bool vertical = axis == Axis::Vertical;
    float cursor = vertical ? paddingTop : paddingLeft;
    for (RectTransform* child : rt.LaidOutChildren()) {
        if (vertical) {
            // Equal anchors make sizeDelta.y the child's full height; y points up, so the cursor
            // is negated below.
            child->anchorMin.y = child->anchorMax.y = 1;
            child->pivot.y = 1;
            float x = child->anchoredPosition().x;
            if (controlCrossSize) {
                child->anchorMin.x = 0;
                child->anchorMax.x = 1;
                child->pivot.x = 0.5f;
                // With stretched anchors sizeDelta is relative to the parent's width. Padding 20
                // left and 10 right gives -30, and the centre moves right by 5.
                child->sizeDelta.x = -(paddingLeft + paddingRight);
                x = (paddingLeft - paddingRight) * 0.5f;
            }
            child->SetAnchoredPosition({x, -cursor});
            cursor += child->sizeDelta.y + spacing;
        } else {
            child->anchorMin.x = child->anchorMax.x = 0;
            child->pivot.x = 0;
            float y = child->anchoredPosition().y;
            if (controlCrossSize) {
                child->anchorMin.y = 0;
                child->anchorMax.y = 1;
                child->pivot.y = 0.5f;
                child->sizeDelta.y = -(paddingTop + paddingBottom);
                // Bottom minus top, since y points up: more top padding pushes the child down.
                y = (paddingBottom - paddingTop) * 0.5f;
            }
            child->SetAnchoredPosition({cursor, y});
            cursor += child->sizeDelta.x + spacing;
        }
    }
}

}  // namespace tessera
