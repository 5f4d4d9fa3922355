#pragma once
// GridBackground: shows the board's background while a board is in play. It hides the
// background when a game is being prepared and whenever a screen other than the in-game one is
// shown; a newly generated board shows it and restarts its ambient particles. Its scene
// animations are tweens kept by id:
//   "GridBG_Scale"   the background's scale-in (rewound here; played by whoever reveals it)
//   "GridParticle1", "GridParticle3"   the drifting particles over the background
// Listens from creation to destruction.
#include "platform/event.h"
#include "platform/object.h"
#include "platform/ref.h"

namespace tessera {

class GridBackground : public Component {
public:
    static constexpr const char* kScaleAnimation = "GridBG_Scale";
    static constexpr const char* kParticles1 = "GridParticle1";
    static constexpr const char* kParticles3 = "GridParticle3";

    // The object shown and hidden (a child of this one, so that this one keeps listening).
    Ref<Object> gridBackground;

    void Show();
    void Hide();

    void Awake() override;
    void OnDestroy() override;

private:
    static void RewindAnimations();
    SubscriptionBag subscriptions_;
};

}  // namespace tessera
