#pragma once
// SwitchGamePanel: offers the mode that is not being played. When enabled it shows
// `doduZevuzi` (the way to MatchLine) during a Match3 game and `zezarUrav` (the way to Match3)
// otherwise, hiding the other.
#include "platform/object.h"
#include "platform/ref.h"

namespace tessera {

class SwitchGamePanel : public Component {
public:
    Ref<Object> zezarUrav;
    Ref<Object> doduZevuzi;

    void OnEnable() override;
};

}  // namespace tessera
