#pragma once
// TabGroup and TabButton: a row of tabs over a set of pages. Tabs register with their group
// when created; the group selects its first registered tab when it starts. Selecting a tab
// shows the page whose index is the tab's position among its siblings and hides the others.
//
//   auto* group = tabsRow->AddComponent<TabGroup>();
//   group->objectsToSwap = {dailyPage, weeklyPage, allTimePage};
//   for (Object* t : {daily, weekly, allTime}) t->AddComponent<TabButton>(group);
//
// Looks: every tab but the selected one shows `tabIdle`; the pointer over an unselected tab
// shows `tabHover`; the selected tab shows `tabActive` (sprite names).
#include <functional>
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/ref.h"
#include "platform/ui/ui_events.h"

namespace tessera {

class TabButton;
class UIImage;

class TabGroup : public Component {
public:
    std::vector<Ref<TabButton>> tabButtons;
    std::string tabIdle = "tab";
    std::string tabHover = "tab";
    std::string tabActive = "tab_selected";
    Ref<TabButton> selectedTabButton;
    // One page per tab, in the order of the tabs among their siblings.
    std::vector<Ref<Object>> objectsToSwap;

    void Subscribe(TabButton* button);
    void OnTabEnter(TabButton* button);
    void OnTabExit(TabButton* button);
    void OnTabSelected(TabButton* button);
    void ResetTabs();

    void Start() override;
};

class TabButton : public UIBehaviour, public IPointerEnterHandler, public IPointerExitHandler, public IPointerClickHandler {
public:
    TabButton() = default;
    explicit TabButton(TabGroup* group) : tabGroup(group) {}

    Ref<TabGroup> tabGroup;
    Ref<UIImage> background;
    std::function<void()> OnTabSelcted;
    std::function<void()> OnTabDeSelcted;

    void Awake() override;
    void OnPointerEnter(const PointerEventData& e) override;
    void OnPointerExit(const PointerEventData& e) override;
    void OnPointerClick(const PointerEventData& e) override;

    void Select();
    void Deselect();
};

}  // namespace tessera
