/*
 * Converts cell indexes and resting squares to and from their stored JSON. Reading starts from
 * defaults and overwrites just the members it finds, with the square's reader handing its nested
 * index to the index reader.
 */
#include "board/grid_unit_data.h"

namespace tessera {
namespace {

int32_t IntMember(const nlohmann::json& j, const char* name, int32_t fallback) {
    auto it = j.find(name);
    if (it == j.end() || !it->is_number_integer()) return fallback;
    int64_t v = it->get<int64_t>();
    // Read as 64 bits first so that the range can be checked before narrowing: 3000000000 yields
    // the fallback instead of a wrapped negative index.
    if (v < INT32_MIN || v > INT32_MAX) return fallback;
    return static_cast<int32_t>(v);
}

}  // namespace

void to_json(nlohmann::json& j, const GridUnitData& d) {
    j = nlohmann::json{{"indexX", d.indexX}, {"indexY", d.indexY}};
}

void from_json(const nlohmann::json& j, GridUnitData& d) {
    // Resets the target first, so a reused object keeps nothing from an earlier record even when
    // this one is not an object.
    d = GridUnitData{};
    if (!j.is_object()) return;
    d.indexX = IntMember(j, "indexX", 0);
    d.indexY = IntMember(j, "indexY", 0);
}

void to_json(nlohmann::json& j, const PentoUnitData& d) {
    j = nlohmann::json{{"gridUnitData", d.gridUnitData},
                       {"pentominoColor", d.pentominoColor},
                       {"lifeCount", 0},
                       {"COLLECTABLE", d.COLLECTABLE}};
}

void from_json(const nlohmann::json& j, PentoUnitData& d) {
    d = PentoUnitData{};
    if (!j.is_object()) return;
    if (auto it = j.find("gridUnitData"); it != j.end()) from_json(*it, d.gridUnitData);
    if (auto it = j.find("pentominoColor"); it != j.end()) from_json(*it, d.pentominoColor);
    if (auto it = j.find("COLLECTABLE"); it != j.end()) from_json(*it, d.COLLECTABLE);
    // lifeCount is not read back: a restored square starts with no health.
}

}  // namespace tessera
