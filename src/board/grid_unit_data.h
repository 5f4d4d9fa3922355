#pragma once
// Stored forms of a cell index and of a square resting on the board. Saved games and tutorial
// data keep them as JSON with exactly these member names.
#include <cstdint>
#include <nlohmann/json.hpp>

#include "config/board_enums.h"

namespace tessera {

// A cell index: indexX is the row (0 at the top), indexY the column (0 at the left).
struct GridUnitData {
    int32_t indexX = 0;
    int32_t indexY = 0;

    GridUnitData() = default;
    GridUnitData(int32_t x, int32_t y) : indexX(x), indexY(y) {}
    bool operator==(const GridUnitData&) const = default;
};

// One square on the board.
struct PentoUnitData {
    GridUnitData gridUnitData;
    ::tessera::pentominoColor pentominoColor{};  // written as its number
    int32_t lifeCount = 0;                       // always written as 0, never read back
    ::tessera::COLLECTABLE COLLECTABLE = ::tessera::COLLECTABLE::NONE;  // written by name

    bool operator==(const PentoUnitData&) const = default;
};

// Reading is lenient: a missing or mistyped member keeps its default, so a damaged record still
// yields a square (a bad cell index is then refused by the board's index check).
void to_json(nlohmann::json& j, const GridUnitData& d);
void from_json(const nlohmann::json& j, GridUnitData& d);
void to_json(nlohmann::json& j, const PentoUnitData& d);
void from_json(const nlohmann::json& j, PentoUnitData& d);

}  // namespace tessera
