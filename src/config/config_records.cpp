/*
 * Converts the configuration records to and from JSON, with one FromJson and one ToJson for each.
 * Every reader fills a copy of `out` and assigns it back only when all members were read, so a
 * failure leaves the caller's record as it was. Larger records are built from smaller ones, up to
 * GameConfig, which also checks its shape indices. The writers use the same member names as the
 * readers, and other code relies on that match: remote defaults are registered from this text, and
 * EnforceConfigRanges swaps single members of the JSON and reads it back.
 */
#include "config/config_records.h"

#include "config/shape_tiers.h"

namespace tessera {

using configjson::ExpectObject;
using configjson::Field;
using Json = nlohmann::json;

namespace {

template <typename T>
Json ToJsonList(const std::vector<T>& items) {
    // Starting from an explicit array makes an empty list come out as []; a default-constructed
    // Json would come out as null.
    Json list = Json::array();
    for (const T& item : items) list.push_back(ToJson(item));
    return list;
}

// Valid indices run from 0 to shapeCount - 1. The first bad one ends the search with its place,
// for example ".Match3PentominoInforList[1].shapes: shape -1 does not exist in this mode". Empty
// tiers pass here and are caught later by TierListProblem.
bool ShapesWithin(const std::vector<PentominoInforShapesList>& tiers, int32_t shapeCount,
                  const char* listName, std::string& error) {
    for (size_t t = 0; t < tiers.size(); ++t) {
        for (int32_t shape : tiers[t].shapes) {
            if (shape < 0 || shape >= shapeCount) {
                error = std::string(".") + listName + "[" + std::to_string(t) + "].shapes: shape " +
                        std::to_string(shape) + " does not exist in this mode";
                return false;
            }
        }
    }
    return true;
}

}  // namespace

// ---- reading ----

bool FromJson(const Json& j, PentominoInforShapesList& out, std::string& error) {
    if (!ExpectObject(j, "PentominoInforShapesList", error)) return false;
    // The copy does two jobs: a member absent from the JSON keeps the value it has in `out`, and a
    // failed read spoils only the copy. The readers below follow the same pattern.
    PentominoInforShapesList r = out;
    if (!Field(j, "shapes", r.shapes, error)) return false;
    out = std::move(r);
    return true;
}

// A bad reward rejects the milestone as a whole, including a score that was already read.
bool FromJson(const Json& j, MilestoneConfig& out, std::string& error) {
    if (!ExpectObject(j, "MilestoneConfig", error)) return false;
    MilestoneConfig r = out;
    if (!Field(j, "score", r.score, error) || !Field(j, "rewards", r.rewards, error)) return false;
    out = std::move(r);
    return true;
}

// A mistake in either mode's list leaves both lists of `out` unchanged.
bool FromJson(const Json& j, MilestoneConfigList& out, std::string& error) {
    if (!ExpectObject(j, "MilestoneConfigList", error)) return false;
    MilestoneConfigList r = out;
    if (!Field(j, "Match3", r.Match3, error) || !Field(j, "MatchLine", r.MatchLine, error)) return false;
    out = std::move(r);
    return true;
}

// The fractions are read as given; their limits of 0 to 10 are applied afterwards by the range
// checks.
bool FromJson(const Json& j, ReviveScoreConfig& out, std::string& error) {
    if (!ExpectObject(j, "ReviveScoreConfig", error)) return false;
    ReviveScoreConfig r = out;
    if (!Field(j, "Match3", r.Match3, error) || !Field(j, "MatchLine", r.MatchLine, error)) return false;
    out = r;
    return true;
}

bool FromJson(const Json& j, RewardedAdsRewardList& out, std::string& error) {
    if (!ExpectObject(j, "RewardedAdsRewardList", error)) return false;
    RewardedAdsRewardList r = out;
    if (!Field(j, "rewards", r.rewards, error)) return false;
    out = std::move(r);
    return true;
}

// The list keeps the order of the JSON, which matters because that order is the display order.
bool FromJson(const Json& j, PowerupsList& out, std::string& error) {
    if (!ExpectObject(j, "PowerupsList", error)) return false;
    PowerupsList r = out;
    if (!Field(j, "PowerUps", r.PowerUps, error)) return false;
    out = std::move(r);
    return true;
}

bool FromJson(const Json& j, DailyrewardsConfig& out, std::string& error) {
    if (!ExpectObject(j, "DailyrewardsConfig", error)) return false;
    DailyrewardsConfig r = out;
    // The || chain stops at the first member that fails, so `error` describes that one and later
    // members are not read.
    if (!Field(j, "enable", r.enable, error) ||
        !Field(j, "rewardIntervalMinutes", r.rewardIntervalMinutes, error) ||
        !Field(j, "rewards", r.rewards, error))
        return false;
    out = std::move(r);
    return true;
}

// A negative maxNumOfrewardIncrements is not rejected here, since -1 has a meaning; the range
// check refuses anything lower.
bool FromJson(const Json& j, OutOfCoinsRewardConfig& out, std::string& error) {
    if (!ExpectObject(j, "OutOfCoinsRewardConfig", error)) return false;
    OutOfCoinsRewardConfig r = out;
    if (!Field(j, "baseReward", r.baseReward, error) ||
        !Field(j, "rewardIncrementPercentage", r.rewardIncrementPercentage, error) ||
        !Field(j, "maxNumOfrewardIncrements", r.maxNumOfrewardIncrements, error))
        return false;
    out = r;
    return true;
}

// Only the two members named below are looked up, so extra ones in the payload cause no failure.
bool FromJson(const Json& j, AdmobAdUnitIDs& out, std::string& error) {
    if (!ExpectObject(j, "AdmobAdUnitIDs", error)) return false;
    AdmobAdUnitIDs r = out;
    if (!Field(j, "rewardedAdUnitID", r.rewardedAdUnitID, error) ||
        !Field(j, "rewardedInterstitialAdUnitID", r.rewardedInterstitialAdUnitID, error))
        return false;
    out = std::move(r);
    return true;
}

// Reads the record as a unit. If MaxReviveCount has the wrong type, the ReviveCoinCost read just
// before it is dropped too, because both exist only in the copy. A new remote key needs a line
// here and one in ToJson, along with its enum name, its key binding and, if it is a number, its
// range.
bool FromJson(const Json& j, RemoteConfig& out, std::string& error) {
    if (!ExpectObject(j, "RemoteConfig", error)) return false;
    RemoteConfig r = out;
    bool ok = Field(j, "ReviveCoinCost", r.ReviveCoinCost, error) &&
              Field(j, "BuyRotateFromCoinsEnabled", r.BuyRotateFromCoinsEnabled, error) &&
              Field(j, "RotateBuyCoinCost", r.RotateBuyCoinCost, error) &&
              Field(j, "MaxReviveCount", r.MaxReviveCount, error) &&
              Field(j, "ReviveScoreConfig", r.ReviveScoreConfig, error) &&
              Field(j, "GamesHasToPlayToShowAds", r.GamesHasToPlayToShowAds, error) &&
              Field(j, "RewardedAdsRewardList", r.RewardedAdsRewardList, error) &&
              Field(j, "PowerupsList", r.PowerupsList, error) &&
              Field(j, "OutOfCoins2XRewardTrigger", r.OutOfCoins2XRewardTrigger, error) &&
              Field(j, "CoinsSpwanScoreInterval", r.CoinsSpwanScoreInterval, error) &&
              Field(j, "CoinsColletableReward", r.CoinsColletableReward, error) &&
              Field(j, "DailyrewardsConfig", r.DailyrewardsConfig, error) &&
              Field(j, "AdmobAdUnitIDsAndroid", r.AdmobAdUnitIDsAndroid, error) &&
              Field(j, "AutoGameOver", r.AutoGameOver, error) &&
              Field(j, "MaxRetriesForBestFitHolder", r.MaxRetriesForBestFitHolder, error) &&
              Field(j, "MaxGoogleLoginAttempts", r.MaxGoogleLoginAttempts, error) &&
              Field(j, "RewardedInterstitialReward", r.RewardedInterstitialReward, error) &&
              Field(j, "LeaderboardRankUpReward", r.LeaderboardRankUpReward, error) &&
              Field(j, "AllClearBonusReward", r.AllClearBonusReward, error) &&
              Field(j, "NewHighScoreReward", r.NewHighScoreReward, error) &&
              Field(j, "MaxRoatatesForReFill", r.MaxRoatatesForReFill, error) &&
              Field(j, "OutOfCoinsRewardConfig", r.OutOfCoinsRewardConfig, error) &&
              Field(j, "OutOfCoinsFreeCoinsReward", r.OutOfCoinsFreeCoinsReward, error);
    if (!ok) return false;
    out = std::move(r);
    return true;
}

// What an omitted member becomes depends on what the caller put in `out`: ParseGameConfig starts
// from the built-in configuration, so an asset may leave out whatever it does not change.
bool FromJson(const Json& j, GameConfig& out, std::string& error) {
    if (!ExpectObject(j, "GameConfig", error)) return false;
    GameConfig r = out;
    // The shape checks stand last because they need the lists already read into `r`. They also
    // cover a list that was absent from the JSON and came from `out`. A shape that does not exist
    // fails the whole asset, whereas a number out of range is later replaced by itself.
    bool ok = Field(j, "MilestoneConfigList", r.MilestoneConfigList, error) &&
              Field(j, "remoteConfig", r.remoteConfig, error) &&
              Field(j, "DoduZevuziPentominoInforList", r.DoduZevuziPentominoInforList, error) &&
              Field(j, "Match3PentominoInforList", r.Match3PentominoInforList, error) &&
              ShapesWithin(r.DoduZevuziPentominoInforList, kMatchLineShapeCount,
                           "DoduZevuziPentominoInforList", error) &&
              ShapesWithin(r.Match3PentominoInforList, kMatch3ShapeCount, "Match3PentominoInforList", error);
    if (!ok) return false;
    out = std::move(r);
    return true;
}

// ---- writing ----

Json ToJson(const PentominoInforShapesList& r) { return Json{{"shapes", r.shapes}}; }

// A braced list of pairs that each begin with a string becomes a JSON object, not an array.
Json ToJson(const MilestoneConfig& r) { return Json{{"score", r.score}, {"rewards", ToJsonList(r.rewards)}}; }

Json ToJson(const MilestoneConfigList& r) {
    return Json{{"Match3", ToJsonList(r.Match3)}, {"MatchLine", ToJsonList(r.MatchLine)}};
}

// The floats are stored as doubles, so 0.1f is held as about 0.100000001490116. Reading it back
// gives the same float, so nothing is lost on the way.
Json ToJson(const ReviveScoreConfig& r) { return Json{{"Match3", r.Match3}, {"MatchLine", r.MatchLine}}; }

// The single pair still makes an object with one member, so the text reads {"rewards": [...]}, the
// shape its reader expects.
Json ToJson(const RewardedAdsRewardList& r) { return Json{{"rewards", ToJsonList(r.rewards)}}; }

Json ToJson(const PowerupsList& r) { return Json{{"PowerUps", ToJsonList(r.PowerUps)}}; }

// The interval remains a 64-bit integer in the JSON and does not pass through a double.
Json ToJson(const DailyrewardsConfig& r) {
    return Json{{"enable", r.enable},
                {"rewardIntervalMinutes", r.rewardIntervalMinutes},
                {"rewards", ToJsonList(r.rewards)}};
}

// The base reward is nested as an object through its own ToJson, and an uncapped step count is
// written as plain -1.
Json ToJson(const OutOfCoinsRewardConfig& r) {
    return Json{{"baseReward", ToJson(r.baseReward)},
                {"rewardIncrementPercentage", r.rewardIncrementPercentage},
                {"maxNumOfrewardIncrements", r.maxNumOfrewardIncrements}};
}

Json ToJson(const AdmobAdUnitIDs& r) {
    return Json{{"rewardedAdUnitID", r.rewardedAdUnitID},
                {"rewardedInterstitialAdUnitID", r.rewardedInterstitialAdUnitID}};
}

// Every member is written, even when it equals its default. EnforceConfigRanges depends on this:
// it looks up each remote key by name in this object, and reading the full object back overwrites
// every field.
Json ToJson(const RemoteConfig& r) {
    return Json{
        {"ReviveCoinCost", r.ReviveCoinCost},
        {"BuyRotateFromCoinsEnabled", r.BuyRotateFromCoinsEnabled},
        {"RotateBuyCoinCost", r.RotateBuyCoinCost},
        {"MaxReviveCount", r.MaxReviveCount},
        {"ReviveScoreConfig", ToJson(r.ReviveScoreConfig)},
        {"GamesHasToPlayToShowAds", r.GamesHasToPlayToShowAds},
        {"RewardedAdsRewardList", ToJson(r.RewardedAdsRewardList)},
        {"PowerupsList", ToJson(r.PowerupsList)},
        {"OutOfCoins2XRewardTrigger", r.OutOfCoins2XRewardTrigger},
        {"CoinsSpwanScoreInterval", r.CoinsSpwanScoreInterval},
        {"CoinsColletableReward", r.CoinsColletableReward},
        {"DailyrewardsConfig", ToJson(r.DailyrewardsConfig)},
        {"AdmobAdUnitIDsAndroid", ToJson(r.AdmobAdUnitIDsAndroid)},
        {"AutoGameOver", r.AutoGameOver},
        {"MaxRetriesForBestFitHolder", r.MaxRetriesForBestFitHolder},
        {"MaxGoogleLoginAttempts", r.MaxGoogleLoginAttempts},
        {"RewardedInterstitialReward", ToJson(r.RewardedInterstitialReward)},
        {"LeaderboardRankUpReward", ToJson(r.LeaderboardRankUpReward)},
        {"AllClearBonusReward", ToJson(r.AllClearBonusReward)},
        {"NewHighScoreReward", ToJson(r.NewHighScoreReward)},
        {"MaxRoatatesForReFill", r.MaxRoatatesForReFill},
        {"OutOfCoinsRewardConfig", ToJson(r.OutOfCoinsRewardConfig)},
        {"OutOfCoinsFreeCoinsReward", ToJson(r.OutOfCoinsFreeCoinsReward)},
    };
}

// Writes the same four members that FromJson reads. The remote part holds whatever values are
// current, so after a fetch it can differ from the asset.
Json ToJson(const GameConfig& r) {
    return Json{{"MilestoneConfigList", ToJson(r.MilestoneConfigList)},
                {"remoteConfig", ToJson(r.remoteConfig)},
                {"DoduZevuziPentominoInforList", ToJsonList(r.DoduZevuziPentominoInforList)},
                {"Match3PentominoInforList", ToJsonList(r.Match3PentominoInforList)}};
}

}  // namespace tessera
