#pragma once
// The saved game in progress: one record per mode, stored through the save system under the
// mode's name ("Match3", "MatchLine") when the player pauses or leaves the app during play, and
// restored once at the start of the next game of that mode (then deleted). The bar is not
// stored; a restored game gets a fresh fill.
//
// GameManager::SaveGamePlayState / LoadFromSaveState / ClearGamePlaySave do the work
// (game/game_manager_save.cpp) and announce a written or deleted record (OnGameSaved,
// OnGameSaveCleared).
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "board/grid_unit_data.h"
#include "config/game_enums.h"

namespace tessera {

class GameManager;

// The stored record, JSON with exactly these member names.
struct SaveGamePlayState {
    std::vector<PentoUnitData> pentoUnitDatas;  // one per square on the board, row by row
    int32_t Score = 0;
    int32_t RotateUsesLeft = 0;                  // MatchLine: the rotate button's uses; 0 in Match3
    int32_t NumOfpentominoClearTriggerCount = 0;
    int32_t CoinsCollected = 0;

    bool operator==(const SaveGamePlayState&) const = default;
};

void to_json(nlohmann::json& j, const SaveGamePlayState& s);

// Reads a stored record. False (with `why` set) when it cannot be used: not an object, no square
// list, a score that is not a non-negative integer. Counters that are missing or mistyped read
// as 0; squares are read leniently (PentoUnitData) and checked when they are placed.
bool ReadSaveGamePlayState(const nlohmann::json& j, SaveGamePlayState& out, std::string& why);

// Keys of the save system.
struct SavedGameKeys {
    // The record of a mode: its value name ("Match3", "MatchLine"); empty for any other mode.
    static std::string RecordKey(GameMode mode);
    // Deleted with the record: "<mode>SCORE", and "ROTATES" for MatchLine. Never written.
    static std::vector<std::string> ExtraKeys(GameMode mode);
    // Stored setting written beside the record and deleted with it: the mode's best from before
    // the saved game began ("<mode>BEST_AT_START"). The record cannot hold it (its member names
    // are fixed), and once the game has set a new best the stored best no longer tells whether
    // there was one before; a revive offer measures against it. Empty for any other mode.
    static std::string BestAtStartKey(GameMode mode);
};

// Places the stored squares on the board of `gm` (the restore's placing step): squares whose cell
// is off the board, already taken or whose colour is not 1 to 6 are skipped with a log line.
// Placing them never completes a drop. Returns the number of squares placed.
int32_t LoadFromSaveStateCoroutinue(GameManager& gm, const std::vector<PentoUnitData>& pentominoList);

}  // namespace tessera
