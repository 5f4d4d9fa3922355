// The bot plays whole games through real input, and the same seed replays the same games.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "game/tutorial_progress.h"
#include "platform/services/services.h"
#include "scenarios/game_scenario_fixture.h"

namespace tessera {
namespace {

using testing::GameScenarioTest;

class AutoplayTest : public GameScenarioTest {
protected:
    // The per-game lines of one run (the summary's wall-clock figures differ between runs).
    std::vector<nlohmann::json> Play(GameMode mode, uint64_t seed, int games = 1) {
        AutoplayOptions options;
        options.games = games;
        options.mode = mode;
        options.seed = seed;
        std::ostringstream out;
        EXPECT_EQ(RunAutoplay(*host, options, out), 0);
        std::vector<nlohmann::json> lines;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
        return lines;
    }
    // A first start again: unlocks, high scores and consent change what a game meets, so a
    // replay starts from an empty data folder like the first run did.
    void FreshStart() {
        Shutdown();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
        std::filesystem::create_directories(dataDir, ec);
        Boot();
    }
};

class AutoplayOnAFreshInstallTest : public AutoplayTest {
protected:
    AutoplayOnAFreshInstallTest() { withTutorials = true; }
};

TEST_F(AutoplayOnAFreshInstallTest, TheBotSkipsTheTutorialsAndPlaysAPlainGame) {
    ASSERT_TRUE(TutorialProgress::Get().IsInGameTutorialPending(GameMode::MatchLine));
    bool tutorialStep = false;
    Subscription sub = GameManager::OnTutorialStepStarted.Subscribe([&](TUTState) { tutorialStep = true; });
    const auto lines = Play(GameMode::MatchLine, 3);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_FALSE(tutorialStep) << "no tutorial step ran";
    EXPECT_GT(lines[0]["moves"].get<int>(), 5);
    EXPECT_GT(lines[0]["score"].get<int>(), lines[0]["moves"].get<int>()) << "its drops score as in any game";
    EXPECT_FALSE(TutorialProgress::Get().IsInGameTutorialPending(GameMode::Match3));
}

TEST_F(AutoplayTest, TheBotPlaysAWholeGameAndTheSameSeedReplaysIt) {
    for (GameMode mode : {GameMode::MatchLine, GameMode::Match3}) {
        SCOPED_TRACE(EnumName(mode));
        FreshStart();
        const auto first = Play(mode, 3);
        ASSERT_EQ(first.size(), 2u);
        const nlohmann::json& game = first[0];
        EXPECT_EQ(game["mode"], EnumName(mode));
        EXPECT_EQ(game["seed"], 3);
        EXPECT_GT(game["moves"].get<int>(), 5);
        EXPECT_GT(game["score"].get<int>(), game["moves"].get<int>()) << "every drop scores at least a point";
        EXPECT_FALSE(game.contains("endedByBot")) << "the game itself ended";
        EXPECT_EQ(Game()->GetGameState(), GameState::GameOver);
        EXPECT_TRUE(first[1]["summary"].get<bool>());

        FreshStart();
        const auto second = Play(mode, 3);
        ASSERT_EQ(second.size(), 2u);
        EXPECT_EQ(second[0], game);
    }
}

// After the first games every game starts with a break that plays a video (when the network has
// one). The bot watches it, as a player would, and plays the game after it.
class AutoplayWithVideosTest : public AutoplayTest {
protected:
    AutoplayWithVideosTest() { adNetwork.fill = AdFill::fill; }
};

TEST_F(AutoplayWithVideosTest, TheBotWatchesTheBreakBeforeAGameAndPlaysIt) {
    int videoFrames = 0;
    host->afterInput = [&] { videoFrames += Services::Ads().IsShowing() ? 1 : 0; };
    const auto lines = Play(GameMode::MatchLine, 3, 5);
    host->afterInput = nullptr;
    EXPECT_GT(videoFrames, 0) << "a break played a video";
    ASSERT_EQ(lines.size(), 6u);
    for (size_t g = 0; g < 5; ++g) {
        SCOPED_TRACE(g);
        EXPECT_GT(lines[g]["moves"].get<int>(), 5);
        EXPECT_FALSE(lines[g].contains("endedByBot")) << "the game itself ended";
        EXPECT_LT(lines[g]["gameTime"].get<double>(), 600.0);
    }
    EXPECT_FALSE(Services::Ads().IsShowing());
}

}  // namespace
}  // namespace tessera
