#pragma once
// GameConfigManager: the loaded game configuration ("Configs/GameConfig"), the remote keys that
// override part of it, and the lookups other subsystems use.
//
// A plain object created on first use of Instance(). Loading never fails: a missing or malformed
// asset is logged and the built-in copy of the shipped values is used instead. Main thread only;
// remote values arrive through FetchComplete, which the fetch's completion runs on the main
// thread, so nothing here is locked.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/config_records.h"
#include "config/game_tuning.h"
#include "config/remote_config_consts.h"
#include "config/reward.h"
#include "config/shape_tiers.h"
#include "config/game_enums.h"
#include "platform/event.h"
#include "platform/services/remote_config.h"

namespace tessera {

class GameConfigManager {
public:
    static GameConfigManager& Instance();
    // Tests: install a manager built from a chosen configuration; nullptr makes the next
    // Instance() load the asset again.
    static void SetInstanceForTests(std::unique_ptr<GameConfigManager> manager);

    // Loads the asset (or the built-in values) and sorts the milestone lists; reads the tuning
    // asset (LoadGameTuning).
    GameConfigManager();
    // Uses `config` and `tuning` as if they were the assets (milestones sorted the same way).
    explicit GameConfigManager(GameConfig config, GameTuning tuning = ShippedGameTuning());

    GameConfigManager(const GameConfigManager&) = delete;
    GameConfigManager& operator=(const GameConfigManager&) = delete;

    // Raised after a fetch once every key has been applied; not raised when a key failed.
    inline static Event<> OnRemoteConfigUpdated;

    const tessera::RemoteConfig& RemoteConfig() const { return config_.remoteConfig; }
    const GameConfig& Config() const { return config_; }
    // The tuning asset's values ("Configs/GameTuning"); the revives are the remote key
    // MaxReviveCount (ReadGameTuning puts the two together).
    const GameTuning& Tuning() const { return tuning_; }

    // Shape tiers of the mode (MatchLine: DoduZevuziPentominoInforList, Match3:
    // Match3PentominoInforList); an empty list for any other mode.
    const std::vector<PentominoInforShapesList>& GetPentominoInforLists(GameMode mode) const;
    // The tier for `clearCount` clears against this configuration's tier lists.
    ShapeTierChoice ChooseShapeTier(GameMode mode, int32_t clearCount) const;

    // ReviveScoreConfig of the mode; 0 for any other mode.
    float GetScorePercentageForReviveByMode(GameMode mode) const;

    // The mode's milestones sorted by score (equal scores keep the asset's order).
    const std::vector<MilestoneConfig>& GetMilestoneConfigs(GameMode mode) const;
    // The first milestone whose score is strictly above `score`; none past the last one or for a
    // mode without milestones.
    std::optional<MilestoneConfig> GetMilestoneConfigByModeAndScore(GameMode mode, int32_t score) const;

    // First entry of RewardedAdsRewardList with that type; 15 coins when there is none.
    Reward GetRewardFromRewardType(RewardType type) const;

    // The reward of a rewarded-video placement: COINS and COINS_2X look up the reward of the
    // same-named type, every other placement has none. The placement enumeration belongs to the
    // ads subsystem, which comes later in the include order, so it is matched by value name.
    template <typename Placement>
    std::optional<Reward> GetRewardFromReardedAdsType(Placement placement) const {
        const std::string name = EnumName(placement);
        if (name == "COINS") return GetRewardFromRewardType(RewardType::COINS);
        if (name == "COINS_2X") return GetRewardFromRewardType(RewardType::COINS_2X);
        return std::nullopt;
    }

    // Registers the current remote values as the client's defaults, then FetchDataAsync().
    void SetDefaultsForRemoteConfigAsync();
    // Fetches (reusing values fetched within kFetchCacheExpirationSeconds) and runs FetchComplete
    // on the main thread whether the fetch succeeded or not.
    void FetchDataAsync();
    // Activates what was fetched and applies every key in the documented order. A value that
    // does not read as its type stops there: it is reported to the crash reporter as a non-fatal
    // error, keys applied before it keep their new values, keys after it keep their old ones, and
    // OnRemoteConfigUpdated is not raised. A key the client has no value for is left as it is. A
    // value outside its range (config/config_ranges.h) is refused alone with an error naming the
    // key: the current value stays and the other keys still apply.
    void FetchComplete();

    // Key name -> default, from the current remote values: integers as 64-bit integers, booleans
    // as booleans, records as their JSON text, AutoGameOver as the text "true"/"false".
    RemoteConfigDefaults BuildRemoteConfigDefaults() const;

    // The client's current value of a key; none when it has no value or it does not read as the
    // asked type.
    std::optional<std::string> ConfigValue(RemoteConfigConsts key) const;
    std::optional<int64_t> ConfigValueLong(RemoteConfigConsts key) const;
    std::optional<bool> ConfigValueBool(RemoteConfigConsts key) const;
    std::optional<std::string> ConfigValueStr(RemoteConfigConsts key) const;

    static constexpr int64_t kFetchCacheExpirationSeconds = 300;

    // Loading, exposed for tests and fuzzing.
    // The asset if it is present and valid, else the built-in values (with an error log).
    static GameConfig LoadGameConfig();
    // Parses asset text; members the text leaves out keep their built-in values. False with a
    // message when the text is not a valid configuration.
    static bool ParseGameConfig(const std::string& text, GameConfig& out, std::string& error);
    // The shipped values, compiled in.
    static const GameConfig& BuiltInGameConfig();
    static const char* BuiltInGameConfigJson();

private:
    static void SortMilestones(GameConfig& config);

    GameConfig config_;
    GameTuning tuning_;
    // Lets a fetch completion that outlives this manager (tests replace it) do nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tessera
