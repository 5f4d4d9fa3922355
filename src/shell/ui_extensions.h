#pragma once
// Null-tolerant helpers for UI code: showing and hiding things that may be gone, building
// children from templates, screen rectangles, and the countdown text format.
#include <chrono>
#include <functional>
#include <string>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"

namespace tessera {

class RectTransform;
class SpriteRenderer;

struct UIExtensions {
    // Show or hide the object (or the object of the component) when there is one.
    static void SafeSetActive(Object* object, bool active);
    static void SafeSetActive(const Ref<Object>& object, bool active) { SafeSetActive(object.get(), active); }
    static void SafeSetActive(SpriteRenderer* renderer, bool active);
    static void SafeSetActive(Component* component, bool active);

    // Builds the template under `parent` (keeping its local placement) and returns the new root;
    // nothing without a parent or a template.
    static Object* AddChildFromTemplate(Object* parent, Template tmpl);
    // The same for a template whose root carries a T: `setup` runs on the new T before it is
    // placed under the parent. Null when the root has no T (the object is still placed).
    template <typename T>
    static T* AddChildFromTemplate(Object* parent, Template tmpl, const std::function<void(T*)>& setup = {}) {
        if (!parent || !tmpl) return nullptr;
        Object* o = tmpl(nullptr);
        if (!o) return nullptr;
        T* t = o->GetComponent<T>();
        if (t && setup) setup(t);
        o->SetParent(parent, false);
        return t;
    }

    // Screen rectangle (pixels, top-left origin) of a UI rectangle; all zero for none.
    static Rect GetScreenSpaceRect(const RectTransform* rect);
    // The main camera's screen point of a world position (zero without a camera).
    static Vec2 WorldToScreenPoint(Vec3 position);

    // "HH:mm:ss" below a day, "D:HH:mm:ss" from a day on; a negative span gets a leading '-'.
    // Whole seconds (fractions are dropped).
    static std::string TimeSpanToString(std::chrono::seconds span);
};

}  // namespace tessera
