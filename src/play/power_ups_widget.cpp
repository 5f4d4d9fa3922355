/*
 * Lays out one button per configured power-up and rebuilds the row when the configuration differs
 * from the records it was built for. Build does all the work, first from Awake and later from
 * OnEnable, and binds each new button through PowerUpElement::Set.
 */
#include "play/power_ups_widget.h"

#include "config/game_config_manager.h"
#include "platform/log.h"
#include "platform/ui/ui.h"
#include "play/power_up_element.h"
#include "play/power_up_manager.h"

namespace tessera {

// Needs i < n, since n - 1 - i is unsigned and would wrap. With the default sizes `outer` is 540 -
// 16 - 62 = 462, so three buttons stand at -462, -326 and 462.
float PowerUpsWidget::ButtonX(size_t i, size_t n) {
    const size_t left = (n + 1) / 2;
    const float outer = panelSize.x / 2 - edgeMargin - PowerUpLook::buttonSize.x / 2;
    if (i < left) return -outer + buttonSpacing * static_cast<float>(i);
    return outer - buttonSpacing * static_cast<float>(n - 1 - i);
}

void PowerUpsWidget::Awake() { Build(); }

void PowerUpsWidget::OnEnable() {
    if (GameConfigManager::Instance().RemoteConfig().PowerupsList.PowerUps != built_) Build();
}

void PowerUpsWidget::Build() {
    Object* root = GetObject();
    // Buttons left in the panel's layout are replaced by the configured ones at once, so a
    // press this frame cannot reach a stale one.
    std::vector<PowerUpElement*> old;
    // The `true` includes inactive children, so hidden buttons are replaced as well.
    root->GetComponentsInChildren(old, true);
    for (PowerUpElement* e : old) {
        e->GetObject()->SetActive(false);
        Object::Destroy(e->GetObject());
    }
    elements.clear();

    const PowerUpManager* manager = PowerUpManager::Instance();
    Template tmpl = manager && manager->powerupElementTemplate ? manager->powerupElementTemplate : &PowerUpElementTemplate;
    const std::vector<PowerUp>& records = GameConfigManager::Instance().RemoteConfig().PowerupsList.PowerUps;
    // A copy, so that OnEnable can compare it with the configuration of that moment.
    built_ = records;
    for (size_t i = 0; i < records.size(); ++i) {
        Object* o = Instantiate(tmpl, {}, root);
        PowerUpElement* element = o ? o->GetComponent<PowerUpElement>() : nullptr;
        if (!element) {
            TLOG_ERROR("PowerUpsWidget: the button template built no PowerUpElement; "
                       << EnumName(records[i].powerUpType) << " has no button");
            if (o) Object::Destroy(o);
            // A failed button leaves a gap, because positions use the record's index; `elements`
            // gets shorter, so its indices may no longer match the records.
            continue;
        }
        if (auto* rt = o->GetComponent<RectTransform>()) {
            rt->SetAnchor(UIAnchor::Center);
            rt->SetAnchoredPosition({ButtonX(i, records.size()), 0});
        }
        element->Set(records[i]);
        elements.emplace_back(element);
    }
}

Object* PowerUpsWidgetTemplate(Object* parent) {
    Object* root = CreateUIObject("PowerUpsWidget", parent);
    root->GetComponent<RectTransform>()->Place(UIAnchor::Center, {0, 0}, PowerUpsWidget::panelSize);
    root->AddComponent<PowerUpsWidget>();
    return root;
}

}  // namespace tessera
