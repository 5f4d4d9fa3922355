/*
 * Holds the piece shapes and refills the bag that pieces are dealt from. A refill picks the mode,
 * passes the host's clear count to GameConfigManager to choose a tier, and replaces the bag with
 * that tier's shapes. The shape tables are a separate lookup by mode and index. With no host
 * installed, a refill logs an error and leaves the bag empty.
 */
#include "board/pentomino_infor.h"

#include "board/board_host.h"
#include "config/game_config_manager.h"
#include "platform/log.h"

namespace tessera {

// Squares are numbered from 1 along rows of five: n lies in row (n - 1) / 5 and column (n - 1) %
// 5. So 7 is row 1, column 1, and 13 is row 2, column 2. A shape's position in the list is its
// index, so inserting or reordering entries changes what existing indexes mean.
const std::vector<PentominoInfor::Shape> PentominoInfor::pentominoIndexList = {
    {1},                          // 0  X
    {1, 2},                       // 1  XX
    {1, 2, 3},                    // 2  XXX
    {1, 6, 7},                    // 3  X. / XX
    {1, 2, 7, 12},                // 4  XX / .X / .X
    {2, 6, 7, 8},                 // 5  .X. / XXX
    {1, 2, 6, 7},                 // 6  XX / XX
    {1, 2, 3, 4},                 // 7  XXXX
    {2, 3, 6, 7},                 // 8  .XX / XX.
    {2, 3, 8, 9},                 // 9  .XX. / ..XX
    {1, 2, 3, 4, 5},              // 10 XXXXX
    {1, 2, 7, 12, 13},            // 11 XX. / .X. / .XX
    {3, 8, 13, 12, 11},           // 12 ..X / ..X / XXX
    {1, 2, 3, 4, 9},              // 13 XXXX / ...X
    {1, 2, 3, 7, 12},             // 14 XXX / .X. / .X.
    {2, 7, 6, 8, 12},             // 15 .X. / XXX / .X.
    {1, 2, 6, 11, 12},            // 16 XX / X. / XX
    {2, 3, 6, 7, 12},             // 17 .XX / XX. / .X.
    {1, 6, 7, 12, 13},            // 18 X.. / XX. / .XX
    {1, 2, 3, 4, 7},              // 19 XXXX / .X..
    {1, 2, 3, 7, 11, 12, 13},     // 20 XXX / .X. / XXX
};

// Copies the list above during static initialization, which follows definition order within a
// source file, so it has to stay below it. The extra shape goes at the end to keep indexes 0 to 20
// the same in both tables.
const std::vector<PentominoInfor::Shape> PentominoInfor::pentominoIndexListDoduZevuzi = [] {
    std::vector<Shape> shapes = pentominoIndexList;
    shapes.push_back({1, 2, 3, 6, 7, 8, 11, 12, 13});  // 21 XXX / XXX / XXX
    return shapes;
}();

const std::vector<PentominoInfor::Shape>& PentominoInfor::ShapeTable(GameMode mode) {
    return mode == GameMode::MatchLine ? pentominoIndexListDoduZevuzi : pentominoIndexList;
}

const PentominoInfor::Shape& PentominoInfor::GetShape(GameMode mode, int32_t index) {
    const std::vector<Shape>& table = ShapeTable(mode);
    // An index outside the mode's table gives the single square. Index 21, for example, is the 3
    // by 3 block in MatchLine but falls back to {1} in other modes.
    if (index < 0 || index >= static_cast<int32_t>(table.size())) return table[0];
    return table[static_cast<size_t>(index)];
}

void PentominoInfor::GeneratePentiminoInforList() {
    BoardHost* host = BoardHost::Current();
    // Without a host this takes the Match3 branch, where Generate reports the absence and empties
    // the bag.
    if (host && host->BoardGameMode() == GameMode::MatchLine) {
        GenerateForMatchLine();
    } else {
        GenerateForMatch3();
    }
}

void PentominoInfor::GenerateForMatchLine() { Generate(GameMode::MatchLine, true); }

void PentominoInfor::GenerateForMatch3() {
    pentiminoHolderPolyMinoList.clear();
    // Match3's tier steps, against the current mode's tier list (none outside the two modes).
    BoardHost* host = BoardHost::Current();
    GameMode mode = host ? host->BoardGameMode() : GameMode::Match3;
    // A direct call during a MatchLine game still deals by Match3's tiers; another mode is passed
    // on unchanged.
    Generate(mode == GameMode::MatchLine ? GameMode::Match3 : mode, false);
}

void PentominoInfor::Generate(GameMode mode, bool logTier) {
    BoardHost* host = BoardHost::Current();
    if (!host) {
        TLOG_ERROR("PentominoInfor: no game; the bag stays empty");
        pentiminoHolderPolyMinoList.clear();
        return;
    }
    const int32_t c = host->BoardClearTriggerCount();
    const ShapeTierChoice choice = GameConfigManager::Instance().ChooseShapeTier(mode, c);
    // The cap is set to one bomb when the tier asks for it; a tier that does not leaves the host's
    // count untouched.
    if (choice.limitTimeBombs) host->SetBoardBombTileMaxCount(1);
    TLOG_DEBUG("Cleared = " << c);
    if (logTier) TLOG_DEBUG("MinoType = " << choice.tier);
    // The configuration has already fallen back by now, so choice.shapes is usable as it is and
    // this only reports the substitution.
    if (choice.tierUsed != choice.tier) {
        TLOG_INFO("PentominoInfor: tier " << choice.tier << " is not configured for " << EnumName(mode)
                                          << "; dealing from tier 0");
    }
    PentominoInforShapesList shapes;
    shapes.shapes = choice.shapes;
    PopulatePentoMinoInforList(shapes);
}

void PentominoInfor::PopulatePentoMinoInforList(const PentominoInforShapesList& pentominoInforList) {
    // A refill replaces what was left in the bag, so shapes of an earlier tier do not linger.
    pentiminoHolderPolyMinoList.clear();
    pentiminoHolderPolyMinoList.insert(pentiminoHolderPolyMinoList.end(), pentominoInforList.shapes.begin(),
                                       pentominoInforList.shapes.end());
}

}  // namespace tessera
