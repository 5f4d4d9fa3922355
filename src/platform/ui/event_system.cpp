/*
 * Turns the state of one pointer into hover, scroll, press, drag and click calls on UI objects,
 * and keeps the selected component. Process brings the layout up to date, raycasts for the
 * top-most element, then handles hover, wheel, press, movement and release in that order. All
 * steps share the State returned by S(). Handlers can change the scene, so targets are held as Ref
 * and read again with get() between calls. The lookups at the end find elements by name and give
 * their centre on screen.
 */
#include "platform/ui/event_system.h"

#include <algorithm>
#include <vector>

#include "platform/input.h"
#include "platform/input_events.h"
#include "platform/platform_context.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_events.h"

namespace tessera {

namespace {
// StartPress sets press, click and drag together, and EndPress or CancelPress clears them
// together; the three may be different objects, or null.
struct State {
    PointerEventData data;
    Vec2 lastPosition;
    bool hasLast = false;
    bool overUI = false;

    bool pressing = false;
    bool dragging = false;
    bool eligibleForClick = false;
    Ref<Object> press;  // pointer down / up go here
    Ref<Object> click;  // the click handler under the press
    Ref<Object> drag;

    Ref<Object> hovered;
    std::vector<Ref<Object>> hoverChain;  // hovered object up to its canvas root
    // Raw pointers, refilled by each UpdateHover that sees a change; it is a member just to keep
    // its capacity.
    std::vector<Object*> scratchChain;

