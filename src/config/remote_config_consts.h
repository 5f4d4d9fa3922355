/*
 * Lists the remote configuration keys as an enum and pairs each value with its text through
 * TESSERA_ENUM_NAMES. Code refers to a key by its enum value, and the name table supplies the
 * string. The enum and the table are separate lists that have to be kept in step by hand.
 */
#pragma once
// The remote keys. A key's text is its value name, letters exactly as written here: the
// misspellings are part of the published key names and must not be corrected.
#include <cstdint>

#include "platform/enum_util.h"

namespace tessera {

// The values are implicit and follow the position, from ReviveCoinCost = 0 to
// OutOfCoinsFreeCoinsReward = 22. Inserting or moving an entry renumbers those after it, while the
// key texts stay the same; adding at the end leaves the existing numbers alone.
enum class RemoteConfigConsts : int32_t {
    ReviveCoinCost,
    BuyRotateFromCoinsEnabled,
    RotateBuyCoinCost,
    MaxReviveCount,
    ReviveScoreConfig,
    GamesHasToPlayToShowAds,
    RewardedAdsRewardList,
    // Its entries have the form of the PowerUp record in config/power_up.h.
    PowerupsList,
    OutOfCoins2XRewardTrigger,
    CoinsSpwanScoreInterval,
    CoinsColletableReward,
    DailyrewardsConfig,
    AdmobAdUnitIDsAndroid,
    AutoGameOver,
    MaxRetriesForBestFitHolder,
    MaxGoogleLoginAttempts,
    RewardedInterstitialReward,
    LeaderboardRankUpReward,
    AllClearBonusReward,
    NewHighScoreReward,
    MaxRoatatesForReFill,
    OutOfCoinsRewardConfig,
    OutOfCoinsFreeCoinsReward,
};

// A new key needs an entry here as well as in the enum. The string is what has to match the
// published key, so renaming an enum value in code must leave its string untouched.
TESSERA_ENUM_NAMES(RemoteConfigConsts,
                   {RemoteConfigConsts::ReviveCoinCost, "ReviveCoinCost"},
                   {RemoteConfigConsts::BuyRotateFromCoinsEnabled, "BuyRotateFromCoinsEnabled"},
                   {RemoteConfigConsts::RotateBuyCoinCost, "RotateBuyCoinCost"},
                   {RemoteConfigConsts::MaxReviveCount, "MaxReviveCount"},
                   {RemoteConfigConsts::ReviveScoreConfig, "ReviveScoreConfig"},
                   {RemoteConfigConsts::GamesHasToPlayToShowAds, "GamesHasToPlayToShowAds"},
                   {RemoteConfigConsts::RewardedAdsRewardList, "RewardedAdsRewardList"},
                   {RemoteConfigConsts::PowerupsList, "PowerupsList"},
                   {RemoteConfigConsts::OutOfCoins2XRewardTrigger, "OutOfCoins2XRewardTrigger"},
                   {RemoteConfigConsts::CoinsSpwanScoreInterval, "CoinsSpwanScoreInterval"},
                   {RemoteConfigConsts::CoinsColletableReward, "CoinsColletableReward"},
                   {RemoteConfigConsts::DailyrewardsConfig, "DailyrewardsConfig"},
                   {RemoteConfigConsts::AdmobAdUnitIDsAndroid, "AdmobAdUnitIDsAndroid"},
                   {RemoteConfigConsts::AutoGameOver, "AutoGameOver"},
                   {RemoteConfigConsts::MaxRetriesForBestFitHolder, "MaxRetriesForBestFitHolder"},
                   {RemoteConfigConsts::MaxGoogleLoginAttempts, "MaxGoogleLoginAttempts"},
                   {RemoteConfigConsts::RewardedInterstitialReward, "RewardedInterstitialReward"},
                   {RemoteConfigConsts::LeaderboardRankUpReward, "LeaderboardRankUpReward"},
                   {RemoteConfigConsts::AllClearBonusReward, "AllClearBonusReward"},
                   {RemoteConfigConsts::NewHighScoreReward, "NewHighScoreReward"},
                   {RemoteConfigConsts::MaxRoatatesForReFill, "MaxRoatatesForReFill"},
                   {RemoteConfigConsts::OutOfCoinsRewardConfig, "OutOfCoinsRewardConfig"},
                   {RemoteConfigConsts::OutOfCoinsFreeCoinsReward, "OutOfCoinsFreeCoinsReward"})

}  // namespace tessera
