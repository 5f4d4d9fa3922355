// The shipped values of "Configs/GameConfig", compiled in so that a missing or damaged asset
// still starts a playable game. Keep this text identical to assets/Configs/GameConfig.json (a
// test compares the two).
#include "config/game_config_manager.h"

namespace tessera {

// Returns a pointer to a string literal, which lives as long as the program, so the caller must
// not free it. The text is plain JSON and has no room for comments, so the rules for its values
// are kept here. Milestones are listed by rising score within each mode. A shape list is a bag: a
// repeated index is a second copy to draw, not a mistake. In the first Match3 list, 0, 1, 1, 2, 2,
// 3, 3, 6, shape 1 fills two of eight entries, and after one is drawn the other is still there.
const char* GameConfigManager::BuiltInGameConfigJson() {
    // The raw string ends at the first closing bracket followed by json and a quote, so that
    // sequence must not occur in the text; ordinary quotes need no escaping. Shape indices must
    // exist in the mode's table: 0 to 20 for Match3, 0 to 21 for MatchLine. Index 21 therefore
    // appears only in the DoduZevuzi lists; in a Match3 list GetShape would turn it into shape 0.
    // The last DoduZevuzi list holds 21 twice among ten entries, so the large block comes up more
    // often there. Adding, dropping or repeating an entry shifts the odds of every other shape in
    // that list.
    return R"json(
{
  "MilestoneConfigList": {
    "Match3": [
      { "score": 500, "rewards": [ { "rewardType": "COINS", "qty": 10 } ] },
      { "score": 1000, "rewards": [ { "rewardType": "COINS", "qty": 20 } ] },
      { "score": 2000, "rewards": [ { "rewardType": "REFRESH", "qty": 1 } ] },
      { "score": 3000, "rewards": [ { "rewardType": "COINS", "qty": 40 } ] },
      { "score": 5000, "rewards": [ { "rewardType": "ROCKET", "qty": 1 } ] },
      { "score": 7500, "rewards": [ { "rewardType": "COINS", "qty": 60 } ] },
      { "score": 10000, "rewards": [ { "rewardType": "BOMB", "qty": 1 }, { "rewardType": "COINS", "qty": 100 } ] },
      { "score": 15000, "rewards": [ { "rewardType": "COINS", "qty": 150 } ] },
      { "score": 20000, "rewards": [ { "rewardType": "ROCKET", "qty": 1 }, { "rewardType": "BOMB", "qty": 1 }, { "rewardType": "REFRESH", "qty": 1 } ] }
    ],
    "MatchLine": [
      { "score": 250, "rewards": [ { "rewardType": "COINS", "qty": 10 } ] },
      { "score": 500, "rewards": [ { "rewardType": "COINS", "qty": 20 } ] },
      { "score": 1000, "rewards": [ { "rewardType": "REFRESH", "qty": 1 } ] },
      { "score": 1500, "rewards": [ { "rewardType": "COINS", "qty": 40 } ] },
      { "score": 2500, "rewards": [ { "rewardType": "ROCKET", "qty": 1 } ] },
      { "score": 4000, "rewards": [ { "rewardType": "COINS", "qty": 60 } ] },
      { "score": 6000, "rewards": [ { "rewardType": "BOMB", "qty": 1 }, { "rewardType": "COINS", "qty": 100 } ] },
      { "score": 8000, "rewards": [ { "rewardType": "COINS", "qty": 150 } ] },
      { "score": 10000, "rewards": [ { "rewardType": "ROCKET", "qty": 1 }, { "rewardType": "BOMB", "qty": 1 }, { "rewardType": "REFRESH", "qty": 1 } ] }
    ]
  },
  "remoteConfig": {
    "ReviveCoinCost": 100,
    "BuyRotateFromCoinsEnabled": true,
    "RotateBuyCoinCost": 30,
    "MaxReviveCount": 1,
    "ReviveScoreConfig": { "Match3": 0.5, "MatchLine": 0.5 },
    "GamesHasToPlayToShowAds": 3,
    "RewardedAdsRewardList": {
      "rewards": [
        { "rewardType": "COINS", "qty": 25 },
        { "rewardType": "COINS_2X", "qty": 50 }
      ]
    },
    "PowerupsList": {
      "PowerUps": [
        { "cost": 60, "powerUpType": "ROCKET", "unlockScore": 300, "initialFreeUsage": 2 },
        { "cost": 80, "powerUpType": "BOMB", "unlockScore": 600, "initialFreeUsage": 2 },
        { "cost": 40, "powerUpType": "REFRESH", "unlockScore": 150, "initialFreeUsage": 3 }
      ]
    },
    "OutOfCoins2XRewardTrigger": 3,
    "CoinsSpwanScoreInterval": 100,
    "CoinsColletableReward": 1,
    "DailyrewardsConfig": {
      "enable": true,
      "rewardIntervalMinutes": 1440,
      "rewards": [
        { "rewardType": "COINS", "qty": 50 },
        { "rewardType": "REFRESH", "qty": 1 }
      ]
    },
    "AdmobAdUnitIDsAndroid": {
      "rewardedAdUnitID": "local-rewarded",
      "rewardedInterstitialAdUnitID": "local-rewarded-interstitial"
    },
    "AutoGameOver": true,
    "MaxRetriesForBestFitHolder": 10,
    "MaxGoogleLoginAttempts": 3,
    "RewardedInterstitialReward": { "rewardType": "COINS", "qty": 20 },
    "LeaderboardRankUpReward": { "rewardType": "COINS", "qty": 50 },
    "AllClearBonusReward": { "rewardType": "COINS", "qty": 30 },
    "NewHighScoreReward": { "rewardType": "COINS", "qty": 25 },
    "MaxRoatatesForReFill": 5,
    "OutOfCoinsRewardConfig": {
      "baseReward": { "rewardType": "COINS", "qty": 40 },
      "rewardIncrementPercentage": 0.5,
      "maxNumOfrewardIncrements": 4
    },
    "OutOfCoinsFreeCoinsReward": { "rewardType": "COINS", "qty": 25 }
  },
  "DoduZevuziPentominoInforList": [
    { "shapes": [0, 1, 1, 2, 2, 3, 3, 6, 7] },
    { "shapes": [0, 1, 2, 2, 3, 3, 4, 5, 6, 6, 7, 8, 9] },
    { "shapes": [2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14] },
    { "shapes": [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13] },
    { "shapes": [3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 15, 16] },
    { "shapes": [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16] },
    { "shapes": [4, 5, 6, 7, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19] },
    { "shapes": [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19] },
    { "shapes": [6, 7, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21] },
    { "shapes": [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20] },
    { "shapes": [6, 10, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21] },
    { "shapes": [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21] },
    { "shapes": [10, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 21] },
    { "shapes": [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 12, 14, 15, 16, 17, 18, 19, 20, 21] },
    { "shapes": [12, 14, 15, 16, 17, 18, 19, 20, 21, 21] }
  ],
  "Match3PentominoInforList": [
    { "shapes": [0, 1, 1, 2, 2, 3, 3, 6] },
    { "shapes": [0, 1, 2, 3, 4, 5, 6, 7, 8] },
    { "shapes": [1, 2, 3, 4, 5, 6, 7, 8, 9, 10] },
    { "shapes": [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14] },
    { "shapes": [2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 19] },
    { "shapes": [2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19] },
    { "shapes": [2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20] }
  ]
}
)json";
}

}  // namespace tessera
