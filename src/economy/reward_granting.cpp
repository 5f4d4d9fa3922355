/*
 * Turns a reward and a multiplier into a grant, then into an analytics event. The reward type
 * decides whether the amount goes to the coin manager or the profile's inventory. An unknown type
 * or a missing manager is logged as an error and returns early, so no event reports a grant that
 * was not made.
 */
#include "economy/reward_granting.h"

#include <algorithm>
#include <limits>

#include "economy/coin_manager.h"
#include "economy/user_profile_manager.h"
#include "game/analytics.h"
#include "platform/log.h"

namespace tessera {

// The analytics event names are still plain text here (e.g. "daily_reward", the name of the
// event-name value); they become the event-name enumeration once analytics defines it.
void RewardUserFromReward(const std::string& eventName, int32_t xTimes, std::optional<Reward> reward) {
    if (!reward) return;
    // Widened before multiplying: 2000000000 × 2 = 4000000000 does not fit in 32 bits and is
    // clamped to 2147483647.
    const int64_t product = static_cast<int64_t>(reward->qty) * xTimes;
    const int32_t amount = static_cast<int32_t>(
        std::clamp<int64_t>(product, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    switch (reward->rewardType) {
        case RewardType::COINS:
        // Handled exactly like COINS: with qty 50 and xTimes 1 either type adds 50. A larger grant
        // has to come from qty or xTimes.
        case RewardType::COINS_2X: {
            CoinManager* coins = CoinManager::Instance();
            if (!coins) {
                TLOG_ERROR("RewardUserFromReward: no coin manager; " << amount << " coins from \"" << eventName
                                                                     << "\" were not granted");
                return;
            }
            coins->AddCoins(amount, eventName);
            break;
        }
        case RewardType::ROCKET:
        case RewardType::BOMB:
        case RewardType::REFRESH: {
            UserProfileManager* profile = UserProfileManager::Instance();
            if (!profile) {
                TLOG_ERROR("RewardUserFromReward: no profile manager; " << amount << " " << EnumName(reward->rewardType)
                                                                        << " uses were not granted");
                return;
            }
            // The type's enum name is the inventory key, so renaming an enumerator would change
            // which entry is credited.
            profile->AddInventoryUseageLeft(EnumName(reward->rewardType), amount);
            break;
        }
        default:
            TLOG_ERROR("RewardUserFromReward: unknown reward type " << EnumName(reward->rewardType) << "; nothing granted");
            return;
    }
    EVT_NAME event{};
    // The grant is already done here, so an unknown name costs only this event. Checking before
    // the switch would withhold the reward.
    if (!TryParseEnum(eventName, event)) {
        TLOG_ERROR("RewardUserFromReward: " << eventName << " is not an analytics event; the grant is not logged");
        return;
    }
    Analytics::Get().LogEvent(event, {{EVT_PARAM_NAME::reward_type, EnumName(reward->rewardType)},
                                      {EVT_PARAM_NAME::value, std::to_string(reward->qty)}});
}

void RewardFromRewardList(const std::vector<Reward>& rewards, const std::string& eventName, int32_t xTimes) {
    // Entries are independent: one that fails is logged and the rest are still granted. A type
    // listed twice is granted twice, and an empty list does nothing.
    for (const Reward& r : rewards) RewardUserFromReward(eventName, xTimes, r);
}

}  // namespace tessera
