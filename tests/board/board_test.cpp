/*
 * Checks the board's rules: where a piece fits, what a drop clears and what removal leaves behind.
 * Boards are written as rows of text, a dot for a free cell and a digit for a square's colour. The
 * usual order is Place, which returns the cells the piece took, then Clears, which lists cells
 * without changing the board, then Remove, which takes them off. MatchLine clears full rows and
 * columns, Match3 clears touching squares of one colour, and power-ups fire in both.
 */
#include "board/board.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "board/pentomino_infor.h"

namespace tessera {
namespace {

const std::vector<std::string> kEmpty(10, "..........");

// Takes its shapes from the MatchLine catalogue, whatever mode a test then plays. Shape 0 is a
// single square, 1 is two squares side by side and 9 is a Z of four.
Piece Shape(int32_t index, pentominoColor color = pentominoColor::Color_1) {
    return PieceFromCodes(PentominoInfor::GetShape(GameMode::MatchLine, index), color);
}

Square Colour(int32_t c) { return Square{static_cast<pentominoColor>(c)}; }

bool Contains(const std::vector<CellIndex>& cells, CellIndex c) {
    return std::find(cells.begin(), cells.end(), c) != cells.end();
}

// The row gives 10 cells and the column 10, and the shared (4, 4) is listed once: 19. Around the
// drop lie 4s to the left and right and 5s above and below, so a drop of another colour joins no
// group and Match3 finds nothing.
TEST(BoardTest, RowAndColumnThroughOneCellClearNineteen) {
    std::vector<std::string> rows = kEmpty;
    rows[4] = "3434.43434";  // no colour group with the square dropped in the gap
    for (size_t r = 0; r < rows.size(); ++r) {
        if (r != 4) rows[r][4] = r % 2 ? '5' : '6';
    }
    Board b = Board::FromRows(rows);
    const std::vector<int32_t> single = {1};
    auto placed = b.Place(single, 0, {4, 4});
    const std::vector<CellIndex> cleared = b.Clears(GameMode::MatchLine, placed);
    EXPECT_EQ(cleared.size(), 19u);
    EXPECT_EQ(cleared.front(), (CellIndex{4, 0})) << "row 4 first, then column 4";
    EXPECT_EQ(b.Clears(GameMode::Match3, placed).size(), 0u) << "neither mode applies the other's rule";
}

TEST(BoardTest, FromRowsAndToRowsRoundTrip) {
    const std::vector<std::string> rows = {"1.3", "..6", "X.."};
    const Board b = Board::FromRows(rows);
    // An X is a square of colour 1, so it comes back as 1 and the round trip is not letter for
    // letter.
    EXPECT_EQ(b.ToRows(), (std::vector<std::string>{"1.3", "..6", "1.."}));
    EXPECT_EQ(b.SquareCount(), 4);
    EXPECT_FALSE(b.Free({0, 0}));
    EXPECT_TRUE(b.Free({0, 1}));
    EXPECT_FALSE(b.Free({-1, 0})) << "off the board reads as taken";
    EXPECT_FALSE(b.Free({0, 3}));
}

// The pattern origin is a reference, not a cell the piece needs: shape 9 (.XX. / ..XX) starts
// at pattern column 1, so against the left edge its origin is off the board while every square
// is on it.
TEST(BoardTest, APieceFitsAgainstTheLeftEdgeWithItsOriginOffTheBoard) {
    struct Case {
        std::vector<std::string> rows;
        int32_t shape, turn;
        CellIndex origin;
        const char* why;
    };
    // Exactly four free cells each, so the named place is the only one.
    std::vector<std::string> leftEdge(10, "XXXXXXXXXX");
    leftEdge[3] = "..XXXXXXXX";
    leftEdge[4] = "X..XXXXXXX";
    std::vector<std::string> bottomEdge(10, "XXXXXXXXXX");
    bottomEdge[7] = "XXXXX.XXXX";
    bottomEdge[8] = "XXXX..XXXX";
    bottomEdge[9] = "XXXX.XXXXX";
    // Shape 9 has squares at (0, 1), (0, 2), (1, 2) and (1, 3). From origin (3, -1) they land on
    // (3, 0), (3, 1), (4, 1) and (4, 2). A turn maps (r, c) to (-c, r), so from (10, 4) they land
    // on (9, 4), (8, 4), (8, 5) and (7, 5), the dots above.
    const std::vector<Case> cases = {
        {leftEdge, 9, 0, {3, -1}, "the Z of four against the left edge: its origin is left of the board"},
        {bottomEdge, 9, 1, {10, 4}, "the same Z turned once on the bottom row: its origin is below the board"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Board b = Board::FromRows(c.rows);
        const Piece piece = Shape(c.shape);
        ASSERT_TRUE(b.Fits(piece, c.turn, c.origin));
        EXPECT_TRUE(b.FitsAnywhere(piece, c.turn));
        EXPECT_TRUE(b.FitsAnywhereInMode(piece, GameMode::MatchLine, c.turn));
        // It is the only place: one more square anywhere and nothing fits.
        Board full = b;
        std::vector<CellIndex> cells = Board::CellsAt(std::vector<CellIndex>{piece[0].pattern}, c.turn, c.origin);
        full.Set(cells[0], Colour(1));
        EXPECT_FALSE(full.FitsAnywhere(piece, c.turn));
    }
}

TEST(BoardTest, CountStopsAtTheFirstSquareOffTheBoardAndSkipsTakenCells) {
    std::vector<CellIndex> l;  // shape 13 (XXXX / ...X)
    for (const PieceSquare& s : Shape(13)) l.push_back(s.pattern);
    std::vector<std::string> rows = kEmpty;
    rows[1] = ".X........";
    const Board board = Board::FromRows(rows);
    struct Case {
        CellIndex origin;
        int32_t turn;
        int32_t expected;
        const char* why;
    };
    // A square off the board ends the count, a taken one is merely left out. From (1, 0) the
    // squares lie on (1, 0), (1, 1), (1, 2), (1, 3) and (2, 3), and without the taken (1, 1) that
    // makes 4. Since counting can stop early, the order of the squares in the list matters.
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
    for (const Case& c : cases) EXPECT_EQ(board.CountFreeAt(l, c.turn, c.origin), c.expected) << c.why;
    EXPECT_EQ(TurnCell({1, 2}, 1), (CellIndex{-2, 1}));
    // A turn of -1 counts as 3, and three quarter turns take (r, c) to (c, -r), so (1, 2) becomes
    // (2, -1).
    EXPECT_EQ(TurnCell({1, 2}, -1), (CellIndex{2, -1})) << "turns are taken modulo 4";
}

TEST(BoardTest, FitsWithTurnsOnACrowdedBoard) {
    std::vector<std::string> rows(10, "XXXXXXXXXX");
    for (size_t r = 2; r < 7; ++r) rows[r][4] = '.';  // a vertical slot of five
    const Board slot = Board::FromRows(rows);
    struct Case {
        int32_t shape, turn;
        bool fits;
    };
    // The free cells are one column of five, (2, 4) to (6, 4), so a flat bar such as shape 10 goes
    // in on turns 1 and 3 and not on 0 or 2, while the single square fits unturned.
    for (const Case& c : std::vector<Case>{{10, 0, false}, {10, 1, true}, {10, 2, false}, {10, 3, true},
                                           {0, 0, true}, {6, 0, false}, {7, 1, true}, {7, 0, false}}) {
        EXPECT_EQ(slot.FitsAnywhere(Shape(c.shape), c.turn), c.fits) << "shape " << c.shape << " turn " << c.turn;
    }
    EXPECT_FALSE(slot.FitsAnywhereInMode(Shape(10), GameMode::MatchLine, 0)) << "MatchLine: its own turn only";
    EXPECT_TRUE(slot.FitsAnywhereInMode(Shape(10), GameMode::Match3, 0)) << "Match3: any turn";
    EXPECT_FALSE(slot.FitsAnywhereInMode(Shape(0), GameMode::None, 0));
    EXPECT_FALSE(Board::FromRows(std::vector<std::string>(10, "XXXXXXXXXX")).FitsAnywhere(Shape(0), 0));
    EXPECT_FALSE(Board().FitsAnywhere(Piece{}, 0)) << "an empty piece never fits";
}

// Every shape and turn over every origin of random boards: the fast test says "fits" exactly
// when some origin, on the board or off it, takes a drop.
TEST(BoardTest, FitAnywhereIsTrueExactlyWhenSomeDropIsAccepted) {
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> u(0, 1);
    for (int trial = 0; trial < 150; ++trial) {
        Board b;
        // Between 0.3 and 0.98 of the cells are filled on average, from roomy boards to nearly
        // full ones, so that both answers can come up.
        const float density = 0.3f + 0.68f * u(rng);
        for (int32_t r = 0; r < 10; ++r) {
            for (int32_t c = 0; c < 10; ++c) {
                if (u(rng) < density) b.Set({r, c}, Colour(1));
            }
        }
        for (int32_t shape = 0; shape <= 21; ++shape) {
            const Piece piece = Shape(shape);
            std::vector<CellIndex> pattern;
            for (const PieceSquare& s : piece) pattern.push_back(s.pattern);
            for (int32_t turn = 0; turn < 4; ++turn) {
                bool someDrop = false;
                // Origins run five cells past each edge, since a pattern's origin may lie off the
                // board while its squares are on it. The search stops at the first hit, and up to
                // there Accepts on the computed cells has to agree with Fits.
                for (int32_t r = -5; r < 15 && !someDrop; ++r) {
                    for (int32_t c = -5; c < 15 && !someDrop; ++c) {
                        someDrop = b.Accepts(piece, Board::CellsAt(pattern, turn, {r, c}));
                        ASSERT_EQ(someDrop, b.Fits(piece, turn, {r, c}));
                    }
                }
                ASSERT_EQ(b.FitsAnywhere(piece, turn), someDrop) << "trial " << trial << " shape " << shape << " turn " << turn;
                std::vector<CellIndex> every;
                for (int32_t r = -5; r < 15; ++r) {
                    for (int32_t c = -5; c < 15; ++c) {
                        if (b.Fits(pattern, turn, {r, c})) every.push_back({r, c});
                    }
                }
                ASSERT_EQ(b.FittingOrigins(pattern, turn), every) << "every place, in row-major order";
            }
        }
    }
}

TEST(BoardTest, DropsOnlyOnFreeDistinctCellsButAPowerUpOnAnyCell) {
    Board b = Board::FromRows({"1.", ".."});
    const Piece two = Shape(1);
    EXPECT_TRUE(b.Accepts(two, std::vector<CellIndex>{{1, 0}, {1, 1}}));
    EXPECT_FALSE(b.Accepts(two, std::vector<CellIndex>{{0, 0}, {0, 1}})) << "a taken cell";
    EXPECT_FALSE(b.Accepts(two, std::vector<CellIndex>{{1, 1}, {1, 1}})) << "one cell for two squares";
    EXPECT_FALSE(b.Accepts(two, std::vector<CellIndex>{{1, 1}, {1, 2}})) << "off the board";
    EXPECT_FALSE(b.Accepts(two, std::vector<CellIndex>{{1, 1}})) << "a square without a cell";
    // A power-up needs a cell on the board but not a free one: (0, 0) is taken and still accepted,
    // while (2, 0) is below a board of two rows.
    Piece bomb = Shape(0);
    bomb[0].square.powerUp = PowerUpType::BOMB;
    EXPECT_TRUE(b.Accepts(bomb, std::vector<CellIndex>{{0, 0}}));
    EXPECT_FALSE(b.Accepts(bomb, std::vector<CellIndex>{{2, 0}}));
}

TEST(BoardTest, ColourGroupsOfThreeThatTouchThePiece) {
    struct Case {
        std::vector<std::string> rows;
        std::vector<CellIndex> placed;
        size_t cleared;
        const char* why;
    };
    // The count covers whole groups, not just the placed cells: in the fifth case 3 squares of
    // colour 1 and 4 of colour 2 make 7, and the ring is 4 + 2 + 4 = 10, though both placed cells
    // lead into it.
    const std::vector<Case> cases = {
        {{"11..", ".1..", "...."}, {{1, 1}}, 3, "an L of three"},
        {{"12..", ".1..", "...."}, {{1, 1}}, 0, "two of a colour and one of another"},
        {{"1...", ".1..", "..1."}, {{1, 1}}, 0, "diagonals do not touch"},
        {{"111.", "....", "...."}, {{2, 3}}, 0, "a group away from the piece stays"},
        {{"11.22", "1..22", "....."}, {{1, 0}, {1, 3}}, 7, "two groups touched by one piece"},
        {{"1111", "1..1", "1111"}, {{1, 0}, {0, 0}}, 10, "a ring, reached twice, listed once"},
    };
    for (const Case& c : cases) {
        const Board b = Board::FromRows(c.rows);
        EXPECT_EQ(b.Clears(GameMode::Match3, c.placed).size(), c.cleared) << c.why;
    }
    const Board four = Board::FromRows({"111.", "...."});
    // The last argument is the smallest group that clears; with 4 the three 1s here stay, where
    // the calls above that leave it out clear a group of three.
    EXPECT_TRUE(four.Clears(GameMode::Match3, std::vector<CellIndex>{{0, 0}}, 4).empty()) << "a larger smallest group";
}

TEST(BoardTest, ColourGroupsCompareWithTheColourRecordedOnTheCell) {
    // (0, 1) holds a 1 but last recorded a 2 (a power-up square of colour 2 merged into it): the
    // search reaches it from the 1 beside it, and from it only 2s.
    Board b = Board::FromRows({"11.", "...", "..."});
    // Changes the cell's recorded colour alone; the square on it is still a 1, which is why (0, 0)
    // can reach it.
    b.SetMark({0, 1}, pentominoColor::Color_2);
    const std::vector<CellIndex> cleared = b.Clears(GameMode::Match3, std::vector<CellIndex>{{0, 0}});
    EXPECT_EQ(cleared.size(), 0u) << "(0, 0) reaches (0, 1) only; two squares";
    b.Set({1, 1}, Colour(2));
    EXPECT_EQ(b.Clears(GameMode::Match3, std::vector<CellIndex>{{0, 0}}).size(), 3u)
        << "(0, 1) goes on to the 2 below it";
}

TEST(BoardTest, PowerUpsFireBeforeTheModeRule) {
    struct Case {
        PowerUpType type;
        CellIndex at;
        std::vector<CellIndex> corners;
        size_t cleared;
    };
    // A full board: every cell in the area holds a square.
    const std::vector<std::string> full(10, "1212121212");
    // A bomb takes a 3 by 3 block that is pushed inward at an edge, so it is 9 cells in a corner
    // too: at (0, 9) rows 0 to 2 and columns 7 to 9. A rocket takes its column and row, 10 + 10 -
    // 1 = 19.
    const std::vector<Case> cases = {
        {PowerUpType::ROCKET, {4, 7}, {{0, 7}, {9, 7}, {4, 0}, {4, 9}}, 19},
        {PowerUpType::BOMB, {0, 9}, {{0, 7}, {2, 9}}, 9},
        {PowerUpType::BOMB, {9, 4}, {{7, 3}, {9, 5}}, 9},
        {PowerUpType::BOMB, {5, 5}, {{4, 4}, {6, 6}}, 9},
    };
    for (const Case& c : cases) {
        Board b = Board::FromRows(full);
        b.SetSquare({0, 0}, std::nullopt);  // so that no line is full
        b.SetSquare({9, 9}, std::nullopt);
        Square s = *b.SquareAt(c.at);
        s.powerUp = c.type;
        b.SetSquare(c.at, s);
        // No placed cells are passed, so no colour group is touched and the result comes from the
        // power-up alone.
        const std::vector<CellIndex> cleared = b.Clears(GameMode::Match3, {});
        EXPECT_EQ(cleared.size(), c.cleared) << EnumName(c.type) << " at " << c.at.row << "," << c.at.col;
        for (const CellIndex& corner : c.corners) EXPECT_TRUE(Contains(cleared, corner));
    }
    // A rocket's column comes first, then its row.
    Board b = Board::FromRows(full);
    Square s = *b.SquareAt({4, 7});
    s.powerUp = PowerUpType::ROCKET;
    b.SetSquare({4, 7}, s);
    EXPECT_EQ(b.Clears(GameMode::None, {}).front(), (CellIndex{0, 7}));
    // Off-board targets take nothing.
    EXPECT_TRUE(b.BombArea({10, 0}).empty());
    // Column 3 exists, but with its row off the board the target is refused as a whole.
    EXPECT_TRUE(b.RocketArea({-1, 3}).empty());
}

TEST(BoardTest, APowerUpDroppedOnATakenCellArmsTheSquareThere) {
    Board b = Board::FromRows({"3..", "...", "..."});
    Piece rocket = Shape(0, pentominoColor::Color_5);
    rocket[0].square.powerUp = PowerUpType::ROCKET;
    const auto placed = b.Place(rocket, 0, {0, 0});
    ASSERT_NE(b.SquareAt({0, 0}), nullptr);
    EXPECT_EQ(b.SquareAt({0, 0})->color, pentominoColor::Color_3) << "the occupant stays";
    EXPECT_EQ(b.SquareAt({0, 0})->powerUp, PowerUpType::ROCKET);
    EXPECT_EQ(b.At({0, 0}).mark, pentominoColor::Color_5) << "the cell records the arriving colour";
    EXPECT_EQ(b.SquareCount(), 1);
    // The rocket reaches along row 0 and column 0, where (0, 0) holds the one square; empty cells
    // are not listed, so the size is 1.
    EXPECT_EQ(b.Clears(GameMode::MatchLine, placed).size(), 1u);
}

TEST(BoardTest, ToughSquaresLeaveOnTheirLastClearAndUseUpTheirPowerUp) {
    Board b = Board::FromRows({"11111", "....."});
    Square tough = Colour(1);
    tough.health = 3;
    tough.collectable = COLLECTABLE::COIN;
    tough.powerUp = PowerUpType::BOMB;
    b.SetSquare({0, 2}, tough);
    const std::vector<CellIndex> row = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}};
    // Remove takes one health from a square and returns the cells it really freed. The four
    // ordinary squares go at once; the tough one goes from 3 to 2 to 1 and then off, so the second
    // call returns nothing and the third returns (0, 2) alone.
    EXPECT_EQ(b.Remove(row).size(), 4u);
    ASSERT_NE(b.SquareAt({0, 2}), nullptr);
    EXPECT_EQ(b.SquareAt({0, 2})->health, 2);
    EXPECT_EQ(b.SquareAt({0, 2})->collectable, COLLECTABLE::COIN) << "it keeps its collectable";
    EXPECT_FALSE(b.SquareAt({0, 2})->powerUp.has_value()) << "a power-up fires once";
    EXPECT_TRUE(b.Remove(row).empty());
    EXPECT_EQ(b.Remove(row), (std::vector<CellIndex>{{0, 2}})) << "the third clear takes it";
    EXPECT_TRUE(b.Empty());
    EXPECT_EQ(b.At({0, 2}).mark, pentominoColor::Color_1) << "a freed cell keeps its mark";
}

TEST(BoardTest, AFullLineOfToughSquaresClearsAgainOnTheNextDrop) {
    std::vector<std::string> rows = kEmpty;
    rows[9] = "1111111111";
    Board b = Board::FromRows(rows);
    for (int32_t c = 0; c < 10; ++c) {
        Square s = Colour(1);
        s.health = 2;
        b.SetSquare({9, c}, s);
    }
    // Health 2 drops to 1 all along the row, so nothing leaves and row 9 stays full.
    b.Remove(b.Clears(GameMode::MatchLine, std::vector<CellIndex>{{9, 0}}));
    const std::vector<int32_t> single = {1};
    const auto placed = b.Place(single, 0, {0, 0});
    // MatchLine looks beyond the lines through the placed cells: the drop is in row 0, and row 9
    // is still listed.
    EXPECT_EQ(b.Clears(GameMode::MatchLine, placed).size(), 10u) << "the still full row, wherever the drop was";
}

TEST(BoardTest, ClearsIfPlacedIsWhatTheDropThenClears) {
    std::vector<std::string> rows = kEmpty;
    rows[0] = "11111111..";
    const Board b = Board::FromRows(rows);
    std::vector<CellIndex> cells;
    // The drop is only tried out: squares on (0, 8) and (0, 9) bring the 8 of row 0 up to 10, a
    // full line. The last argument receives the cells where the piece would land.
    EXPECT_EQ(b.ClearsIfPlaced(GameMode::MatchLine, Shape(1), 0, {0, 8}, 3, &cells).size(), 10u);
    EXPECT_EQ(cells, (std::vector<CellIndex>{{0, 8}, {0, 9}}));
    // From (0, 7) the first square falls on a taken cell, so there is no drop to judge and the
    // list is empty.
    EXPECT_TRUE(b.ClearsIfPlaced(GameMode::MatchLine, Shape(1), 0, {0, 7}).empty()) << "does not fit";
    EXPECT_EQ(b.SquareCount(), 8) << "the board asked is unchanged";
}

}  // namespace
}  // namespace tessera
