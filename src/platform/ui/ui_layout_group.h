#pragma once
// Stacks the active children of its object in a column (top to bottom) or a row (left to
// right), each keeping its own size along the stacking axis (its sizeDelta). With
// controlCrossSize the children also fill the group across (minus padding); with fitContent the
// group's own size along the axis becomes the children's total (a scroll view's content).
//
// The group sets the children's anchors, pivot and anchored position on every layout pass, so
// move a child by reordering it (SetSiblingIndex), not by tweening its position.
#include "platform/ui/ui_behaviour.h"

namespace tessera {

class UILayoutGroup final : public UIBehaviour {
public:
    enum class Axis { Vertical, Horizontal };

    Axis axis = Axis::Vertical;
    float spacing = 0;
    float paddingLeft = 0, paddingTop = 0, paddingRight = 0, paddingBottom = 0;
    bool controlCrossSize = true;
    bool fitContent = false;

    UILayoutGroup& SetPadding(float all) {
        paddingLeft = paddingTop = paddingRight = paddingBottom = all;
        return *this;
    }
    // Size of the children along the axis, with spacing and padding.
    float ContentLength(const RectTransform& rt) const;

    bool ArrangesChildren() const override { return true; }
    void OnMeasure(RectTransform& rt) override;
    void OnArrange(RectTransform& rt) override;
};

}  // namespace tessera
