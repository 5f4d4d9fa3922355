#pragma once
// The configuration records. Member names are the JSON member names, exactly.
//
// Each record has FromJson (strict, all-or-nothing, see config/json_read.h; absent members keep
// the value already in `out`) and ToJson (the text registered as a remote default).
#include <cstdint>
#include <string>
#include <vector>

#include "config/json_read.h"
#include "config/power_up.h"
#include "config/reward.h"

namespace tessera {

// One shape tier: the piece-shape indices the bar may deal while the tier is in force.
struct PentominoInforShapesList {
    std::vector<int32_t> shapes;
    bool operator==(const PentominoInforShapesList&) const = default;
};

struct MilestoneConfig {
    int32_t score = 0;  // reached at this score
    std::vector<Reward> rewards;
    bool operator==(const MilestoneConfig&) const = default;
};

struct MilestoneConfigList {
    std::vector<MilestoneConfig> Match3;
    std::vector<MilestoneConfig> MatchLine;
    bool operator==(const MilestoneConfigList&) const = default;
};

// Fraction of the high score the current score must reach before a revive is offered.
struct ReviveScoreConfig {
    float Match3 = 0;
    float MatchLine = 0;
    bool operator==(const ReviveScoreConfig&) const = default;
};

struct RewardedAdsRewardList {
    std::vector<Reward> rewards;
    bool operator==(const RewardedAdsRewardList&) const = default;
};

struct PowerupsList {
    std::vector<PowerUp> PowerUps;  // display order
    bool operator==(const PowerupsList&) const = default;
};

struct DailyrewardsConfig {
    bool enable = false;
    int64_t rewardIntervalMinutes = 0;
    std::vector<Reward> rewards;
    bool operator==(const DailyrewardsConfig&) const = default;
};

struct OutOfCoinsRewardConfig {
    Reward baseReward;
    float rewardIncrementPercentage = 0;
    int64_t maxNumOfrewardIncrements = 0;  // -1: no cap
    bool operator==(const OutOfCoinsRewardConfig&) const = default;
};

// Other members of the payload are ignored.
struct AdmobAdUnitIDs {
    std::string rewardedAdUnitID;
    std::string rewardedInterstitialAdUnitID;
    bool operator==(const AdmobAdUnitIDs&) const = default;
};

// The current value of every remote key; each field is named exactly as its key. Integer keys are
// 64-bit; readers that need a 32-bit count take the low 32 bits.
struct RemoteConfig {
    int64_t ReviveCoinCost = 0;
    bool BuyRotateFromCoinsEnabled = false;
    int64_t RotateBuyCoinCost = 0;
    int64_t MaxReviveCount = 0;
    ::tessera::ReviveScoreConfig ReviveScoreConfig;
    int64_t GamesHasToPlayToShowAds = 0;
    ::tessera::RewardedAdsRewardList RewardedAdsRewardList;
    ::tessera::PowerupsList PowerupsList;
    int64_t OutOfCoins2XRewardTrigger = 0;
    int64_t CoinsSpwanScoreInterval = 0;
    int64_t CoinsColletableReward = 0;
    ::tessera::DailyrewardsConfig DailyrewardsConfig;
    AdmobAdUnitIDs AdmobAdUnitIDsAndroid;
    bool AutoGameOver = false;
    int64_t MaxRetriesForBestFitHolder = 0;
    int64_t MaxGoogleLoginAttempts = 0;
    Reward RewardedInterstitialReward;
    Reward LeaderboardRankUpReward;
    Reward AllClearBonusReward;
    Reward NewHighScoreReward;
    int64_t MaxRoatatesForReFill = 0;
    ::tessera::OutOfCoinsRewardConfig OutOfCoinsRewardConfig;
    Reward OutOfCoinsFreeCoinsReward;

    bool operator==(const RemoteConfig&) const = default;
};

// The shipped configuration asset "Configs/GameConfig".
struct GameConfig {
    ::tessera::MilestoneConfigList MilestoneConfigList;  // local only
    RemoteConfig remoteConfig;                           // overwritten in memory by remote values
    std::vector<PentominoInforShapesList> DoduZevuziPentominoInforList;  // MatchLine tiers
    std::vector<PentominoInforShapesList> Match3PentominoInforList;      // Match3 tiers

    bool operator==(const GameConfig&) const = default;
};

bool FromJson(const nlohmann::json& j, PentominoInforShapesList& out, std::string& error);
bool FromJson(const nlohmann::json& j, MilestoneConfig& out, std::string& error);
bool FromJson(const nlohmann::json& j, MilestoneConfigList& out, std::string& error);
bool FromJson(const nlohmann::json& j, ReviveScoreConfig& out, std::string& error);
bool FromJson(const nlohmann::json& j, RewardedAdsRewardList& out, std::string& error);
bool FromJson(const nlohmann::json& j, PowerupsList& out, std::string& error);
bool FromJson(const nlohmann::json& j, DailyrewardsConfig& out, std::string& error);
bool FromJson(const nlohmann::json& j, OutOfCoinsRewardConfig& out, std::string& error);
bool FromJson(const nlohmann::json& j, AdmobAdUnitIDs& out, std::string& error);
bool FromJson(const nlohmann::json& j, RemoteConfig& out, std::string& error);
// Also checks the tier lists hold only valid shape indices (see config/shape_tiers.h).
bool FromJson(const nlohmann::json& j, GameConfig& out, std::string& error);

nlohmann::json ToJson(const PentominoInforShapesList& r);
nlohmann::json ToJson(const MilestoneConfig& r);
nlohmann::json ToJson(const MilestoneConfigList& r);
nlohmann::json ToJson(const ReviveScoreConfig& r);
nlohmann::json ToJson(const RewardedAdsRewardList& r);
nlohmann::json ToJson(const PowerupsList& r);
nlohmann::json ToJson(const DailyrewardsConfig& r);
nlohmann::json ToJson(const OutOfCoinsRewardConfig& r);
nlohmann::json ToJson(const AdmobAdUnitIDs& r);
nlohmann::json ToJson(const RemoteConfig& r);
nlohmann::json ToJson(const GameConfig& r);

}  // namespace tessera