    Ref<Component> selected;
    std::vector<Canvas*> roots;
};

State& S() {
    static State s;
    return s;
}

template <typename H>
bool HasHandler(const Object* o) {
    for (const auto& c : o->Components()) {
        // Handler interfaces are not derived from Component, so finding one takes a dynamic_cast
        // across the component's bases.
        if (c->IsActiveAndEnabled() && dynamic_cast<H*>(c.get())) return true;
    }
    return false;
}

// The nearest object from `start` up through its parents with an enabled handler.
template <typename H>
Object* FindHandler(Object* start) {
    // A null start, when the pointer is over nothing, gives null. A hit on a label inside a button
    // climbs to the button if the label has no handler of its own.
    for (Object* o = start; o; o = o->Parent()) {
        if (o->ActiveInHierarchy() && HasHandler<H>(o)) return o;
    }
    return nullptr;
}

// Calls every enabled handler on the object. Index loop: a handler may add components.
template <typename H, typename F>
void Execute(Object* o, F&& f) {
    // Accepting null lets callers pass a Ref's get() straight in, even if its object has gone.
    if (!o || !o->ActiveInHierarchy()) return;
    const auto& components = o->Components();
    for (size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        if (!c->IsActiveAndEnabled()) continue;
        if (H* h = dynamic_cast<H*>(c)) f(*h);
    }
}

bool InChain(const std::vector<Object*>& chain, const Object* o) {
    return std::find(chain.begin(), chain.end(), o) != chain.end();
}
}  // namespace

// Drops everything silently: unlike CancelPress, it sends no up, end-drag, exit or deselect calls.
// lastPosition may stay, because hasLast = false makes Process ignore it.
void EventSystem::Reset() {
    State& s = S();
    s.data = {};
    s.hasLast = s.overUI = s.pressing = s.dragging = s.eligibleForClick = false;
    s.press.reset();
    s.click.reset();
    s.drag.reset();
    s.hovered.reset();
    s.hoverChain.clear();
    s.selected.reset();
}

bool EventSystem::IsPointerOverUI() { return S().overUI; }
Object* EventSystem::HoveredObject() { return S().hovered.get(); }
Object* EventSystem::PressedObject() { return S().press.get(); }
bool EventSystem::IsDragging() { return S().dragging; }
Component* EventSystem::Selected() { return S().selected.get(); }

void EventSystem::SetSelected(Component* component) {
    State& s = S();
    Component* old = s.selected.get();
    if (old == component) return;
    // Stored before OnDeselect runs, so that a handler asking for Selected() sees the new choice
    // and one that selects something else is not overwritten here.
    s.selected = component;
    if (auto* h = dynamic_cast<ISelectHandler*>(old)) h->OnDeselect();
    if (s.selected.get() != component) return;  // the old one's deselect chose another
    if (auto* h = dynamic_cast<ISelectHandler*>(component)) h->OnSelect();
}

Object* EventSystem::RaycastAt(Vec2 screen) {
    UILayout::UpdateAll();
    return Raycast(screen);
}

// Relies on a layout that is already current; RaycastAt and Process both run UpdateAll first.
Object* EventSystem::Raycast(Vec2 screen) {
    State& s = S();
    Canvas::SortedRoots(s.roots);
    // Walks the sorted roots backwards, top-most first. The test comes before the decrement, so
    // three roots give 2, 1, 0 and the unsigned index ends the loop cleanly.
    for (size_t i = s.roots.size(); i-- > 0;) {
        Canvas* c = s.roots[i];
        RectTransform* rt = c->rectTransform();
        if (rt->canvas_.get() != c) continue;  // not laid out yet
        if (Object* hit = RaycastNode(*rt, c->ScreenToCanvas(screen))) return hit;
    }
    return nullptr;
}

// Tries children before the node, last child first, so what is drawn on top wins. A group that
// does not block hides its whole subtree from the pointer. alpha and interactable are filled in
// but have no effect on the hit.
Object* EventSystem::RaycastNode(RectTransform& rt, Vec2 canvasPoint) {
    float alpha = 1;
    bool interactable = true, blocks = true;
    rt.ApplyGroups(alpha, interactable, blocks);
    if (!blocks) return nullptr;
    UIMatrix inverse;
    bool inside = false;
    // The point is taken back into the untransformed rectangle, which handles rotation and scale.
    // Without an inverse, inside stays false and the element cannot be hit.
    if (rt.toCanvas_.Invert(inverse)) inside = rt.rect_.Contains(inverse.Apply(canvasPoint));
    // Without clipping the search goes on, since a child may reach beyond its parent's rectangle.
    if (rt.clipsChildren_ && !inside) return nullptr;
    for (size_t i = rt.children_.size(); i-- > 0;) {
        if (Object* hit = RaycastNode(*rt.children_[i], canvasPoint)) return hit;
    }
    return inside && rt.IsRaycastTarget() ? rt.GetObject() : nullptr;
}

void EventSystem::Process() {
    State& s = S();
    UILayout::UpdateAll();
    Vec2 position = Input::PointerPosition();
    // The first call after a reset has no earlier position, so its delta is zero rather than a
    // jump.
    s.data.delta = s.hasLast ? position - s.lastPosition : Vec2{};
    s.data.position = position;
    s.data.scrollDelta = 0;
    Object* hit = Raycast(position);
    s.overUI = hit != nullptr;

    // A lifted finger hovers over nothing; a mouse keeps hovering.
    const InputFrame* frame = PlatformContext::input ? &PlatformContext::input->Frame() : nullptr;
    // RawPressed is tested too, so the frame a touch begins in still hovers even if the touch is
    // no longer held.
    bool fingerUp = frame && frame->pointerIsTouch && !Input::RawHeld() && !Input::RawPressed();
    UpdateHover(fingerUp ? nullptr : hit);

    if (frame && frame->wheelY != 0 && hit) {
        if (Object* target = FindHandler<IScrollHandler>(hit)) {
            s.data.scrollDelta = frame->wheelY;
            Execute<IScrollHandler>(target, [&](IScrollHandler& h) { h.OnScroll(s.data); });
            // scrollDelta is nonzero only during OnScroll; later handlers in this call see 0.
            s.data.scrollDelta = 0;
        }
    }

    // The three checks run in sequence, so a press and release that arrive in the same frame still
    // give a down, an up and possibly a click.
    if (Input::RawPressed()) StartPress(hit);
    if (s.pressing) MovePress();
    if (s.pressing && Input::RawReleased()) EndPress(hit);

    s.lastPosition = position;
    s.hasLast = true;
}

// Compares the old chain of hovered objects with the new one and notifies just the difference.
// Moving from button A to button B in the same panel sends an exit to A and an enter to B; the
// panel is in both chains and hears nothing.
void EventSystem::UpdateHover(Object* hit) {
    State& s = S();
    // A null hit also equals hovered when the hovered object has gone. The chain is then not
    // empty, and its remaining parents still have to get their exit.
    if (hit == s.hovered.get() && (hit != nullptr || s.hoverChain.empty())) return;
    s.scratchChain.clear();
    for (Object* o = hit; o; o = o->Parent()) s.scratchChain.push_back(o);
    // Leaving: everything of the old chain that is not in the new one, innermost first.
    for (const Ref<Object>& ref : s.hoverChain) {
        Object* o = ref.get();
        if (o && !InChain(s.scratchChain, o)) {
            Execute<IPointerExitHandler>(o, [&](IPointerExitHandler& h) { h.OnPointerExit(s.data); });
        }
    }
    // Entering: the new chain's objects that were not hovered, outermost first.
    for (size_t i = s.scratchChain.size(); i-- > 0;) {
        Object* o = s.scratchChain[i];
        bool was = std::any_of(s.hoverChain.begin(), s.hoverChain.end(),
                               [o](const Ref<Object>& r) { return r.get() == o; });
        if (!was) Execute<IPointerEnterHandler>(o, [&](IPointerEnterHandler& h) { h.OnPointerEnter(s.data); });
    }
    s.hoverChain.clear();
    for (Object* o : s.scratchChain) s.hoverChain.emplace_back(o);
    s.hovered = hit;
}

void EventSystem::StartPress(Object* hit) {
    State& s = S();
    // Closes a press whose release was not handled, so its element gets an up before the next
    // down.
    if (s.pressing) CancelPress();
    s.pressing = true;
    s.dragging = false;
    s.eligibleForClick = true;
    s.data.pressPosition = s.data.position;
    if (hit) Input::ClaimForUI();

    // A press outside the focused element ends its editing.
    if (Component* selected = s.selected.get()) {
        Object* owner = selected->GetObject();
        if (!hit || !(hit == owner || hit->IsDescendantOf(owner))) SetSelected(nullptr);
    }

    Object* down = FindHandler<IPointerDownHandler>(hit);
    Object* click = FindHandler<IPointerClickHandler>(hit);
    // Without a down handler the click handler stands in, so PressedObject() still reports it and
    // it gets OnPointerUp if it handles that.
    s.press = down ? down : click;
    s.click = click;
    s.drag = FindHandler<IDragHandler>(hit);
    Execute<IPointerDownHandler>(s.press.get(), [&](IPointerDownHandler& h) { h.OnPointerDown(s.data); });
}

void EventSystem::MovePress() {
    State& s = S();
    Object* drag = s.drag.get();
    if (!drag) return;
    if (!s.dragging) {
        // Measured from where the press began, not per frame, so slow movement adds up: with a
        // threshold of 10, steps of 3 pixels in one line start the drag on the fourth, at 12.
        if ((s.data.position - s.data.pressPosition).Length() < dragThresholdPixels) return;
        s.dragging = true;
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(s.data); });
        // The drag takes the press over: the pressed element lets go and will not click.
        if (s.press.get() != drag) {
            Execute<IPointerUpHandler>(s.press.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(s.data); });
            s.press.reset();
            s.eligibleForClick = false;
        }
    }
    // The frame that starts a drag can send OnBeginDrag and OnDrag in turn; a still pointer sends
    // no OnDrag.
    if (s.data.delta.x != 0 || s.data.delta.y != 0) {
        Execute<IDragHandler>(s.drag.get(), [&](IDragHandler& h) { h.OnDrag(s.data); });
    }
}

