/*
 * Checks two calculations behind placing a piece: turning a pattern index by quarter turns, and
 * finding the cell a square lands on from its offset to a reference square.
 */
#include "game/placement_rules.h"

#include <gtest/gtest.h>

#include <vector>

namespace tessera {
namespace {

TEST(PlacementRulesTest, QuarterTurnsOfAPatternIndex) {
    struct Case {
        int32_t rot;
        Vec2 expected;
    };
    const Vec2 index{1, 2};  // pattern row 1, column 2
    // One turn maps (row, column) to (-column, row), so (1, 2) becomes (-2, 1). The count wraps: 4
    // equals 0 and -1 equals 3.
    for (const Case& c : std::vector<Case>{{0, {1, 2}}, {1, {-2, 1}}, {2, {-1, -2}}, {3, {2, -1}}, {4, {1, 2}}, {-1, {2, -1}}}) {
        EXPECT_EQ(RotatePentominoIndex(index, c.rot), c.expected) << "rot " << c.rot;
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
    // Rows grow downwards while y grows upwards, so the index is (row - y / 2, column + x / 2). An
    // offset of (2, -1) gives (4.5, 5), rounded to (5, 5). Nothing is clamped to the board.
    for (const Case& c : cases) {
        EXPECT_EQ(NearestCell(DropIndexFromReference(c.reference, c.delta, spacing)), c.expected) << c.why;
    }
    EXPECT_EQ(DropIndexFromReference({4, 4}, {1.9f, 0.1f, 0}, spacing), (Vec2{4 - 0.05f, 4.95f}))
        << "the drop index keeps the unrounded value";
}

}  // namespace
}  // namespace tessera
