#pragma once
// The game scene: camera fitted to the board's width (with the clear jolt), the object pool with
// the effect templates, the score manager, the board's effects, the game controller with its
// board anchor, the piece bar with its slots, and the hooks the controller and the bar use to
// reach what is installed so far (bar, sound, score, effects, a revive-offer stand-in). Scenario
// commands and dump fields of the game are registered here too (app/game_commands.h).
#include <vector>

#include "platform/math.h"

namespace tessera {

class Host;

// Scene values: where things sit. World units; the
// camera shows `cameraWidth` across the screen, y up, the screen's middle at y = 0.
struct GameSceneTuning {
    float cameraWidth = 23.0f;
    Color background = Color::FromHex(0x18203A);
    Vec3 boardCenter{0, 4.6f, 0};
    float boardFrameMargin = 0.9f;  // frame around the cells, each side

    // Slot markers. MatchLine (outside tutorials) leaves room under the pieces for the rotate
    // button; Match3 and tutorials use the lower row.
    std::vector<Vec3> slotsWithOutRotate{{-7.3f, -11.4f, 0}, {0, -11.4f, 0}, {7.3f, -11.4f, 0}};
    std::vector<Vec3> slotsWithRotate{{-7.3f, -10.4f, 0}, {0, -10.4f, 0}, {7.3f, -10.4f, 0}};
    Vec3 rotationHolderPosition{0, -16.9f, 0};
    Vec3 powerupHolderPosition{0, -18.2f, 0};
    Vec3 scoreMultiplierPosition{0, 16.6f, 0};
    Vec3 barPanelCenter{0, -11.0f, 0};
    Vec2 barPanelSize{22.2f, 9.4f};
    Vec3 tapToTurnPosition{0, -17.2f, 0};

    // The loading screen stays at least this long (seconds) before the main menu: long enough to
    // see the logo, which the main menu then shows again, and no longer, as it holds up the start.
    float delayToSwitchScreen = 0.12f;
    // ... then fades out over this many seconds.
    float loadingFadeSeconds = 0.08f;
    // ... and at most this long (real seconds) for a backend sign-in that does not answer.
    float maxSignInWait = 6.0f;
};

// Builds the scene into the empty world.
void BuildGameScene(Host& host, const GameSceneTuning& tuning = {});

}  // namespace tessera
