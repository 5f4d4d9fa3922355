#pragma once
// UICurrentScore: shows the current score once, when enabled (end-of-game panels). The label
// may be absent.
#include "platform/object.h"
#include "platform/ref.h"

namespace tessera {

class UILabel;

class UICurrentScore : public Component {
public:
    Ref<UILabel> currentScore;
    void OnEnable() override;
};

}  // namespace tessera
