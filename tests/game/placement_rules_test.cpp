#include "game/placement_rules.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "board/pentomino_infor.h"
#include "game/clear_preview.h"

namespace tessera {
namespace {

// A board from strings, 'X' a square, anything else free.
BoardPicture Board(const std::vector<std::string>& rows) {
    BoardPicture b(static_cast<int32_t>(rows.size()), static_cast<int32_t>(rows.empty() ? 0 : rows[0].size()));
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < rows[r].size(); ++c) {
            if (rows[r][c] == 'X') b.SetOccupied(static_cast<int32_t>(r), static_cast<int32_t>(c));
        }
    }
    return b;
}

std::vector<Vec2> Pattern(int32_t shape, GameMode mode = GameMode::MatchLine) {
    std::vector<Vec2> p;
    for (int32_t code : PentominoInfor::GetShape(mode, shape)) {
        p.push_back({static_cast<float>(PentominoInfor::CodeRow(code)), static_cast<float>(PentominoInfor::CodeColumn(code))});
    }
    return p;
}

// The end-of-game test as the rules state it: every cell in row-major order, count equals size.
bool FitsAnywhereLiterally(const BoardPicture& b, const std::vector<Vec2>& p, int32_t rot) {
    for (int32_t r = 0; r < b.Rows(); ++r) {
        for (int32_t c = 0; c < b.Cols(); ++c) {
            Vec2 anchor{static_cast<float>(r), static_cast<float>(c)};
            if (CountFreeSquaresAt(b, p, anchor, rot) == static_cast<int32_t>(p.size())) return true;
        }
    }
    return false;
}

TEST(PlacementRulesTest, QuarterTurnsOfAPatternIndex) {
    struct Case {
        int32_t rot;
        Vec2 expected;
    };
    const Vec2 index{1, 2};  // pattern row 1, column 2
    for (const Case& c : std::vector<Case>{{0, {1, 2}}, {1, {-2, 1}}, {2, {-1, -2}}, {3, {2, -1}}, {4, {1, 2}}, {-1, {2, -1}}}) {
        EXPECT_EQ(RotatePentominoIndex(index, c.rot), c.expected) << "rot " << c.rot;
    }
}

TEST(PlacementRulesTest, CountStopsAtTheFirstSquareOffTheBoardAndSkipsTakenCells) {
    // Shape 13 (XXXX / ...X): codes 1 2 3 4 9.
    const std::vector<Vec2> l = Pattern(13);
    const BoardPicture board = Board({
        "..........",
        ".X........",
        "..........",
        "..........",
        "..........",
        "..........",
        "..........",
        "..........",
        "..........",
        "..........",
    });
    struct Case {
        Vec2 anchor;
        int32_t rot;
        int32_t expected;
        const char* why;
    };
    const std::vector<Case> cases = {
        {{0, 0}, 0, 5, "all free"},
        {{1, 0}, 0, 4, "(1, 1) is taken, the count goes on"},
        {{0, 7}, 0, 3, "the fourth square is off the right edge: stop at 3"},
        {{0, 0}, 1, 1, "turned once the second square is above row 0"},
        {{4, 0}, 1, 4, "turned once up the left column: its foot lands on the taken (1, 1)"},
        {{4, 2}, 1, 5, "turned once, anchored low enough"},
        {{9, 9}, 2, 5, "half a turn from the bottom-right corner"},
        {{9, 0}, 2, 1, "half a turn from the left edge: second square off"},
        {{0, 9}, 3, 5, "three quarter turns down the right column"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CountFreeSquaresAt(board, l, c.anchor, c.rot), c.expected) << c.why;
    }
}

TEST(PlacementRulesTest, PatternOriginNotTheBoundingBoxIsTheAnchor) {
    // Shape 9 (.XX. / ..XX) starts at pattern column 1: anchored on column 9 its first square is
    // already off the board, anchored on column -1 ... it is not a cell; on column 6 it fits.
    const std::vector<Vec2> s = Pattern(9);
    BoardPicture empty(10, 10);
    EXPECT_EQ(CountFreeSquaresAt(empty, s, {0, 6}, 0), 4);
    EXPECT_EQ(CountFreeSquaresAt(empty, s, {0, 7}, 0), 3);
    EXPECT_TRUE(FitsAnywhere(empty, s, 0));
}

TEST(PlacementRulesTest, FitsAnywhereWithTurnsOnCrowdedBoards) {
    // Only a vertical slot of five in column 4 is free.
    std::vector<std::string> rows(10, "XXXXXXXXXX");
    for (int r = 2; r < 7; ++r) rows[static_cast<size_t>(r)][4] = '.';
    const BoardPicture slot = Board(rows);
    const std::vector<Vec2> bar5 = Pattern(10);  // XXXXX
    struct Case {
        int32_t shape;
        int32_t rot;
        bool fits;
    };
    for (const Case& c : std::vector<Case>{{10, 0, false}, {10, 1, true}, {10, 2, false}, {10, 3, true},
                                           {0, 0, true}, {6, 0, false}, {7, 1, true}, {7, 0, false}}) {
        EXPECT_EQ(FitsAnywhere(slot, Pattern(c.shape), c.rot), c.fits) << "shape " << c.shape << " rot " << c.rot;
    }
    EXPECT_FALSE(FitsAnywhere(Board(std::vector<std::string>(10, "XXXXXXXXXX")), Pattern(0), 0)) << "full board";
    EXPECT_FALSE(FitsAnywhere(BoardPicture(10, 10), {}, 0)) << "an empty piece never fits";
}

