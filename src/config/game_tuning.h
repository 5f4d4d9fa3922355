#pragma once
// GameTuning: the values the game controller, the bar and the holders are tuned by, in one
// record. The scene may set its own (another world scale, another frame rate); the game
// configuration supplies what it holds (the revives a game starts with). The controller reads
// the record once per game, when the game is reset, so a game keeps the values it began with.
#include <cstdint>
#include <vector>
#include <string>

#include "config/config_records.h"
#include "platform/math.h"

namespace tessera {

struct GameTuning {
    int32_t numberOfpolyominoUnitStandNextToEachOthers = 3;  // smallest Match3 group that clears
    float spacing = 2.0f;                                    // between cell centres; one square's size
    Vec3 polyominoHolderDefaultScale{0.7f, 0.7f, 0.7f};      // a piece resting in the bar
    float rotateSpeed = 6;
    float dragSpeed = 12;
    float touchOrDragThresHold = 1;                          // pointer travel that makes a touch a drag
    Vec3 movingOffset{0, 3, 0};                              // a dragged piece sits above the finger
    float refillDelayTime = 0.3f;                            // after the last piece of the bar lands
    int32_t numberOfStartColor = 2;                          // colours in play at score 0
    int32_t colorIncreasementStep = 10;                      // score per extra colour
    bool increaseNumberOfColorBaseOnPlayerScore = true;
    int32_t callTimeOutOnClearing = 0;                       // clears before time bombs may appear
    float timeoutDuration = 15.0f;                           // seconds of a time bomb
    int32_t BombTileMaxCount = 3;                            // time bombs the bar may arm at first
    int32_t targetFrameRate = 30;
    int64_t MaxReviveCount = 1;                              // revives a game starts with

    bool operator==(const GameTuning&) const = default;
};

// `scene` with what the configuration holds (MaxReviveCount from the remote values). A value
// that cannot be right (a size or speed that is not positive, a delay or count below zero, a
// number that is not finite) is logged by name and the default of a new record kept in its place.
GameTuning ReadGameTuning(const GameTuning& scene, const RemoteConfig& remote);

// The names of the members of `t` that cannot be right (see ReadGameTuning).
std::vector<std::string> UnsoundTuningValues(const GameTuning& t);

}  // namespace tessera
