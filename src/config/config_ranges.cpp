/*
 * Checks the numbers of a configuration against one table of inclusive limits and puts built-in
 * values in place of those that fail. Each check returns a message, and an empty string means the
 * value passed, so callers test for emptiness and stop at the first problem. RemoteValueOutOfRange
 * maps a remote key to the fields behind it, while TierListProblem and MilestoneProblem cover the
 * lists that have no remote key. EnforceConfigRanges runs them all over a freshly parsed asset,
 * and GameConfigManager also calls RemoteValueOutOfRange for each fetched value before accepting
 * it.
 */
#include "config/config_ranges.h"

#include <cmath>
#include <sstream>

#include "config/remote_config_consts.h"
#include "platform/enum_util.h"
#include "platform/log.h"

namespace tessera {
namespace {

// Every number of the configuration. Limits are generous for tuning and tight enough that no
// value can make the game allocate, loop or pay without end.
const std::vector<ConfigRange> kRanges = {
    {"ReviveCoinCost", 0, 100000, "a price below 0 would pay the player"},
    {"RotateBuyCoinCost", 0, 100000, "a price below 0 would pay the player"},
    {"MaxReviveCount", 0, 100, "revives in one game"},
    {"ReviveScoreConfig.Match3", 0, 10, "a fraction of the high score"},
    {"ReviveScoreConfig.MatchLine", 0, 10, "a fraction of the high score"},
    {"GamesHasToPlayToShowAds", 0, 1000000, "a count of games"},
    {"OutOfCoins2XRewardTrigger", 1, 1000, "a divisor: every how many openings"},
    {"CoinsSpwanScoreInterval", 1, 1000000, "a divisor: score between coins"},
    {"CoinsColletableReward", 0, 10000, "coins for one collected coin; below 0 would take coins"},
    {"MaxRetriesForBestFitHolder", 0, 1000, "retries per dealt piece"},
    {"MaxGoogleLoginAttempts", 0, 1000, "a count of attempts"},
    {"MaxRoatatesForReFill", 1, 100, "a divisor, and one flying icon per unit in a refill"},
    {"DailyrewardsConfig.rewardIntervalMinutes", 1, 525600, "minutes, up to a year"},
    {"OutOfCoinsRewardConfig.rewardIncrementPercentage", 0, 1000, "percent per step"},
    {"OutOfCoinsRewardConfig.maxNumOfrewardIncrements", -1, 1000, "-1 (no cap) or a count of steps"},
    {"Reward.qty", 0, 1000000, "any reward's amount; below 0 would take from the player"},
    {"PowerUp.cost", 0, 100000, "a price below 0 would pay the player"},
    {"PowerUp.unlockScore", 0, 100000000, "a score"},
    {"PowerUp.initialFreeUsage", 0, 1000, "uses given to a new player"},
    {"MilestoneConfig.score", 0, 100000000, "a score"},
};

// Fifteen digits keep large numbers in plain notation: at the stream's default of six, a limit of
// 100000000 would be printed as 1e+08. A ReviveCoinCost of -5 gives "ReviveCoinCost is -5, outside
// 0 to 100000 (a price below 0 would pay the player)".
std::string Describe(const std::string& key, double value, const ConfigRange& range) {
    std::ostringstream out;
    out.precision(15);
    out << key << " is " << value << ", outside " << range.min << " to " << range.max << " (" << range.why << ")";
    return out.str();
}

// Empty when `value` lies in the range named `rangeKey`; `shownKey` is what the message calls it.
std::string Check(const std::string& rangeKey, const std::string& shownKey, double value) {
    const std::optional<ConfigRange> range = FindConfigRange(rangeKey);
    // A key without a table entry counts as in range, so a misspelled rangeKey switches its check
    // off without any message.
    if (!range) return {};
    // The isfinite test is what stops a NaN, since both comparisons are false for it. Both limits
    // belong to the range: 100 passes for MaxReviveCount and 101 does not.
    if (!std::isfinite(value) || value < range->min || value > range->max) return Describe(shownKey, value, *range);
    return {};
}

// Every reward shares the one "Reward.qty" limit, while shownKey carries the path to this reward,
// for example "RewardedAdsRewardList.rewards[2].qty".
std::string CheckReward(const Reward& reward, const std::string& shownKey) {
    return Check("Reward.qty", shownKey + ".qty", static_cast<double>(reward.qty));
}

// Reports only the first bad reward, with its zero-based index. An empty list passes.
std::string CheckRewards(const std::vector<Reward>& rewards, const std::string& shownKey) {
    for (size_t i = 0; i < rewards.size(); ++i) {
        std::string why = CheckReward(rewards[i], shownKey + "[" + std::to_string(i) + "]");
        if (!why.empty()) return why;
    }
    return {};
}

}  // namespace

const std::vector<ConfigRange>& ConfigRanges() { return kRanges; }

// Compares the text of the keys, not pointers, and returns a copy of the entry, so a caller cannot
// alter the table through it.
std::optional<ConfigRange> FindConfigRange(const std::string& key) {
    for (const ConfigRange& range : kRanges) {
        if (key == range.key) return range;
    }
    return std::nullopt;
}

// Picks the fields of `rc` that belong to `key` and returns the first problem among them. A new
// numeric key needs a branch here as well as a row in the table, because a key that matches no
// branch falls through to the end and is reported as in range.
std::string RemoteValueOutOfRange(const RemoteConfig& rc, const std::string& key) {
    // For plain number keys the table key and the name shown in the message are the same. The
    // casts to double can round only integers beyond 2^53, far outside every limit here, so they
    // cannot change a verdict.
    auto number = [&](double value) { return Check(key, key, value); };
    if (key == "ReviveCoinCost") return number(static_cast<double>(rc.ReviveCoinCost));
    if (key == "RotateBuyCoinCost") return number(static_cast<double>(rc.RotateBuyCoinCost));
    if (key == "MaxReviveCount") return number(static_cast<double>(rc.MaxReviveCount));
    if (key == "GamesHasToPlayToShowAds") return number(static_cast<double>(rc.GamesHasToPlayToShowAds));
    if (key == "OutOfCoins2XRewardTrigger") return number(static_cast<double>(rc.OutOfCoins2XRewardTrigger));
    if (key == "CoinsSpwanScoreInterval") return number(static_cast<double>(rc.CoinsSpwanScoreInterval));
    if (key == "CoinsColletableReward") return number(static_cast<double>(rc.CoinsColletableReward));
    if (key == "MaxRetriesForBestFitHolder") return number(static_cast<double>(rc.MaxRetriesForBestFitHolder));
    if (key == "MaxGoogleLoginAttempts") return number(static_cast<double>(rc.MaxGoogleLoginAttempts));
    if (key == "MaxRoatatesForReFill") return number(static_cast<double>(rc.MaxRoatatesForReFill));
    if (key == "ReviveScoreConfig") {
        // Record members are looked up by their dotted names. MatchLine is checked only when
        // Match3 has passed.
        std::string why = Check("ReviveScoreConfig.Match3", "ReviveScoreConfig.Match3", rc.ReviveScoreConfig.Match3);
        return why.empty() ? Check("ReviveScoreConfig.MatchLine", "ReviveScoreConfig.MatchLine", rc.ReviveScoreConfig.MatchLine)
                           : why;
    }
    if (key == "RewardedAdsRewardList") return CheckRewards(rc.RewardedAdsRewardList.rewards, key + ".rewards");
    if (key == "PowerupsList") {
        const auto& list = rc.PowerupsList.PowerUps;
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string at = key + ".PowerUps[" + std::to_string(i) + "]";
            // All three checks run before the loop looks at the first result, and their order
            // decides which one is reported when several fail. Limits are looked up under
            // "PowerUp.", but the message names the place, such as
            // "PowerupsList.PowerUps[0].cost".
            for (const std::string& why : {Check("PowerUp.cost", at + ".cost", list[i].cost),
                                           Check("PowerUp.unlockScore", at + ".unlockScore", list[i].unlockScore),
                                           Check("PowerUp.initialFreeUsage", at + ".initialFreeUsage",
                                                 list[i].initialFreeUsage)}) {
                if (!why.empty()) return why;
            }
        }
        return {};
    }
    if (key == "DailyrewardsConfig") {
        // An interval of 0 is refused here, as the range starts at 1. The `enable` flag plays no
        // part, so a disabled record must still hold valid numbers.
        std::string why = Check("DailyrewardsConfig.rewardIntervalMinutes", key + ".rewardIntervalMinutes",
                                static_cast<double>(rc.DailyrewardsConfig.rewardIntervalMinutes));
        return why.empty() ? CheckRewards(rc.DailyrewardsConfig.rewards, key + ".rewards") : why;
    }
    if (key == "OutOfCoinsRewardConfig") {
        const OutOfCoinsRewardConfig& c = rc.OutOfCoinsRewardConfig;
        // The step count may be -1, which its table row allows as "no cap"; -2 is refused.
        for (const std::string& why :
             {CheckReward(c.baseReward, key + ".baseReward"),
              Check("OutOfCoinsRewardConfig.rewardIncrementPercentage", key + ".rewardIncrementPercentage",
                    c.rewardIncrementPercentage),
              Check("OutOfCoinsRewardConfig.maxNumOfrewardIncrements", key + ".maxNumOfrewardIncrements",
                    static_cast<double>(c.maxNumOfrewardIncrements))}) {
            if (!why.empty()) return why;
        }
        return {};
    }
    // This key and the four below hold a single reward, so the message reads
    // "RewardedInterstitialReward.qty" with no index.
    if (key == "RewardedInterstitialReward") return CheckReward(rc.RewardedInterstitialReward, key);
    if (key == "LeaderboardRankUpReward") return CheckReward(rc.LeaderboardRankUpReward, key);
    if (key == "AllClearBonusReward") return CheckReward(rc.AllClearBonusReward, key);
    if (key == "NewHighScoreReward") return CheckReward(rc.NewHighScoreReward, key);
    if (key == "OutOfCoinsFreeCoinsReward") return CheckReward(rc.OutOfCoinsFreeCoinsReward, key);
    // Reached by keys that hold no number, such as BuyRotateFromCoinsEnabled, AutoGameOver and
    // AdmobAdUnitIDsAndroid, and by unknown names.
    return {};
}

