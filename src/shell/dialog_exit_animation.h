#pragma once
// DialogExitAnimation: on an inactive child of a dialog; activating it shrinks and fades the
// panel, then runs onDone (usually the dialog's close).
#include <functional>

#include "platform/object.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace tessera {

class DialogExitAnimation : public Component {
public:
    Ref<Object> panel;
    float seconds = 0.3f;
    std::function<void()> onDone;

    void OnEnable() override;

private:
    Routine Play();
};

}  // namespace tessera
