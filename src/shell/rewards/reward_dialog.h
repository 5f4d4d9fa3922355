#pragma once
// RewardDialog (REWARD): shows what was just granted, one item per reward (display only; the
// rewards were granted before it opens). Root "RewardDialog", items under "RewardList", buttons
// "RewardOkButton" and "RewardCloseButton".
#include <optional>
#include <vector>

#include "config/reward.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "shell/base_dialog.h"

namespace tessera {

class RewardDialog : public BaseDialog {
public:
    Ref<Object> rewardList;  // the items' row

    // An empty list (or no reward) closes the dialog.
    void Set(const std::vector<Reward>& rewards, int32_t xTimes);
    void Set(const std::optional<Reward>& reward, int32_t xTimes);
    // The items on show (tests).
    int ItemCount() const;
};

Object* RewardDialogTemplate(Object* parent);

// Lays out reward items side by side under `row` (centred, `size` each).
void AddRewardItems(Object* row, const std::vector<Reward>& rewards, int32_t xTimes, float size);

}  // namespace tessera
