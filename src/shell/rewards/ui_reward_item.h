#pragma once
// UIRewardItem: one reward's icon and amount, in the reward dialogs and the ad break.
#include <optional>
#include <string>

#include "config/reward.h"
#include "platform/object.h"
#include "platform/ref.h"

namespace tessera {

class UIImage;
class UILabel;

class UIRewardItem : public Component {
public:
    Ref<UIImage> icon;
    Ref<UILabel> amountText;

    // Nothing without a reward. Otherwise the icon becomes the catalogue's sprite of the
    // reward's type (kept when the catalogue has none) and the amount xTimes x qty.
    void Set(const std::optional<Reward>& reward, int32_t xTimes);
};

// A reward item: a round tile with the icon over its amount, `size` reference units square.
UIRewardItem* CreateUIRewardItem(Object* parent, const std::string& name, float size = 220);

}  // namespace tessera
