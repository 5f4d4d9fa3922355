#pragma once
// TapToTurnText: the hint under the bar that a tap turns a piece. It shows exactly while a
// Match3 game is being played outside tutorials (where a turn is free), and keeps the world text
// beside it in the current language.
#include "platform/event.h"
#include "platform/object.h"

namespace tessera {

class TapToTurnText : public Component {
public:
    static constexpr const char* kTextKey = "tapToTurn";

    // Shows or hides the hint's object for the current game.
    void Refresh();
    // What Refresh decides, for the current game.
    static bool ShouldShow();

    void Awake() override;
    void OnDestroy() override { languageChanged_.Unsubscribe(); }

private:
    void Localize();
    Subscription languageChanged_;
};

}  // namespace tessera