// Sends up, then click, then end-drag. The state is cleared last, so IsDragging() still answers
// true inside these handlers if a drag was under way.
void EventSystem::EndPress(Object* hit) {
    State& s = S();
    Object* press = s.press.get();
    Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(s.data); });
    Object* releaseClick = FindHandler<IPointerClickHandler>(hit);
    // Compares handlers, not the elements hit: pressing a button's label and releasing on its icon
    // both lead to the button and click it, while releasing over another button does not.
    if (s.eligibleForClick && releaseClick && s.click.get() == releaseClick) {
        Execute<IPointerClickHandler>(releaseClick, [&](IPointerClickHandler& h) { h.OnPointerClick(s.data); });
    }
    if (s.dragging) {
        Execute<IEndDragHandler>(s.drag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(s.data); });
    }
    s.pressing = s.dragging = s.eligibleForClick = false;
    s.press.reset();
    s.click.reset();
    s.drag.reset();
}

// Ends the press like EndPress but without a click.
void EventSystem::CancelPress() {
    State& s = S();
    Execute<IPointerUpHandler>(s.press.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(s.data); });
    if (s.dragging) Execute<IEndDragHandler>(s.drag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(s.data); });
    s.pressing = s.dragging = s.eligibleForClick = false;
    s.press.reset();
    s.click.reset();
    s.drag.reset();
}

// ---- lookups -----------------------------------------------------------------------------

namespace {
// Reverse draw order: the last drawn (top-most) first.
Object* FindTopMost(const RectTransform& rt, std::string_view name) {
    const auto& children = rt.LaidOutChildren();
    for (size_t i = children.size(); i-- > 0;) {
        if (Object* found = FindTopMost(*children[i], name)) return found;
    }
    Object* o = rt.GetObject();
    // Checked after the children, so a descendant with the same name is found before its ancestor.
    return o->Name() == name && o->ActiveInHierarchy() ? o : nullptr;
}
}  // namespace

Object* FindUIObjectByName(std::string_view name) {
    UILayout::UpdateAll();
    static std::vector<Canvas*> roots;
    Canvas::SortedRoots(roots);
    for (size_t i = roots.size(); i-- > 0;) {
        if (Object* found = FindTopMost(*roots[i]->rectTransform(), name)) return found;
    }
    return nullptr;
}

std::optional<Vec2> UIElementCenterOnScreen(Object* object) {
    if (!object || !object->ActiveInHierarchy()) return std::nullopt;
    UILayout::UpdateAll();
    // Climbs to the nearest object with a RectTransform, so an object without one reports its
    // parent's centre. The result is empty if there is none up to the root, or if the one found
    // has no layout yet.
    for (Object* o = object; o; o = o->Parent()) {
        if (RectTransform* rt = o->GetComponent<RectTransform>()) {
            if (!rt->IsLaidOut()) return std::nullopt;
            return rt->ScreenCenter();
        }
    }
    return std::nullopt;
}

}  // namespace tessera