// Looks only for emptiness, in the list or in one of its tiers. Whether the shape indices exist in
// the mode is settled earlier, when FromJson reads the GameConfig.
std::string TierListProblem(const std::vector<PentominoInforShapesList>& tiers, const char* which) {
    // With no shapes to draw from, the bar deals single squares only and a game never ends.
    if (tiers.empty()) return std::string(which) + " has no tiers";
    for (size_t t = 0; t < tiers.size(); ++t) {
        if (tiers[t].shapes.empty()) return std::string(which) + "[" + std::to_string(t) + "] has no shapes";
    }
    return {};
}

// An empty milestone list is acceptable, unlike an empty tier list. For each milestone the score
// is checked before its rewards.
std::string MilestoneProblem(const std::vector<MilestoneConfig>& milestones, const char* which) {
    for (size_t i = 0; i < milestones.size(); ++i) {
        const std::string at = std::string(which) + "[" + std::to_string(i) + "]";
        std::string why = Check("MilestoneConfig.score", at + ".score", milestones[i].score);
        if (why.empty()) why = CheckRewards(milestones[i].rewards, at + ".rewards");
        if (!why.empty()) return why;
    }
    return {};
}

// Repairs `config` in place and counts replaced units, not single numbers. One bad cost in a
// power-up replaces the whole PowerupsList and adds 1. The values of `fallback` are copied without
// being checked themselves.
int EnforceConfigRanges(GameConfig& config, const GameConfig& fallback) {
    int replaced = 0;
    auto refuse = [&](const std::string& why, const char* kept) {
        TLOG_ERROR("GameConfig: " << why << "; keeping the built-in " << kept);
        ++replaced;
    };
    // Remote keys, one by one, through their JSON so that one table of names does for all.
    nlohmann::json values = ToJson(config.remoteConfig);
    const nlohmann::json builtIn = ToJson(fallback.remoteConfig);
    bool changed = false;
    // The enum names serve as JSON member names here, so each RemoteConfigConsts name must also be
    // written by ToJson(RemoteConfig); otherwise at() below throws.
    for (const auto& [value, name] : EnumNameTable<RemoteConfigConsts>::entries) {
        (void)value;
        const std::string key(name);
        // The check reads config.remoteConfig, which stays untouched during the loop, while
        // replacements gather in `values`. Several bad keys are thus repaired together after it.
        const std::string why = RemoteValueOutOfRange(config.remoteConfig, key);
        if (why.empty()) continue;
        refuse(why, key.c_str());
        values[key] = builtIn.at(key);
        changed = true;
    }
    if (changed) {
        std::string error;
        RemoteConfig fixed = config.remoteConfig;
        if (FromJson(values, fixed, error)) config.remoteConfig = fixed;
        else config.remoteConfig = fallback.remoteConfig;  // cannot happen: the values came from records
    }
    // A single empty tier replaces the whole list, so the tiers in force come from one source and
    // are never a mixture.
    if (std::string why = TierListProblem(config.DoduZevuziPentominoInforList, "DoduZevuziPentominoInforList");
        !why.empty()) {
        refuse(why, "DoduZevuziPentominoInforList");
        config.DoduZevuziPentominoInforList = fallback.DoduZevuziPentominoInforList;
    }
    if (std::string why = TierListProblem(config.Match3PentominoInforList, "Match3PentominoInforList"); !why.empty()) {
        refuse(why, "Match3PentominoInforList");
        config.Match3PentominoInforList = fallback.Match3PentominoInforList;
    }
    // The two modes are judged apart: a bad Match3 milestone leaves the MatchLine list as the
    // asset gave it.
    if (std::string why = MilestoneProblem(config.MilestoneConfigList.Match3, "MilestoneConfigList.Match3");
        !why.empty()) {
        refuse(why, "MilestoneConfigList.Match3");
        config.MilestoneConfigList.Match3 = fallback.MilestoneConfigList.Match3;
    }
    if (std::string why = MilestoneProblem(config.MilestoneConfigList.MatchLine, "MilestoneConfigList.MatchLine");
        !why.empty()) {
        refuse(why, "MilestoneConfigList.MatchLine");
        config.MilestoneConfigList.MatchLine = fallback.MilestoneConfigList.MatchLine;
    }
    return replaced;
}

}  // namespace tessera
