#pragma once
// Pointer events of the UI.
//
// A component receives an event by implementing the matching small interface. The event system
// finds the top-most raycast target under the pointer and sends each event to the nearest
// object, from that target up through its parents, that has an active and enabled component
// implementing the interface (every such component on that object gets it):
//
//   OnPointerDown   the press starts on it
//   OnPointerUp     the press ends (wherever the pointer is), or a drag of a parent took it over
//   OnPointerClick  press and release on the same click handler, once
//   OnPointerEnter / OnPointerExit   the pointer comes over it or leaves it (every object of the
//                   hovered chain, not only the nearest)
//   OnBeginDrag / OnDrag / OnEndDrag the pointer moved beyond a small threshold while pressed;
//                   a drag cancels the click of the pressed object
//   OnScroll        mouse wheel over it
//   OnSelect / OnDeselect  the focused element changes (input fields)
//
// For plain listening without a subclass, add a UIPointerEvents component and subscribe to its
// events.
#include "platform/event.h"
#include "platform/math.h"
#include "platform/ui/ui_behaviour.h"

namespace tessera {

struct PointerEventData {
    Vec2 position;       // screen pixels, now
    Vec2 pressPosition;  // where the current press started
    Vec2 delta;          // since the previous frame
    float scrollDelta = 0;  // wheel steps, positive away from the user
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& e) = 0;
};
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& e) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& e) = 0;
};
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(const PointerEventData& e) = 0;
};
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
    virtual void OnDeselect() = 0;
};

// Pointer events as plain events, for code that only listens.
class UIPointerEvents final : public Component,
                              public IPointerDownHandler,
                              public IPointerUpHandler,
                              public IPointerClickHandler,
                              public IPointerEnterHandler,
                              public IPointerExitHandler {
public:
    Event<> onPointerDown;
    Event<> onPointerUp;
    Event<> onClick;
    Event<> onPointerEnter;
    Event<> onPointerExit;

    void OnPointerDown(const PointerEventData&) override { onPointerDown.Raise(); }
    void OnPointerUp(const PointerEventData&) override { onPointerUp.Raise(); }
    void OnPointerClick(const PointerEventData&) override { onClick.Raise(); }
    void OnPointerEnter(const PointerEventData&) override { onPointerEnter.Raise(); }
    void OnPointerExit(const PointerEventData&) override { onPointerExit.Raise(); }
};

}  // namespace tessera
