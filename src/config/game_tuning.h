#pragma once
// GameTuning: the values the game controller, the bar and the holders are tuned by, in one
// record, read from the configuration: the shipped asset "Configs/GameTuning" holds every value
// but the revives, which are the remote key MaxReviveCount (Configs/GameConfig holds its local
// default). The controller reads the record once per game, when the game is reset, so a game
// keeps the values it began with.
#include <cstdint>
#include <string>
#include <vector>

#include "config/config_records.h"
#include "platform/math.h"

namespace tessera {

// The defaults are those of a controller nothing has configured.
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

// The asset the game's tuning ships in.
inline constexpr const char* kGameTuningAsset = "Configs/GameTuning";

// The values the game ships with, compiled in (the asset holds the same): the defaults above
// with three the game's world and frame call for. 60 frames a second. One world unit is about
// 47 px on a 1080 px wide screen, so a whole unit of travel per frame would make a slow drag read
// as a tap: a fifth of a unit still tells a tap from a drag. Time bombs only once the player has
// cleared ten times.
const GameTuning& ShippedGameTuning();

// Tuning asset text over `base`, member by member, members named as the record's fields (a
// vector is an object with "x", "y" and "z"): an absent member keeps base's value; a member of
// the wrong type or a value that cannot be right is logged with its name and keeps base's value,
// and the other members still apply. Text that is not a JSON object is logged and gives `base`.
// MaxReviveCount is not read here: the revives are the remote key's.
GameTuning ParseGameTuning(const std::string& text, const GameTuning& base, const std::string& source);

// The asset over ShippedGameTuning(); a missing asset is logged and the shipped values kept.
GameTuning LoadGameTuning();

// `local` (the asset's values) with the remote values over it (MaxReviveCount). A value that
// cannot be right (a size or speed that is not positive, a delay or count below zero, a number
// that is not finite) is logged by name and the default of a new record kept in its place.
GameTuning ReadGameTuning(const GameTuning& local, const RemoteConfig& remote);

// The names of the members of `t` that cannot be right (see ReadGameTuning).
std::vector<std::string> UnsoundTuningValues(const GameTuning& t);

}  // namespace tessera
