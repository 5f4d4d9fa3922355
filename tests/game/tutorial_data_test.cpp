// The shipped tutorial steps, played on the board model: each drop on its targets clears, and a
// later change of a file cannot break a tutorial unnoticed. Also the strict reading of a step.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "board/board.h"
#include "game/tutorial_data.h"
#include "platform/assets.h"
#include "support/error_log.h"

namespace tessera {
namespace {

// Checks the tutorial steps as data, with no game running: files are loaded from the source
// assets, turned into pieces and squares, and played on a plain Board. PlaceStepSquares prepares
// the board, OriginOnTargets finds where the piece must be dropped, and the board then tells what
// clears. The remaining tests feed the parser single faults and the loader bad paths. The helpers
// lean on what the parser enforces, such as at least as many targets as the piece has squares.
class TutorialDataTest : public ::testing::Test {
protected:
    void SetUp() override { Assets::SetRoots({TESSERA_SOURCE_ASSETS}); }
    // The asset roots are static, so they are put back for the tests that follow.
    void TearDown() override { Assets::ResetRoots(); }
};

// Lands the squares a step prepares. A failed ASSERT leaves only this helper: the test is marked
// as failed, but its caller carries on with a partly filled board.
void PlaceStepSquares(Board& board, const TutorialData& step) {
    for (const PentoUnitData& d : step.pentoUnits) {
        // indexX is the row and indexY the column, so an entry with indexX 9 and indexY 0 is the
        // first cell of row 9.
        const CellIndex at{d.gridUnitData.indexX, d.gridUnitData.indexY};
        ASSERT_TRUE(board.OnBoard(at)) << at.row << ", " << at.col;
        ASSERT_TRUE(board.Free(at)) << "a square of the step lands on a taken cell " << at.row << ", " << at.col;
        board.Land(at, Square{d.pentominoColor});
    }
}

// Keeps the order of the file, which matters because targets are paired with the piece's squares
// by index.
std::vector<CellIndex> Targets(const TutorialData& step) {
    std::vector<CellIndex> cells;
    for (const PentoUnitData& d : step.targetGirdUnitData) cells.push_back({d.gridUnitData.indexX, d.gridUnitData.indexY});
    return cells;
}

// The origin at which the piece, turned by `turn`, covers the targets square by square, if any.
std::optional<CellIndex> OriginOnTargets(const TutorialData& step, int32_t turn) {
    const Piece piece = PieceFromCodes(step.HolderCodes());
    std::vector<CellIndex> pattern;
    for (const PieceSquare& s : piece) pattern.push_back(s.pattern);
    const std::vector<CellIndex> targets = Targets(step);
    // Tries 30 x 30 = 900 origins. The range reaches past the board on both sides, since a
    // pattern's squares may lie away from its origin and the origin itself may then be off the
    // board.
    for (int32_t r = -10; r < 20; ++r) {
        for (int32_t c = -10; c < 20; ++c) {
            const std::vector<CellIndex> cells = Board::CellsAt(pattern, turn, {r, c});
            // Compares in order, so covering the same cells with the squares swapped is no match.
            // Targets beyond the piece's squares are ignored. Fewer targets would read past the
            // end and an empty piece would match at the first origin, but the parser refuses both
            // for a step that deals a piece.
            if (std::equal(cells.begin(), cells.end(), targets.begin(), targets.begin() + static_cast<long>(cells.size()))) {
                return CellIndex{r, c};
            }
        }
    }
    return std::nullopt;
}

TEST_F(TutorialDataTest, EveryStepOfEachModeClearsWhenItsPieceIsDroppedOnItsTargets) {
    for (GameMode mode : {GameMode::MatchLine, GameMode::Match3}) {
        // The steps follow one another on the same board, as in the game.
        Board board;
        for (TUTState state : {TUTState::Tut1, TUTState::tut2, TUTState::tut3}) {
            const std::string path = TutorialDataPath(mode, state);
            SCOPED_TRACE(path);
            std::optional<TutorialData> step = LoadTutorialData(path, true);
            ASSERT_TRUE(step.has_value());
            PlaceStepSquares(board, *step);
            const bool needsTurn = mode == GameMode::MatchLine && state == TUTState::tut3;
            // Outside MatchLine's last step the piece is dealt unturned and may not be turned.
            const int32_t turn = mode == GameMode::MatchLine ? step->rotatePosition : 0;
            const std::optional<CellIndex> origin = OriginOnTargets(*step, turn);
            ASSERT_TRUE(origin.has_value()) << "the piece does not cover the targets square by square";
            // Two conditions are needed: a turn that is not zero, and no origin that works without
            // it. A piece that looks the same after turning would meet the first and fail the
            // second.
            if (needsTurn) {
                EXPECT_NE(step->rotatePosition, 0);
                EXPECT_FALSE(OriginOnTargets(*step, 0).has_value()) << "the step must need the turn";
            }
            Piece piece = PieceFromCodes(step->HolderCodes());
            // The squares take their colours from the targets, index by index, before the piece is
            // placed, so that a clear that depends on colour sees the step's own colours.
            for (size_t i = 0; i < piece.size(); ++i) piece[i].square.color = step->targetGirdUnitData[i].pentominoColor;
            ASSERT_TRUE(board.Fits(piece, turn, *origin));
            const std::vector<CellIndex> placed = board.Place(piece, turn, *origin);
            const std::vector<CellIndex> cleared = board.Clears(mode, placed);
            EXPECT_FALSE(cleared.empty()) << "the drop clears nothing";
            // Clears only reports the cells, so they are removed here; otherwise the next step
            // could find its cells still taken.
            board.Remove(cleared);
        }
        // The last clear ends the tutorial before the empty-board check runs: an empty board
        // would pay its bonus, and the tutorial is meant to score nothing.
        EXPECT_FALSE(board.Empty()) << EnumName(mode) << ": the last step leaves an empty board";
    }
}

TEST_F(TutorialDataTest, ThePowerUpStepsBombAtItsTargetTakesEveryPreparedSquare) {
    std::optional<TutorialData> step = LoadTutorialData(TutorialDataPath(GameMode::Match3, TUTState::powerup_tut), false);
    ASSERT_TRUE(step.has_value());
    // Without this the loop below would pass on a step that prepares nothing.
    ASSERT_FALSE(step->pentoUnits.empty());
    Board board;
    PlaceStepSquares(board, *step);
    // The first target is where the bomb goes off. front() has an element, since a step that deals
    // no piece is refused when it has no target.
    const std::vector<CellIndex> area = board.BombArea(Targets(*step).front());
    for (const PentoUnitData& d : step->pentoUnits) {
        const CellIndex at{d.gridUnitData.indexX, d.gridUnitData.indexY};
        EXPECT_NE(std::find(area.begin(), area.end(), at), area.end()) << at.row << ", " << at.col;
    }
}

TEST_F(TutorialDataTest, AStepIsReadStrictlyAndAFaultNamesTheMember) {
    // One well-formed square that the cases reuse, so that a faulty case differs from a readable
    // step in the member it names.
    const std::string unit = R"({"gridUnitData": {"indexX": 9, "indexY": 0}, "pentominoColor": 2})";
    struct Case {
        const char* name;
        std::string text;
        bool dealsPiece;
        const char* member;  // in the message; null: the text is read
    };
    // A code of 0 stands for no square: [1, 0, 2] deals two squares and is content with two
    // targets, while [0, 0] deals none and is refused. [1, 2] with a single target is one target
    // short.
    const std::vector<Case> cases = {
        {"a whole step", R"({"pentoUnits": [)" + unit + R"(], "holderPentoUnit": [1, 0, 2], "targetGirdUnitData": [)" +
                             unit + "," + unit + R"(], "rotatePosition": 3})", true, nullptr},
        {"the power-up step deals nothing", R"({"targetGirdUnitData": [)" + unit + "]}", false, nullptr},
        {"not JSON", "{\"pentoUnits\": [", true, ""},
        {"not an object", "[1, 2]", true, "TutorialData"},
        {"a cell code past the pattern", R"({"holderPentoUnit": [26], "targetGirdUnitData": [)" + unit + "]}", true, "holderPentoUnit"},
        {"a negative cell code", R"({"holderPentoUnit": [-1], "targetGirdUnitData": [)" + unit + "]}", true, "holderPentoUnit"},
        {"a code that is text", R"({"holderPentoUnit": ["1"], "targetGirdUnitData": [)" + unit + "]}", true, "holderPentoUnit"},
        {"a turn past three", R"({"holderPentoUnit": [1], "targetGirdUnitData": [)" + unit + R"(], "rotatePosition": 4})", true, "rotatePosition"},
        {"an unknown colour", R"({"pentoUnits": [{"pentominoColor": 7}], "holderPentoUnit": [1], "targetGirdUnitData": [)" + unit + "]}", true, "pentominoColor"},
        {"an unknown collectable", R"({"pentoUnits": [{"COLLECTABLE": "GEM"}], "holderPentoUnit": [1], "targetGirdUnitData": [)" + unit + "]}", true, "COLLECTABLE"},
        {"a cell index that is text", R"({"pentoUnits": [{"gridUnitData": {"indexX": "9"}}], "holderPentoUnit": [1], "targetGirdUnitData": [)" + unit + "]}", true, "indexX"},
        {"squares that are not a list", R"({"pentoUnits": {}, "holderPentoUnit": [1], "targetGirdUnitData": [)" + unit + "]}", true, "pentoUnits"},
        {"no square to deal", R"({"holderPentoUnit": [0, 0], "targetGirdUnitData": [)" + unit + "]}", true, "holderPentoUnit"},
        {"fewer targets than squares", R"({"holderPentoUnit": [1, 2], "targetGirdUnitData": [)" + unit + "]}", true, "targetGirdUnitData"},
        {"the power-up step without a target", R"({"pentoUnits": [)" + unit + "]}", false, "targetGirdUnitData"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TutorialData data;
        // A marker to recognise an untouched record: the texts that set rotatePosition use 3 or 4,
        // so a 2 found after a failed read was not written by it.
        data.rotatePosition = 2;
        std::string error;
        const bool read = ParseTutorialData(c.text, c.dealsPiece, data, error);
        EXPECT_EQ(read, c.member == nullptr) << error;
        if (c.member) {
            EXPECT_NE(error.find(c.member), std::string::npos) << error;
            EXPECT_EQ(data.rotatePosition, 2) << "a failed read leaves the record as it was";
        }
    }
}

TEST_F(TutorialDataTest, AMissingOrMalformedStepIsLoggedAndGivesNothing) {
    // Has to exist before the loads, as it counts the messages logged from here on.
    testing::ErrorLog errors;
    EXPECT_FALSE(LoadTutorialData("DoduZevuzi/tut9", true).has_value());
    EXPECT_FALSE(LoadTutorialData("Configs/GameConfig", true).has_value()) << "not a tutorial step";
    // One message for each of the two loads: a file that is absent and a file of another kind end
    // the same way.
    EXPECT_EQ(errors.Count("the tutorial is skipped"), 2);
}

}  // namespace
}  // namespace tessera
