/*
 * Small helpers for UI code that accept missing objects: a null argument or absent camera gives no
 * action, null or a zero value instead of a crash. The last one formats a duration as text.
 */
#include "shell/ui_extensions.h"

#include <cstdio>

#include "platform/scene/camera.h"
#include "platform/scene/sprite_renderer.h"
#include "platform/ui/rect_transform.h"

namespace tessera {

void UIExtensions::SafeSetActive(Object* object, bool active) {
    if (object) object->SetActive(active);
}

void UIExtensions::SafeSetActive(SpriteRenderer* renderer, bool active) {
    if (renderer) SafeSetActive(renderer->GetObject(), active);
}

void UIExtensions::SafeSetActive(Component* component, bool active) {
    if (component) SafeSetActive(component->GetObject(), active);
}

// The template builds the object without a parent, and it is attached afterwards. A template that
// returns null yields null.
Object* UIExtensions::AddChildFromTemplate(Object* parent, Template tmpl) {
    if (!parent || !tmpl) return nullptr;
    Object* o = tmpl(nullptr);
    if (o) o->SetParent(parent, false);
    return o;
}

Rect UIExtensions::GetScreenSpaceRect(const RectTransform* rect) {
    if (!rect) return Rect{};
    return rect->ScreenRect();
}

// Without a main camera the result is (0, 0), which callers cannot tell from a real point there.
Vec2 UIExtensions::WorldToScreenPoint(Vec3 position) {
    Camera* camera = Camera::Main();
    return camera ? camera->WorldToScreen(position) : Vec2{};
}

// Days appear only when there are any: 3661 s gives "01:01:01", 90061 s gives "1:01:01:01" and -5
// s gives "-00:00:05".
std::string UIExtensions::TimeSpanToString(std::chrono::seconds span) {
    long long total = span.count();
    const bool negative = total < 0;
    // Negated as unsigned, so the most negative value does not overflow.
    unsigned long long s = negative ? 0ULL - static_cast<unsigned long long>(total) : static_cast<unsigned long long>(total);
    const unsigned long long days = s / 86400;
    s %= 86400;
    char buf[64];
    if (days > 0) {
        std::snprintf(buf, sizeof buf, "%s%llu:%02llu:%02llu:%02llu", negative ? "-" : "", days, s / 3600, (s / 60) % 60, s % 60);
    } else {
        std::snprintf(buf, sizeof buf, "%s%02llu:%02llu:%02llu", negative ? "-" : "", s / 3600, (s / 60) % 60, s % 60);
    }
    return buf;
}

}  // namespace tessera
