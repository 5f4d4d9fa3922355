#pragma once
// Granting configured rewards: coins to the balance, power-up uses to the inventory. Every
// reward the player receives outside normal scoring (daily, milestone, leaderboard, videos)
// goes through here, so one analytics event describes each grant.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/reward.h"

namespace tessera {

// Grants `reward` × xTimes: coins through CoinManager::AddCoins with eventName as the source,
// power-up uses through UserProfileManager::AddInventoryUseageLeft; then logs the analytics
// event eventName (reward_type, value = qty before xTimes). No reward: nothing. eventName is the
// analytics event's name as text ("daily_reward").
void RewardUserFromReward(const std::string& eventName, int32_t xTimes, std::optional<Reward> reward);
// RewardUserFromReward for each reward of the list, in order.
void RewardFromRewardList(const std::vector<Reward>& rewards, const std::string& eventName, int32_t xTimes);

}  // namespace tessera
