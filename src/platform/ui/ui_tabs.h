#pragma once
// Tabs: a group in which exactly one tab is selected. Each tab may own a page object, shown
// while the tab is selected and hidden otherwise. The first tab to join a group is selected.
// A tab's target graphic (its own UIImage by default) shows the idle, hover or active look.
#include <string>
#include <vector>

#include "platform/event.h"
#include "platform/ui/ui_events.h"

namespace tessera {

class UITabButton;

class UITabGroup : public UIBehaviour {
public:
    // The index of the newly selected tab (in joining order).
    Event<int> onTabSelected;

    void Select(UITabButton* tab);
    void Select(int index);
    UITabButton* Selected() const { return selected_.get(); }
    int SelectedIndex() const;
    int Count() const { return static_cast<int>(tabs_.size()); }
    UITabButton* Tab(int index) const;
    int IndexOf(const UITabButton* tab) const;

private:
    friend class UITabButton;
    void Join(UITabButton* tab);
    void Leave(UITabButton* tab);
    void ShowPages();

    std::vector<Ref<UITabButton>> tabs_;
    Ref<UITabButton> selected_;
};

class UITabButton : public UIBehaviour,
                    public IPointerClickHandler,
                    public IPointerEnterHandler,
                    public IPointerExitHandler {
public:
    std::string idleSprite = "tab";
    std::string hoverSprite = "tab";
    std::string activeSprite = "tab_selected";
    Color idleTint = Color::White();
    Color hoverTint{0.9f, 0.94f, 1, 1};
    Color activeTint = Color::White();
    Ref<UIGraphic> targetGraphic;
    bool interactable = true;

    Event<> onSelected;
    Event<> onDeselected;

    // Joins `group` (leaving any earlier one). `page` (may be null) goes with the tab.
    void SetGroup(UITabGroup* group);
    void SetPage(Object* page);
    UITabGroup* Group() const { return group_.get(); }
    Object* Page() const { return page_.get(); }
    bool IsSelected() const;
    bool IsHovered() const { return hovered_; }

    UITabButton() { SetHasLook(); }
    void RefreshLook() override;
    void OnDisable() override { hovered_ = false; }
    void OnDestroy() override;
    void OnPointerClick(const PointerEventData& e) override;
    void OnPointerEnter(const PointerEventData& e) override { hovered_ = true; }
    void OnPointerExit(const PointerEventData& e) override { hovered_ = false; }

private:
    Ref<UITabGroup> group_;
    Ref<Object> page_;
    bool hovered_ = false;
};

}  // namespace tessera
