// The GameConfig asset parser: any bytes either parse into a configuration the lookups can use
// or are refused; what parses writes back to JSON that parses to the same configuration.
#include <cstddef>
#include <cstdint>
#include <string>

#include "config/game_config_manager.h"
#include "fuzz_common.h"

using namespace tessera;

// Parses the input and, if it is accepted, checks the round trip through ToJson, then gives the
// configuration to a manager and probes its lookups for each mode with ordinary and extreme
// numbers. A refusal must come with an error text. A check that fails aborts the process, and
// calls whose result is discarded are there just to show that they return.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietOnce();
    std::string text(reinterpret_cast<const char*>(data), size);
    GameConfig config;
    std::string error;
    if (!GameConfigManager::ParseGameConfig(text, config, error)) {
        TESSERA_FUZZ_CHECK(!error.empty());
        return 0;
    }

    GameConfig again;
    TESSERA_FUZZ_CHECK(GameConfigManager::ParseGameConfig(ToJson(config).dump(), again, error));
    TESSERA_FUZZ_CHECK(again == config);

    GameConfigManager manager(config);
    for (GameMode mode : {GameMode::Match3, GameMode::MatchLine, GameMode::None}) {
        for (int32_t clears : {-1, 0, 3, 4, 40, 91, 129, 130, 1 << 30}) {
            ShapeTierChoice choice = manager.ChooseShapeTier(mode, clears);
            const auto& tiers = manager.GetPentominoInforLists(mode);
            // With tiers present, tierUsed must name the tier the shapes came from; without any,
            // the choice must be empty.
            TESSERA_FUZZ_CHECK(tiers.empty() ? choice.shapes.empty()
                                             : choice.shapes == tiers[static_cast<size_t>(choice.tierUsed)].shapes);
        }
        const auto& milestones = manager.GetMilestoneConfigs(mode);
        for (size_t i = 1; i < milestones.size(); ++i) TESSERA_FUZZ_CHECK(milestones[i - 1].score <= milestones[i].score);
        for (int32_t score : {INT32_MIN, -1, 0, 500, INT32_MAX}) {
            auto next = manager.GetMilestoneConfigByModeAndScore(mode, score);
            // The next milestone lies strictly above the score, so INT32_MAX must find none.
            TESSERA_FUZZ_CHECK(!next || next->score > score);
        }
        (void)manager.GetScorePercentageForReviveByMode(mode);
    }
    (void)manager.GetRewardFromRewardType(RewardType::COINS_2X);
    (void)manager.BuildRemoteConfigDefaults();
    return 0;
}
