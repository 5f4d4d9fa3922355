#pragma once
// UICoinCost: the price label of a coin button (revive, rotate, power-ups).
#include <cstdint>

#include "platform/object.h"
#include "platform/ref.h"

namespace tessera {

class UILabel;

class UICoinCost : public Component {
public:
    Ref<UILabel> coinCostText;
    void UpdateCoinCost(int32_t cost);
};

}  // namespace tessera
