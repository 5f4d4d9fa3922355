/*
 * Keeps a row of tabs in step with its sprites and pages. Buttons subscribe in Awake and pass
 * pointer events to their group, which holds the selection. Selecting runs the old tab's Deselect
 * and the new one's Select, then repaints the sprites and switches the pages.
 */
#include "shell/tab_group.h"

#include "platform/ui/ui_image.h"

namespace tessera {

void TabGroup::Subscribe(TabButton* button) {
    if (!button) return;
    for (const Ref<TabButton>& t : tabButtons) {
        if (t.get() == button) return;
    }
    tabButtons.emplace_back(button);
}

void TabGroup::Start() {
    for (const Ref<TabButton>& t : tabButtons) {
        if (t) {
            OnTabSelected(t.get());
            return;
        }
    }
}

void TabGroup::OnTabEnter(TabButton* button) {
    ResetTabs();
    if (!button) return;
    if (!selectedTabButton || selectedTabButton.get() != button) {
        if (button->background) button->background->sprite = tabHover;
    }
}

void TabGroup::OnTabExit(TabButton* /*button*/) { ResetTabs(); }

void TabGroup::OnTabSelected(TabButton* button) {
    if (!button) return;
    if (selectedTabButton) selectedTabButton->Deselect();
    selectedTabButton = button;
    button->Select();
    // Runs after selectedTabButton has changed, so the previous tab falls back to tabIdle too.
    ResetTabs();
    if (button->background) button->background->sprite = tabActive;
    // Sibling position, not the order of registration, picks the page: index 2 shows
    // objectsToSwap[2], and an index past the list hides every page.
    const int index = button->GetObject()->SiblingIndex();
    for (size_t i = 0; i < objectsToSwap.size(); ++i) {
        if (Object* page = objectsToSwap[i].get()) page->SetActive(static_cast<int>(i) == index);
    }
}

void TabGroup::ResetTabs() {
    for (const Ref<TabButton>& t : tabButtons) {
        if (!t || (selectedTabButton && t.get() == selectedTabButton.get())) continue;
        if (t->background) t->background->sprite = tabIdle;
    }
}

void TabButton::Awake() {
    if (!background) background = GetObject()->GetComponent<UIImage>();
    if (tabGroup) tabGroup->Subscribe(this);
}

void TabButton::OnPointerEnter(const PointerEventData&) {
    if (tabGroup) tabGroup->OnTabEnter(this);
}

void TabButton::OnPointerExit(const PointerEventData&) {
    if (tabGroup) tabGroup->OnTabExit(this);
}

void TabButton::OnPointerClick(const PointerEventData&) {
    if (tabGroup) tabGroup->OnTabSelected(this);
}

void TabButton::Select() {
    if (OnTabSelcted) OnTabSelcted();
}

void TabButton::Deselect() {
    if (OnTabDeSelcted) OnTabDeSelcted();
}

}  // namespace tessera
