/*
 * Converts between UI and world coordinates for the HUD and builds its plates and labels. Both
 * conversions go through the main camera and run a layout pass before they read any rectangle, and
 * both report failure in their return value instead of giving a made-up point.
 */
#include "shell/ingame/ingame_look.h"

#include "platform/scene/camera.h"
#include "platform/ui/ui.h"

namespace tessera {

std::optional<Vec3> UIElementWorldPosition(Object* uiElement) {
    Camera* camera = Camera::Main();
    if (!uiElement || !camera) return std::nullopt;
    UILayout::UpdateAll();
    auto* rt = uiElement->GetComponent<RectTransform>();
    if (!rt || !rt->IsLaidOut()) return std::nullopt;
    Vec3 world = camera->ScreenToWorld(rt->ScreenCenter());
    world.z = 0;
    return world;
}

bool PlaceUIOverWorldPoint(Object* uiElement, Vec3 world) {
    Camera* camera = Camera::Main();
    if (!uiElement || !camera || !uiElement->Parent()) return false;
    UILayout::UpdateAll();
    auto* parentRt = uiElement->Parent()->GetComponent<RectTransform>();
    auto* rt = uiElement->GetComponent<RectTransform>();
    if (!parentRt || !rt || !parentRt->IsLaidOut()) return false;
    Vec2 local;
    if (!parentRt->ScreenToLocal(camera->WorldToScreen(world), local)) return false;
    const Rect& box = parentRt->rect();
    // A laid-out element keeps its actual size, read before the anchors change; sizeDelta stands
    // in while the width is still zero.
    const Vec2 size = rt->rect().w > 0 ? Vec2{rt->rect().w, rt->rect().h} : rt->sizeDelta;
    rt->SetAnchors({0, 0}, {0, 0}).SetPivot({0.5f, 0.5f}).SetSize(size);
    // With both anchors at the parent's lower-left corner, the offset counts from there: if box.x
    // is -540, a local x of 100 becomes 640.
    rt->SetAnchoredPosition({local.x - box.x, local.y - box.y});
    return true;
}

Object* CreateHudPill(Object* parent, const std::string& name, Vec2 anchor, Vec2 position, Vec2 size) {
    UIImage* pill = CreateUIImage(parent, name, "button", InGameLook::PillColor());
    // The slice scale follows the height: a pill 104 units high gets 104 / 128 = 0.8125.
    pill->SetNineSlice(58, size.y / 128.0f);
    pill->rectTransform()->Place(anchor, position, size);
    pill->raycastTarget = false;
    return pill->GetObject();
}

UILabel* CreateHudLabel(Object* parent, const std::string& name, const std::string& text, float size, Color color) {
    UILabel* label = CreateUILabel(parent, name, text, size, color);
    label->bold = true;
    label->shadow = true;
    label->shadowColor = Color{0, 0, 0, 0.35f};
    return label;
}

}  // namespace tessera
