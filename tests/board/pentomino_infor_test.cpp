/*
 * Checks which bag of shapes a number of clears leads to in each game mode, and the shape tables
 * the bags point into. The generator reads mode and clears from the installed board host and the
 * tiers from the shared configuration, then writes a static list and may lower the host's bomb
 * limit. Each case therefore sets the configuration and the host first, generates, and reads both
 * results.
 */
#include "board/pentomino_infor.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "game/game_fixture.h"

namespace tessera {
namespace {

using testing::GameTest;

// Tier k of MatchLine holds {k, 21}; tier k of Match3 holds {k, 20 - k}: every tier is told apart
// by its shapes.
GameConfig TierConfig(int matchLineTiers, int match3Tiers) {
    // TierConfig(3, 2) gives MatchLine the bags {0, 21}, {1, 21}, {2, 21} and Match3 the bags {0,
    // 20}, {1, 19}, so the first number of a bag names its tier.
    GameConfig config;
    for (int k = 0; k < matchLineTiers; ++k) config.DoduZevuziPentominoInforList.push_back({{k, 21}});
    for (int k = 0; k < match3Tiers; ++k) config.Match3PentominoInforList.push_back({{k, 20 - k}});
    return config;
}

// The board's view of a game: a mode, its clears so far and the time bombs the bag allows.
class TierHost : public Lifetime, public BoardHost {
public:
    GameMode mode = GameMode::None;
    int32_t clears = 0;
    int32_t bombs = 3;
    Board board{0, 0};
    GameMode BoardGameMode() const override { return mode; }
    int32_t BoardClearTriggerCount() const override { return clears; }
    // The limit is only stored, so a test can read back what the generator asked for.
    void SetBoardBombTileMaxCount(int32_t count) override { bombs = count; }
    float BoardTimeoutDuration() const override { return 15.0f; }
    std::string BoardDefaultMinoSprite() const override { return "mino_grey"; }
    GridUnit* BoardGridUnitAt(int32_t, int32_t) const override { return nullptr; }
    void PentoUnitReturnToPool(PentominoUnit*) override {}
    void PlayerController_PlayerDied() override {}
    const Board& BoardModel() const override { return board; }
    void BoardLandStored(CellIndex, const Square&) override {}
    void BoardSetSquare(CellIndex, std::optional<Square>) override {}
    void BoardSetMark(CellIndex, pentominoColor) override {}
};

class PentominoInforTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The host goes in after the base fixture is up and comes out before that fixture is torn
        // down.
        BoardHost::Install(&host, &host);
    }
    void TearDown() override {
        BoardHost::Remove(&host);
        GameTest::TearDown();
    }
    // The tier of this mode after this many clears, with the bag allowing three time bombs.
    void Play(GameMode mode, int32_t clears) {
        // The bomb limit is reset as well, because an earlier case may have left it at 1.
        host.mode = mode;
        host.clears = clears;
        host.bombs = 3;
    }
    TierHost host;
    void UseTiers(int matchLineTiers, int match3Tiers) {
        GameConfigManager::SetInstanceForTests(
            std::make_unique<GameConfigManager>(TierConfig(matchLineTiers, match3Tiers)));
    }
};

TEST_F(PentominoInforTest, ClearCountPicksTheTierAndLimitsTimeBombsFromTierOne) {
    struct Case {
        GameMode mode;
        int32_t clears;
        int32_t tier;
    };
    // Many cases sit on both sides of a step: in MatchLine 3 clears are tier 0 and 4 are tier 1,
    // and 39 are tier 4 and 40 tier 5. After tier 14 at 129 clears MatchLine drops back to tier 7
    // from 130 on, whereas Match3 reaches tier 6 at 91 and stays there.
    const Case cases[] = {
        {GameMode::MatchLine, 0, 0},   {GameMode::MatchLine, 3, 0},   {GameMode::MatchLine, 4, 1},
        {GameMode::MatchLine, 18, 1},  {GameMode::MatchLine, 19, 2},  {GameMode::MatchLine, 22, 3},
        {GameMode::MatchLine, 39, 4},  {GameMode::MatchLine, 40, 5},  {GameMode::MatchLine, 57, 6},
        {GameMode::MatchLine, 75, 8},  {GameMode::MatchLine, 93, 10}, {GameMode::MatchLine, 126, 13},
        {GameMode::MatchLine, 129, 14}, {GameMode::MatchLine, 130, 7}, {GameMode::MatchLine, 999, 7},
        {GameMode::Match3, 15, 0},     {GameMode::Match3, 16, 1},     {GameMode::Match3, 30, 1},
        {GameMode::Match3, 31, 2},     {GameMode::Match3, 60, 3},     {GameMode::Match3, 90, 5},
        {GameMode::Match3, 91, 6},     {GameMode::Match3, 5000, 6},
    };
    // Tiers 0 to 14 and 0 to 6 all exist, so no case here runs into the fallback for a missing
    // tier.
    UseTiers(15, 7);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << EnumName(c.mode) << " c=" << c.clears);
        Play(c.mode, c.clears);
        // An old entry is planted so that a generator that appends instead of replacing is caught.
        PentominoInfor::pentiminoHolderPolyMinoList = {99};
        PentominoInfor::GeneratePentiminoInforList();
        // With 40 clears MatchLine expects {5, 21}; with 31 clears Match3 expects {2, 18}.
        const std::vector<int32_t> expected =
            c.mode == GameMode::MatchLine ? std::vector<int32_t>{c.tier, 21} : std::vector<int32_t>{c.tier, 20 - c.tier};
        EXPECT_EQ(PentominoInfor::pentiminoHolderPolyMinoList, expected);
        EXPECT_EQ(host.bombs, c.tier == 0 ? 3 : 1);
    }
}

