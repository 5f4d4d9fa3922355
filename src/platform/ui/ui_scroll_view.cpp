/*
 * Turns drags, wheel steps and inertia into one scroll offset kept within 0..range_. These inputs
 * go through ApplyOffset, which stores the offset, requests layout and raises onValueChanged; the
 * content itself moves when OnArrange runs. OnArrange also works out range_, so a normalised
 * position set while the range is 0 waits in pendingNormalized_ until there is something to
 * scroll.
 */
#include "platform/ui/ui_scroll_view.h"

#include <algorithm>
#include <cmath>

#include "platform/time.h"

namespace tessera {

float UIScrollView::verticalNormalizedPosition() const {
    if (pendingNormalized_ >= 0) return pendingNormalized_;
    // Offset 150 in a range of 600 gives 0.75.
    return range_ > 0 ? Clamp01(1 - offset_ / range_) : 1;
}

void UIScrollView::SetVerticalNormalizedPosition(float value) {
    value = Clamp01(value);
    velocity_ = 0;
    if (range_ > 0) {
        ApplyOffset((1 - value) * range_);
    } else {
        // The content may not be measured yet: the next layout pass applies it.
        pendingNormalized_ = value;
        GetObject()->MarkLayoutDirty();
    }
}

void UIScrollView::SetScrollOffset(float offset) {
    // While range_ is still 0 the offset clamps to 0; unlike a normalised position, it is not kept
    // for later.
    velocity_ = 0;
    pendingNormalized_ = -1;
    ApplyOffset(offset);
}

void UIScrollView::ApplyOffset(float offset) {
    // Read before the fields change, as a pending value counts as the old position. Likewise
    // pendingNormalized_ must be cleared before `after` is read, or the pending value would come
    // back.
    float before = verticalNormalizedPosition();
    float clamped = Clamp(offset, 0, range_);
    if (clamped != offset_) GetObject()->MarkLayoutDirty();
    offset_ = clamped;
    pendingNormalized_ = -1;
    float after = verticalNormalizedPosition();
    if (after != before) onValueChanged.Raise(after);
}

void UIScrollView::OnArrange(RectTransform& rt) {
    RectTransform* c = content.get();
    if (!c) {
        range_ = 0;
        offset_ = 0;
        return;
    }
    // Pinned to the top: its height is its sizeDelta.y, its y the scroll offset.
    c->anchorMin.y = c->anchorMax.y = 1;
    c->pivot.y = 1;
    // Content 1000 high in a viewport of 400 can scroll 600; shorter content gives 0.
    range_ = std::max(0.0f, c->sizeDelta.y - rt.rect().h);
    if (pendingNormalized_ >= 0 && range_ > 0) {
        float v = pendingNormalized_;
        pendingNormalized_ = -1;
        offset_ = (1 - v) * range_;
    }
    if (offset_ > range_ || offset_ < 0) {
        offset_ = Clamp(offset_, 0, range_);
        velocity_ = 0;
    }
    c->SetAnchoredPosition({c->anchoredPosition().x, offset_});
}

void UIScrollView::Update() {
    if (dragging_ || velocity_ == 0) return;
    // UI keeps moving while the game is paused.
    float dt = Time::unscaledDeltaTime();
    if (dt <= 0) return;
    float next = offset_ + velocity_ * dt;
    // The power makes the decay independent of frame rate: the factors of all frames in one second
    // multiply to decelerationRate.
    velocity_ *= std::pow(decelerationRate, dt);
    if (std::fabs(velocity_) < 1 || next <= 0 || next >= range_) velocity_ = 0;
    ApplyOffset(next);
}

void UIScrollView::OnDisable() {
    // A drag cut off by disabling must not leave dragging_ set, or Update would hold back inertia
    // afterwards.
    dragging_ = false;
    velocity_ = 0;
}

void UIScrollView::OnBeginDrag(const PointerEventData& e) {
    dragging_ = true;
    velocity_ = 0;
    dragStartOffset_ = lastDragOffset_ = offset_;
    dragStartY_ = e.position.y;
    lastDragTime_ = Time::realtimeSinceStartup();
}

void UIScrollView::OnDrag(const PointerEventData& e) {
    if (!dragging_) return;
    RectTransform* rt = GetObject()->GetComponent<RectTransform>();
    float ppu = rt ? rt->PixelScale().y : 1;
    if (ppu <= 0) return;
    // Pulling the pointer up moves the content up, further down the list.
    ApplyOffset(dragStartOffset_ + (dragStartY_ - e.position.y) / ppu);
    float dt = Time::unscaledDeltaTime();
    if (dt > 0) {
        float v = (offset_ - lastDragOffset_) / dt;
        // Smooths jitter: a frame of 0.02 s takes 20% of the new speed, one of 0.1 s or more takes
        // it whole.
        velocity_ = Lerp(velocity_, v, std::min(1.0f, dt * 10));
    }
    lastDragOffset_ = offset_;
    lastDragTime_ = Time::realtimeSinceStartup();
}

void UIScrollView::OnEndDrag(const PointerEventData&) {
    dragging_ = false;
    // A pointer held still before it lifts throws nothing.
    if (!inertia || Time::realtimeSinceStartup() - lastDragTime_ > 0.1) velocity_ = 0;
}

void UIScrollView::OnScroll(const PointerEventData& e) {
    velocity_ = 0;
    // A positive delta scrolls towards the top: from 300, one step of 120 leads to 180.
    ApplyOffset(offset_ - e.scrollDelta * wheelStep);
}

}  // namespace tessera
