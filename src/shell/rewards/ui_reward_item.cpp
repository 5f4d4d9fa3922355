/*
 * Builds a reward tile and fills it in. CreateUIRewardItem makes the tile with a coin icon and an
 * empty amount, and Set later puts in the actual reward.
 */
#include "shell/rewards/ui_reward_item.h"

#include "config/sprite_config_manager.h"
#include "platform/ui/ui.h"
#include "shell/shell_look.h"

namespace tessera {

void UIRewardItem::Set(const std::optional<Reward>& reward, int32_t xTimes) {
    if (!reward) return;
    if (UIImage* image = icon.get()) {
        if (auto sprite = SpriteConfigManager::Instance().GetSprite(reward->rewardType)) image->sprite = *sprite;
    }
    // Widened before multiplying: 2 x 1500000000 is 3000000000, more than a 32-bit int can hold.
    if (UILabel* text = amountText.get()) text->text = std::to_string(static_cast<int64_t>(xTimes) * reward->qty);
}

// The parts scale with `size`: at 200 the icon is 100 square, the amount's text 44 and its strip
// 60 high. None of the images catch taps.
UIRewardItem* CreateUIRewardItem(Object* parent, const std::string& name, float size) {
    UIImage* tile = CreateUIImage(parent, name, "circle", Color::FromHex(0xEEF2FB));
    tile->rectTransform()->Place(UIAnchor::Center, {0, 0}, {size, size});
    tile->raycastTarget = false;
    UIImage* image = CreateUIImage(tile->GetObject(), "Icon", "icon_coin");
    image->rectTransform()->Place(UIAnchor::Center, {0, size * 0.12f}, {size * 0.5f, size * 0.5f});
    image->preserveAspect = true;
    image->raycastTarget = false;
    UILabel* amount = CreateUILabel(tile->GetObject(), "Amount", "", size * 0.22f, Color::FromHex(0x2B3350));
    amount->bold = true;
    amount->rectTransform()->Place(UIAnchor::Bottom, {0, size * 0.08f}, {size, size * 0.3f});
    auto* item = tile->GetObject()->AddComponent<UIRewardItem>();
    item->icon = image;
    item->amountText = amount;
    return item;
}

}  // namespace tessera
