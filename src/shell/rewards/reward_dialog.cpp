/*
 * Shows rewards that were already paid, as a centred row of items. Both forms of Set end in
 * AddRewardItems, which the milestone dialog uses as well, and close the dialog when there is
 * nothing to show. The template only builds the frame and an empty row, so Set has to follow the
 * push.
 */
#include "shell/rewards/reward_dialog.h"

#include <string>

#include "config/ui_localization.h"
#include "platform/ui/ui.h"
#include "shell/dialog_look.h"
#include "shell/rewards/ui_reward_item.h"

namespace tessera {

void AddRewardItems(Object* row, const std::vector<Reward>& rewards, int32_t xTimes, float size) {
    // The empty case must leave here: size() - 1 below is unsigned and would wrap to a huge
    // number.
    if (!row || rewards.empty()) return;
    const float gap = size * 0.15f;
    const float width = static_cast<float>(rewards.size()) * size + static_cast<float>(rewards.size() - 1) * gap;
    for (size_t i = 0; i < rewards.size(); ++i) {
        UIRewardItem* item = CreateUIRewardItem(row, "RewardItem" + std::to_string(i), size);
        // Centres the row on 0. Three items of 200 have gaps of 30 and a width of 660, which puts
        // their centres at -230, 0 and 230.
        const float x = -width / 2 + size / 2 + static_cast<float>(i) * (size + gap);
        item->GetObject()->GetComponent<RectTransform>()->Place(UIAnchor::Center, {x, 0}, {size, size});
        item->Set(rewards[i], xTimes);
    }
}

void RewardDialog::Set(const std::vector<Reward>& rewards, int32_t xTimes) {
    if (rewards.empty()) {
        OnClose();
        return;
    }
    // Items are added to the row, never replaced, so a second Set would lay its items over the
    // first ones.
    AddRewardItems(rewardList.get(), rewards, xTimes, rewards.size() > 2 ? 200.0f : 240.0f);
}

void RewardDialog::Set(const std::optional<Reward>& reward, int32_t xTimes) {
    if (!reward) {
        OnClose();
        return;
    }
    Set(std::vector<Reward>{*reward}, xTimes);
}

int RewardDialog::ItemCount() const {
    Object* row = rewardList.get();
    // Counts the row's direct children, of which AddRewardItems makes one per reward.
    return row ? static_cast<int>(row->Children().size()) : 0;
}

Object* RewardDialogTemplate(Object* parent) {
    DialogFrame f = LocalizeTitle(BuildDialogFrame(parent, "RewardDialog", "", {860, 860}), "rewardTitle");
    Object* panel = f.panel->GetObject();
    Localize(AddDialogText(f, "Message", "", -230, 90), "rewardBody");
    Object* row = CreateUIObject("RewardList", panel);
    row->GetComponent<RectTransform>()->Place(UIAnchor::Center, {0, -20}, {780, 260});
    UIButton* ok = LocalizeButton(AddDialogButton(f, "RewardOkButton", "", DialogLook::PrimaryButton(), 70), "rewardOk");
    UIButton* close = AddDialogCloseButton(f, "RewardCloseButton");
    auto* dialog = f.root->AddComponent<RewardDialog>();
    dialog->rewardList = row;
    Ref<RewardDialog> ref = dialog;
    // Both buttons only close, since there is nothing left to claim.
    ok->AddListener([ref] { if (ref) ref->OnClose(); });
    close->AddListener([ref] { if (ref) ref->OnClose(); });
    return f.root;
}

}  // namespace tessera
