/*
 * The group owns the selection, and buttons ask it whether they are selected. SetGroup enters a
 * tab through Join, clicks go to Select, and Select switches the pages and raises the events.
 * Destroying a tab takes it out of its group.
 */
#include "platform/ui/ui_tabs.h"

#include "platform/ui/canvas.h"

#include <algorithm>

#include "platform/ui/ui_image.h"

namespace tessera {

// ---- group -------------------------------------------------------------------------------

void UITabGroup::Join(UITabButton* tab) {
    if (IndexOf(tab) >= 0) return;
    // Added before Select, which ignores tabs outside the list. The tab is selected whenever the
    // group has no selection, which includes the time after the selected tab has left.
    tabs_.push_back(tab);
    if (!selected_) {
        Select(tab);
    } else if (Object* page = tab->Page()) {
        page->SetActive(false);
    }
}

void UITabGroup::Leave(UITabButton* tab) {
    // Also drops references whose tab is gone; later tabs move down an index. If the selected tab
    // leaves, SelectedIndex gives -1 until another is selected or joins.
    std::erase_if(tabs_, [tab](const Ref<UITabButton>& t) { return !t || t.get() == tab; });
    if (selected_.get() == tab) selected_.reset();
}

void UITabGroup::Select(UITabButton* tab) {
    if (!tab || IndexOf(tab) < 0 || selected_.get() == tab) return;
    UITabButton* old = selected_.get();
    // Set before any event, so handlers already see the new selection. The old tab hears first,
    // before the pages switch; the new tab and the group hear after.
    selected_ = tab;
    if (old) old->onDeselected.Raise();
    ShowPages();
    tab->onSelected.Raise();
    onTabSelected.Raise(IndexOf(tab));
}

// An index out of range becomes null, which Select ignores.
void UITabGroup::Select(int index) { Select(Tab(index)); }

void UITabGroup::ShowPages() {
    for (const Ref<UITabButton>& t : tabs_) {
        if (UITabButton* tab = t.get()) {
            if (Object* page = tab->Page()) page->SetActive(tab == selected_.get());
        }
    }
}

int UITabGroup::SelectedIndex() const { return IndexOf(selected_.get()); }

UITabButton* UITabGroup::Tab(int index) const {
    return index >= 0 && index < Count() ? tabs_[static_cast<size_t>(index)].get() : nullptr;
}

int UITabGroup::IndexOf(const UITabButton* tab) const {
    if (!tab) return -1;
    for (size_t i = 0; i < tabs_.size(); ++i) {
        if (tabs_[i].get() == tab) return static_cast<int>(i);
    }
    return -1;
}

// ---- tab ---------------------------------------------------------------------------------

void UITabButton::SetGroup(UITabGroup* group) {
    if (UITabGroup* old = group_.get(); old && old != group) old->Leave(this);
    // Must precede Join: it may select this tab at once, and IsSelected reads group_.
    group_ = group;
    if (group) group->Join(this);
}

void UITabButton::SetPage(Object* page) {
    page_ = page;
    // Without a group the page keeps its state until the tab joins one.
    if (page && group_) page->SetActive(IsSelected());
}

bool UITabButton::IsSelected() const {
    UITabGroup* g = group_.get();
    return g && g->Selected() == this;
}

void UITabButton::RefreshLook() {
    UIGraphic* g = targetGraphic.get();
    if (!g) g = FindUIImage(GetObject());
    if (!g) return;
    bool selected = IsSelected();
    // Selected wins over hovered. An empty sprite name leaves the image as it is, while the tint
    // still applies.
    const std::string& sprite = selected ? activeSprite : hovered_ ? hoverSprite : idleSprite;
    g->stateTint = selected ? activeTint : hovered_ ? hoverTint : idleTint;
    if (UIImage* image = g->AsImage(); image && !sprite.empty() && image->sprite != sprite) image->sprite = sprite;
}

void UITabButton::OnDestroy() {
    if (UITabGroup* g = group_.get()) g->Leave(this);
}

void UITabButton::OnPointerClick(const PointerEventData&) {
    if (!interactable) return;
    auto* rt = static_cast<RectTransform*>(GetObject()->LayoutNode());
    if (rt && !rt->InteractableInTree()) return;
    if (UITabGroup* g = group_.get()) g->Select(this);
}

}  // namespace tessera