TEST(PlacementRulesTest, FastFitAgreesWithTheCellByCellRuleOnRandomBoards) {
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> u(0, 1);
    for (int trial = 0; trial < 300; ++trial) {
        BoardPicture b(10, 10);
        const float density = 0.3f + 0.65f * u(rng);
        for (int r = 0; r < 10; ++r) {
            for (int c = 0; c < 10; ++c) {
                if (u(rng) < density) b.SetOccupied(r, c);
            }
        }
        for (int32_t shape = 0; shape <= 21; ++shape) {
            const std::vector<Vec2> p = Pattern(shape);
            for (int32_t rot = 0; rot < 4; ++rot) {
                ASSERT_EQ(FitsAnywhere(b, p, rot), FitsAnywhereLiterally(b, p, rot))
                    << "trial " << trial << " shape " << shape << " rot " << rot;
            }
        }
    }
}

TEST(PlacementRulesTest, CellSearchOffsetsFromTheReferenceSquare) {
    struct Case {
        Vec2 reference;
        Vec3 delta;
        CellIndex expected;
        const char* why;
    };
    const float spacing = 2;
    const std::vector<Case> cases = {
        {{4, 4}, {2, 0, 0}, {4, 5}, "one square to the right: next column"},
        {{4, 4}, {0, 2, 0}, {3, 4}, "one square up: the row above"},
        {{4, 4}, {0, -4, 0}, {6, 4}, "two squares down"},
        {{4, 4}, {-2, 2, 0}, {3, 3}, "up and left"},
        {{0, 0}, {0, 2, 0}, {-1, 0}, "above the top row: off the board"},
        {{4, 4}, {1.9f, 0.1f, 0}, {4, 5}, "a turned piece's inexact offsets round to the cell"},
        {{4, 4}, {2.0f, -1.0f, 0.5f}, {5, 5}, "halfway rounds away from zero; depth is ignored"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NearestCell(DropIndexFromReference(c.reference, c.delta, spacing)), c.expected) << c.why;
    }
    EXPECT_EQ(DropIndexFromReference({4, 4}, {1.9f, 0.1f, 0}, spacing), (Vec2{4 - 0.05f, 4.95f}))
        << "the drop index keeps the unrounded value";
}

TEST(ClearPreviewTest, FullRowsAndColumnsThroughThePiece) {
    std::vector<std::string> rows(10, "..........");
    rows[3] = "XXXXXXXXXX";                                // full row 3
    for (auto& r : rows) r[7] = 'X';                       // full column 7
    rows[5] = "XXXXXXXXX.";                                // row 5 not full
    const BoardPicture b = Board(rows);
    // A piece on (3, 2): row 3 full, column 2 not.
    EXPECT_EQ(PreviewFullLines(b, std::vector<CellIndex>{{3, 2}}).size(), 10u);
    // A piece on (3, 7): row 3 and column 7, the crossing once: 19 cells.
    EXPECT_EQ(PreviewFullLines(b, std::vector<CellIndex>{{3, 7}}).size(), 19u);
    // A piece on (5, 2): nothing.
    EXPECT_TRUE(PreviewFullLines(b, std::vector<CellIndex>{{5, 2}}).empty());
}

TEST(ClearPreviewTest, ColourGroupsOfThreeTouchingThePiece) {
    ColorPicture b(10, 10);
    b.Set(0, 0, 1);
    b.Set(0, 1, 1);
    b.Set(5, 5, 2);
    b.Set(5, 6, 3);
    // The piece puts colour 1 on (1, 1): an L of three.
    b.Set(1, 1, 1);
    EXPECT_EQ(PreviewColorGroups(b, std::vector<CellIndex>{{1, 1}}, 3).size(), 3u);
    // Colour 2 next to one 2 and one 3: two of a colour do not clear.
    b.Set(5, 4, 2);
    EXPECT_TRUE(PreviewColorGroups(b, std::vector<CellIndex>{{5, 4}}, 3).empty());
    // Diagonal neighbours do not join.
    ColorPicture d(10, 10);
    d.Set(0, 0, 4);
    d.Set(1, 1, 4);
    d.Set(2, 2, 4);
    EXPECT_TRUE(PreviewColorGroups(d, std::vector<CellIndex>{{1, 1}}, 3).empty());
}

TEST(ClearPreviewTest, PowerUpAreas) {
    struct Case {
        CellIndex target;
        CellIndex corner;
    };
    for (const Case& c : std::vector<Case>{{{0, 0}, {0, 0}}, {{9, 4}, {7, 3}}, {{0, 9}, {0, 7}}, {{5, 5}, {4, 4}}}) {
        std::vector<CellIndex> area = BombArea(10, 10, c.target);
        ASSERT_EQ(area.size(), 9u);
        EXPECT_EQ(area.front(), c.corner);
        EXPECT_EQ(area.back(), (CellIndex{c.corner.row + 2, c.corner.col + 2}));
    }
    EXPECT_EQ(RocketArea(10, 10, {4, 7}).size(), 19u);
    EXPECT_TRUE(RocketArea(10, 10, {10, 0}).empty());
}

}  // namespace
}  // namespace tessera
