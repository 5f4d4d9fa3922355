#pragma once
// The UI's share of the pointer, and lookups by name for scripts.
//
// EventSystem::Process runs once a frame right after the host has filled Input (before any
// Update). It lays the canvases out, finds the top-most raycast target under the pointer
// (canvases by sort order, then draw order: later siblings and children are on top; clipping
// scroll views and canvas groups that do not block raycasts are respected), and delivers the
// pointer events of ui_events.h. A press that starts on a raycast target is claimed for the UI
// (Input::ClaimForUI), so world code reading Input::GetFire1Down() and friends sees nothing of
// it, release included. A dialog blocks everything under it by covering the screen with a
// raycast-target backdrop (CreateUIBackdrop in ui_factory.h).
#include <optional>
#include <string_view>

#include "platform/math.h"
#include "platform/object.h"

namespace tessera {

class RectTransform;

class EventSystem {
public:
    static void Process();
    // Forgets the press, hover and focus (scene changes, tests).
    static void Reset();

    // The top-most raycast target at a screen point (lays the UI out first), or null.
    static Object* RaycastAt(Vec2 screen);
    // Whether the pointer was over a raycast target in the last Process.
    static bool IsPointerOverUI();
    static Object* HoveredObject();
    // The object that took the current press (its down or click handler), if any.
    static Object* PressedObject();
    static bool IsDragging();

    // The focused element (an input field). Setting it deselects the previous one first.
    static Component* Selected();
    static void SetSelected(Component* component);

    // How far (screen pixels) the pointer moves before a press turns into a drag.
    static inline float dragThresholdPixels = 12;

private:
    static Object* Raycast(Vec2 screen);
    static Object* RaycastNode(RectTransform& rt, Vec2 canvasPoint);
    static void UpdateHover(Object* hit);
    static void StartPress(Object* hit);
    static void MovePress();
    static void EndPress(Object* hit);
    static void CancelPress();
};

// The first active UI object of that name, searching from the top-most (so that "tap
// CloseButton" reaches the newest dialog), or null.
Object* FindUIObjectByName(std::string_view name);
// The screen point (pixels) at the centre of a UI object's rectangle, after a layout pass;
// nothing for a null or inactive object or one outside every canvas.
std::optional<Vec2> UIElementCenterOnScreen(Object* object);

}  // namespace tessera