TEST_F(PentominoInforTest, TierBeyondTheConfiguredListDealsFromTierZero) {
    struct Case {
        GameMode mode;
        int32_t clears;
        std::vector<int32_t> bag;
        int32_t bombs;
    };
    UseTiers(3, 2);
    // Only the bag falls back. At 40 clears tier 5 is missing, so the shapes come from tier 0, but
    // the bomb limit is still 1 as for any tier above 0. The last case must also empty the bag the
    // case before it left behind.
    const Case cases[] = {
        {GameMode::MatchLine, 40, {0, 21}, 1},  // tier 5 of 3
        {GameMode::MatchLine, 19, {2, 21}, 1},  // tier 2 is there
        {GameMode::Match3, 31, {0, 20}, 1},     // tier 2 of 2
        {GameMode::Match3, 16, {1, 19}, 1},
        {GameMode::None, 0, {}, 3},             // no tiers outside the two modes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << EnumName(c.mode) << " c=" << c.clears);
        Play(c.mode, c.clears);
        PentominoInfor::GeneratePentiminoInforList();
        EXPECT_EQ(PentominoInfor::pentiminoHolderPolyMinoList, c.bag);
        EXPECT_EQ(host.bombs, c.bombs);
    }
}

TEST_F(PentominoInforTest, ShippedTiersFillTheBagWithValidShapes) {
    // Drops the made-up tiers, so that the real configuration is read.
    GameConfigManager::SetInstanceForTests(nullptr);
    for (GameMode mode : {GameMode::MatchLine, GameMode::Match3}) {
        SCOPED_TRACE(EnumName(mode));
        Play(mode, 0);
        PentominoInfor::GeneratePentiminoInforList();
        ASSERT_FALSE(PentominoInfor::pentiminoHolderPolyMinoList.empty());
        // Shape numbers index the table of their own mode, so its size is the first number that is
        // out of range.
        const auto table = static_cast<int32_t>(PentominoInfor::ShapeTable(mode).size());
        for (int32_t shape : PentominoInfor::pentiminoHolderPolyMinoList) {
            EXPECT_GE(shape, 0);
            EXPECT_LT(shape, table);
        }
    }
}

TEST(PentominoInforTables, ShapesUseEachPatternCellOnceAndOnlyMatchLineHasTheBlock) {
    ASSERT_EQ(PentominoInfor::pentominoIndexList.size(), 21u);
    ASSERT_EQ(PentominoInfor::pentominoIndexListDoduZevuzi.size(), 22u);
    for (size_t i = 0; i < PentominoInfor::pentominoIndexListDoduZevuzi.size(); ++i) {
        const auto& shape = PentominoInfor::pentominoIndexListDoduZevuzi[i];
        if (i < 21) {
            EXPECT_EQ(shape, PentominoInfor::pentominoIndexList[i]) << "shape " << i;
        }
        // A set drops duplicates and sorts: equal sizes mean no cell is used twice, and its ends
        // are the lowest and highest code.
        std::set<int32_t> codes(shape.begin(), shape.end());
        EXPECT_EQ(codes.size(), shape.size()) << "shape " << i;
        EXPECT_GE(*codes.begin(), 1);
        EXPECT_LE(*codes.rbegin(), 25);
    }
    EXPECT_EQ(PentominoInfor::pentominoIndexListDoduZevuzi[21].size(), 9u);
    // Match3 has shapes 0 to 20, so asking it for 21 gives shape 0 instead of reading past the
    // table.
    EXPECT_EQ(PentominoInfor::GetShape(GameMode::Match3, 21), PentominoInfor::pentominoIndexList[0]);
    // Code 12 is pattern row 2, column 1; shape 9 starts at column 1 of the pattern.
    EXPECT_EQ(PentominoInfor::CodeRow(12), 2);
    // Codes count from 1 along rows of five, with rows and columns from 0: 2 * 5 + 1 + 1 = 12.
    EXPECT_EQ(PentominoInfor::CodeColumn(12), 1);
    EXPECT_EQ(PentominoInfor::CodeColumn(PentominoInfor::pentominoIndexList[9][0]), 1);
}

}  // namespace
}  // namespace tessera
