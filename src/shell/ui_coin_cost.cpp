/*
 * Writes a price into its label as plain digits, if one is set.
 */
#include "shell/ui_coin_cost.h"

#include <string>

#include "platform/ui/ui_label.h"

namespace tessera {

void UICoinCost::UpdateCoinCost(int32_t cost) {
    if (coinCostText) coinCostText->text = std::to_string(cost);
}

}  // namespace tessera
