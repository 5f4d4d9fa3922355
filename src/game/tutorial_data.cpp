/*
 * Turns the JSON text of a tutorial step into a checked TutorialData and picks the asset it comes
 * from. TutorialDataPath gives the path, LoadTutorialData reads the text, and ParseTutorialData
 * reads the members and then tests them against each other. Each reading step fills a local copy
 * and hands it over at the end, so a failed read leaves the caller's object as it was. Errors
 * travel upwards as text that gains the member's path on the way, and are logged once in
 * LoadTutorialData.
 */
#include "game/tutorial_data.h"

#include "config/json_read.h"
#include "platform/assets.h"
#include "platform/log.h"

namespace tessera {

using configjson::Json;

// Found by the strict reader's lookup (configjson::Field), so declared in this namespace; kept
// to this file.
static bool FromJson(const Json& j, GridUnitData& d, std::string& error) {
    if (!configjson::ExpectObject(j, "gridUnitData", error)) return false;
    GridUnitData read;
    if (!configjson::Field(j, "indexX", read.indexX, error)) return false;
    if (!configjson::Field(j, "indexY", read.indexY, error)) return false;
    d = read;
    return true;
}

static bool FromJson(const Json& j, PentoUnitData& d, std::string& error) {
    if (!configjson::ExpectObject(j, "PentoUnitData", error)) return false;
    PentoUnitData read;
    // Color_1 stands unless the colour lookup below writes another.
    read.pentominoColor = pentominoColor::Color_1;
    if (!configjson::Field(j, "gridUnitData", read.gridUnitData, error)) return false;
    if (!configjson::Field(j, "pentominoColor", read.pentominoColor, error)) return false;
    if (!configjson::Field(j, "lifeCount", read.lifeCount, error)) return false;
    if (!configjson::Field(j, "COLLECTABLE", read.COLLECTABLE, error)) return false;
    d = read;
    return true;
}

namespace {

bool ReadUnits(const Json& doc, const char* name, std::vector<PentoUnitData>& out, std::string& error) {
    auto it = doc.find(name);
    // An absent or null list counts as success and leaves `out` alone; ParseTutorialData passes
    // empty lists, so the step then simply has no such squares.
    if (it == doc.end() || it->is_null()) return true;
    if (!it->is_array()) {
        error = std::string(".") + name + ": not a list";
        return false;
    }
    std::vector<PentoUnitData> units;
    for (size_t i = 0; i < it->size(); ++i) {
        PentoUnitData unit;
        std::string inner;
        if (!FromJson((*it)[i], unit, inner)) {
            // An inner message that already starts with a dot is a member path and is joined
            // directly: ".x: bad" in unit 2 of pentoUnits gives ".pentoUnits[2].x: bad". Other
            // text gets a colon and a space first.
            error = std::string(".") + name + "[" + std::to_string(i) + "]" + (inner.empty() || inner[0] == '.' ? "" : ": ") + inner;
            return false;
        }
        units.push_back(unit);
    }
    out = std::move(units);
    return true;
}

}  // namespace

std::vector<int32_t> TutorialData::HolderCodes() const {
    std::vector<int32_t> codes;
    for (int32_t c : holderPentoUnit) {
        if (c != 0) codes.push_back(c);
    }
    return codes;
}

// MatchLine has its own folder and every other mode shares the second one, while the power-up step
// ignores the mode.
std::string TutorialDataPath(GameMode mode, TUTState step) {
    const std::string prefix = mode == GameMode::MatchLine ? "DoduZevuzi" : "ZezarUrav";
    switch (step) {
        case TUTState::Tut1: return prefix + "/tut1";
        case TUTState::tut2: return prefix + "/tut2";
        case TUTState::tut3: return prefix + "/tut3";
        case TUTState::powerup_tut: return "powerup_tut";
        case TUTState::none: break;
    }
    return {};
}

bool ParseTutorialData(const std::string& text, bool dealsPiece, TutorialData& out, std::string& error) {
    Json doc;
    if (!configjson::Parse(text, doc, error)) return false;
    if (!configjson::ExpectObject(doc, "TutorialData", error)) return false;
    TutorialData read;
    if (!ReadUnits(doc, "pentoUnits", read.pentoUnits, error)) return false;
    if (!ReadUnits(doc, "targetGirdUnitData", read.targetGirdUnitData, error)) return false;
    if (!configjson::Field(doc, "holderPentoUnit", read.holderPentoUnit, error)) return false;
    if (!configjson::Field(doc, "rotatePosition", read.rotatePosition, error)) return false;
    for (size_t i = 0; i < read.holderPentoUnit.size(); ++i) {
        if (read.holderPentoUnit[i] < 0 || read.holderPentoUnit[i] > 25) {
            error = ".holderPentoUnit[" + std::to_string(i) + "]: not a cell code 0..25";
            return false;
        }
    }
    if (read.rotatePosition < 0 || read.rotatePosition > 3) {
        error = ".rotatePosition: not a turn 0..3";
        return false;
    }
    // Counted without the zeros: codes {0, 7, 8, 0} make 2 squares and so need at least 2 targets.
    // Extra targets are accepted.
    const size_t squares = read.HolderCodes().size();
    if (dealsPiece && squares == 0) {
        error = ".holderPentoUnit: the step deals no square";
        return false;
    }
    if (dealsPiece && read.targetGirdUnitData.size() < squares) {
        error = ".targetGirdUnitData: fewer targets than the piece has squares";
        return false;
    }
    // With no piece dealt, the targets serve to point at, so one cell is enough and the holder
    // codes may be empty.
    if (!dealsPiece && read.targetGirdUnitData.empty()) {
        error = ".targetGirdUnitData: no cell to point at";
        return false;
    }
    out = std::move(read);
    return true;
}

std::optional<TutorialData> LoadTutorialData(const std::string& path, bool dealsPiece) {
    std::string text;
    if (!Assets::ReadText(path, text)) {
        TLOG_ERROR("tutorial: the step data \"" << path << "\" is missing; the tutorial is skipped");
        return std::nullopt;
    }
    TutorialData data;
    std::string error;
    if (!ParseTutorialData(text, dealsPiece, data, error)) {
        TLOG_ERROR("tutorial: the step data \"" << path << "\" is malformed (" << error << "); the tutorial is skipped");
        return std::nullopt;
    }
    return data;
}

}  // namespace tessera
