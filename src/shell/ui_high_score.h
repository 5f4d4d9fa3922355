#pragma once
// UIHighScore: shows the high score of the current mode when enabled and each rise of it while
// enabled. The label may be absent.
#include <cstdint>

#include "platform/event.h"
#include "platform/object.h"
#include "platform/ref.h"

namespace tessera {

class UILabel;

class UIHighScore : public Component {
public:
    Ref<UILabel> highScore;
    UIHighScore() = default;
    // The label given here is there when the component first wakes (on an active object that is
    // at once).
    explicit UIHighScore(UILabel* label) : highScore(label) {}
    void OnEnable() override;
    void OnDisable() override;

private:
    void Show(int32_t value);
    Subscription sub_;
};

}  // namespace tessera
