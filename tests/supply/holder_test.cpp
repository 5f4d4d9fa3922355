// The piece holder's colours and its fit display, on the game scene.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/random.h"
#include "platform/scene/sprite_renderer.h"
#include "scenarios/game_scenario_fixture.h"
#include "supply/pentomino_holder.h"
#include "supply/supply_templates.h"
#include "support/score_keeper_stand_in.h"
#include "support/tuning.h"

namespace tessera {
namespace {

using testing::GameScenarioTest;
using HolderTest = GameScenarioTest;

// The result is an exclusive upper bound, so 5 stands for colours 1 to 4. When colours follow the
// score, the bound starts at 3, gains one for each full step of score and stops at 7.
TEST_F(HolderTest, ColourBoundGrowsWithTheScore) {
    RunScript("mode MatchLine\nwait 0.1\n");
    Object* o = Instantiate(&PentominoHolderTemplate, {0, -30, 0});
    auto* holder = o->GetComponent<PentominoHolder>();
    o->SetActive(false);  // never builds a piece
    testing::ScoreKeeperStandIn score;
    struct Case {
        bool byScore;
        int32_t step;
        int32_t score;
        int32_t bound;
    };
    // With a step of 10, a score of 39 has three full steps and gives 3 + 3 = 6, 40 gives 7, and
    // 5000 still gives 7. Scores 9 and 10 lie on either side of the first step.
    const std::vector<Case> cases = {
        {false, 10, 0, 5},  {false, 10, 90, 5},  // colours 1..4 whatever the score
        {true, 10, 0, 3},   {true, 10, 9, 3},    // start: colours 1..2
        {true, 10, 10, 4},  {true, 10, 39, 6},   {true, 10, 40, 7}, {true, 10, 5000, 7},
        {true, 0, 500, 3},                       // a step of 0 adds nothing
    };
    for (const Case& c : cases) {
        testing::UseTuning([&c](GameTuning& t) {
            t.increaseNumberOfColorBaseOnPlayerScore = c.byScore;
            t.colorIncreasementStep = c.step;
        });
        // The game has to read the changed tuning again before the holder is asked, or the bound
        // would follow the previous case.
        Game()->ReadTuning();
        score.score = c.score;
        EXPECT_EQ(holder->GetColorWithUserScore(), c.bound) << "score " << c.score << " step " << c.step;
    }
}

TEST_F(HolderTest, Match3PiecesArePaintedInPairsOfDistinctColours) {
    struct Case {
        int shape;
        std::vector<int> pattern;  // index of the distinct colour each square takes
    };
    // Squares take colours two by two in order, and an odd last square gets one of its own: five
    // squares make two pairs and a single.
    const std::vector<Case> cases = {
        {10, {0, 0, 1, 1, 2}}, {7, {0, 0, 1, 1}}, {2, {0, 0, 1}}, {1, {0, 0}}, {0, {0}}, {20, {0, 0, 1, 1, 2, 2, 3}},
    };
    RunScript("mode Match3\nwait 3\n");
    // Fixed seeds keep the random colours repeatable, and three of them make a pattern met by
    // chance less likely.
    for (uint64_t seed : {1u, 2u, 3u}) {
        Random::Seed(seed);
        for (const Case& c : cases) {
            auto dumps = RunScript("deal " + std::to_string(c.shape) + "\ndump\n");
            ASSERT_EQ(dumps.size(), 1u);
            std::vector<int> colors = dumps[0]["bar"][0]["colors"];
            ASSERT_EQ(colors.size(), c.pattern.size()) << "shape " << c.shape;
            // Every two squares are compared, so the check fails both when a pair differs and when
            // two pairs share a colour. Which colours were drawn does not matter.
            for (size_t i = 0; i < colors.size(); ++i) {
                for (size_t j = 0; j < colors.size(); ++j) {
                    EXPECT_EQ(colors[i] == colors[j], c.pattern[i] == c.pattern[j])
                        << "shape " << c.shape << " squares " << i << ", " << j;
                }
                EXPECT_GE(colors[i], 1);
                EXPECT_LE(colors[i], 6);
            }
        }
    }
}

TEST_F(HolderTest, APieceThatFitsNowhereIsGreyedAfterItIsDealtAndRestoredWhenItFitsAgain) {
    std::string full;
    // Rows 2 to 6 leave column 4 open, so the only room on the board is a vertical gap of five
    // cells.
    for (int r = 0; r < 10; ++r) full += (r >= 2 && r <= 6) ? " 1111.11111" : " 1111111111";
    struct Case {
        const char* mode;
        bool greyed;
    };
    // The same board and piece are used in both modes: only MatchLine greys the piece, and Match3
    // must keep its look throughout.
    for (const Case& c : std::vector<Case>{{"MatchLine", true}, {"Match3", false}}) {
        SCOPED_TRACE(c.mode);
        Restart();
        RunScript(std::string("mode ") + c.mode + "\nwait 3\nboard" + full + "\ndeal 10:0:3\n");
        PentominoHolder* holder = HolderInSlot(0);
        ASSERT_NE(holder, nullptr);
        SpriteRenderer* first = holder->pentominoUnitList[0]->Renderer();
        // The look is sampled at 0.2 s, before the fit display changes at 0.3 s. The later wait
        // brings the total to 0.35 s, just past it.
        Seconds(0.2);
        // Its colour's look (a sprite of its own, or the theme's square in the theme's colour).
        const std::string dealt = first->sprite;
        const Color dealtTint = first->color;
        EXPECT_NE(dealt, "mino_grey") << "not before 0.3 s";
        Seconds(0.15);
        EXPECT_EQ(first->sprite, c.greyed ? "mino_grey" : dealt);
        EXPECT_EQ(first->color == (Color{0.5f, 0.5f, 0.5f, 1}), c.greyed);
        // An empty board makes room for it; the next fit test restores its colour.
        RunScript(std::string("board ") + ".......... .......... .......... .......... .......... .......... .......... .......... .......... ..........\nframes 2\n");
        // Both the sprite and the tint must return, since greying changes both. In Match3 they
        // were never changed, so the same check holds.
        EXPECT_EQ(first->sprite, dealt);
        EXPECT_EQ(first->color, dealtTint);
    }
}

}  // namespace
}  // namespace tessera
