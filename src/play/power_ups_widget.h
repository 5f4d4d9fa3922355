#pragma once
// PowerUpsWidget: the in-game panel with one button (PowerUpElement) per configured power-up,
// in the order of the configuration's PowerupsList, left to right. The in-game screen builds it
// with PowerUpsWidgetTemplate and moves it to the bar's power-up slot, below the middle of the
// bar, where the rotate button and the tap-to-turn hint sit: so the buttons keep the middle
// free and stand in two groups at the panel's edges (the left one takes the odd button).
#include <vector>

#include "config/power_up.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"

namespace tessera {

class PowerUpElement;

class PowerUpsWidget : public Component {
public:
    // Layout (reference units): the panel's size (the canvas's width), the room between the
    // outer buttons and the panel's edges, the distance between neighbouring button centres.
    inline static Vec2 panelSize{1080, 200};
    inline static float edgeMargin = 16;
    inline static float buttonSpacing = 136;

    // Centre x of button i of n, from the panel's middle.
    static float ButtonX(size_t i, size_t n);

    // The buttons built, in configuration order.
    std::vector<Ref<PowerUpElement>> elements;

    // Drops any button already under the panel, then builds one per configured power-up from
    // PowerUpManager's powerupElementTemplate (PowerUpElementTemplate without a manager) and
    // binds it to its record.
    void Awake() override;
    // Shown again (its screen is kept between games) after the configured power-ups changed:
    // the buttons are built anew.
    void OnEnable() override;

private:
    void Build();
    std::vector<PowerUp> built_;  // the records the buttons were built for
};

// Builds the power-up panel "PowerUpsWidget" under a UI parent (the in-game screen).
Object* PowerUpsWidgetTemplate(Object* parent);

}  // namespace tessera
