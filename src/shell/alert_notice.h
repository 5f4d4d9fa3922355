#pragma once
// The in-game face of the platform's native alerts: each alert shows as a small card over
// everything (title, message, an OK button) until the player taps OK. Lives on its own canvas
// above the dialogs; alerts that come while one shows replace it.
#include "platform/event.h"
#include "platform/object.h"
#include "platform/ref.h"

namespace tessera {

class AlertNotice : public Component {
public:
    void Awake() override;
    void OnDestroy() override;
    Object* Current() const { return current_.get(); }

private:
    Subscription sub_;
    Ref<Object> current_;
};

}  // namespace tessera
