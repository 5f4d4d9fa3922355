/*
 * Keeps the coin balance in memory and copies it to Prefs on each change. A change is computed in
 * 64 bits and clamped, logged, stored and then announced, so CoinsUpdated listeners run after the
 * write. Start has to load the balance before coins are added or removed: an earlier change would
 * count from 0 and overwrite the stored value. Animated rewards run as a routine whose flying
 * coins are only visual; the grant itself is a single call to RewardUserFromReward.
 */
#include "economy/coin_manager.h"

#include <algorithm>
#include <limits>

#include "board/game_play_constants.h"
#include "game/analytics.h"
#include "economy/reward_granting.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/services/dev_console.h"
#include "platform/storage/prefs.h"
#include "platform/tween.h"
#include "game/object_pool.h"

namespace tessera {
namespace {

// Callers do the sum in int64_t: 2147483647 + 10 arrives as 2147483657 and returns as 2147483647.
// The same sum in int32_t would overflow, which is undefined behaviour.
int32_t ClampToInt32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

void LogCoinEvent(EVT_NAME event, EVT_PARAM_NAME reasonName, const std::string& reason, int32_t amount,
                  int32_t balance) {
    Analytics::Get().LogEvent(event, {{reasonName, reason},
                                      {EVT_PARAM_NAME::value, std::to_string(amount)},
                                      {EVT_PARAM_NAME::coins_balance, std::to_string(balance)}});
}

}  // namespace

void CoinManager::Awake() {
    if (!ClaimInstance()) return;
}

void CoinManager::Start() {
    // A duplicate leaves before it loads a balance or registers console actions.
    if (IsDuplicate()) return;
    Reset();
#if defined(TESSERA_DEV)
    RegisterConsoleActions();
#endif
}

void CoinManager::OnDestroy() {
    // The list is empty for a duplicate and in builds without TESSERA_DEV, so the loop then does
    // nothing.
    for (int32_t id : consoleActions_) DevConsole::Unregister(id);
    consoleActions_.clear();
    ReleaseInstance();
}

void CoinManager::RegisterConsoleActions() {
    Ref<CoinManager> self = this;
    consoleActions_.push_back(DevConsole::Register("Add Coins", [self] {
        if (self) self->AddCoins(10, "");
    }));
    consoleActions_.push_back(DevConsole::Register("Remove Coins", [self] {
        if (self) self->RemoveCoins(10, "unknown");
    }));
    consoleActions_.push_back(DevConsole::Register("Reset coins", [self] {
        if (self) self->RemoveCoins(self->Coins(), "unknown");
    }));
}

// Changes memory only: neither initialCoins nor a corrected 0 is written back, and CoinsUpdated is
// not raised.
void CoinManager::Reset() {
    coins_ = Prefs::GetInt(kCoinsKey, initialCoins);
    // A balance is never below 0, whatever a store written elsewhere holds.
    if (coins_ < 0) {
        TLOG_ERROR("CoinManager: the stored balance " << coins_ << " is below 0; it reads as 0");
        coins_ = 0;
    }
}

void CoinManager::Store() {
    BalanceStoring.Raise(coins_);
    Prefs::SetInt(kCoinsKey, coins_);
}

void CoinManager::AddCoins(int32_t amount, const std::string& source) {
    // A negative amount (a mistuned reward) may take coins, never past 0.
    coins_ = ClampToInt32(std::max<int64_t>(static_cast<int64_t>(coins_) + amount, 0));
    // The logged amount is the one asked for, not the real difference: with 30 coins, adding -50
    // logs -50 and a balance of 0.
    LogCoinEvent(EVT_NAME::coin_source, EVT_PARAM_NAME::source, source, amount, coins_);
    Store();
    CoinsUpdated.Raise(coins_);
}

void CoinManager::RemoveCoins(int32_t amount, const std::string& sink) {
    // A negative price (a mistuned remote value) would pay the player: nothing is spent.
    if (amount < 0) {
        TLOG_ERROR("CoinManager: a price of " << amount << " coins for " << sink << " is refused");
        return;
    }
    // A price above the balance still goes through: with 5 coins, removing 10 gives max(-5, 0) =
    // 0. Callers that must refuse such a purchase compare with Coins() first.
    coins_ = ClampToInt32(std::max<int64_t>(static_cast<int64_t>(coins_) - amount, 0));
    LogCoinEvent(EVT_NAME::coin_sink, EVT_PARAM_NAME::sink, sink, amount, coins_);
    Store();
    CoinsUpdated.Raise(coins_);
}

void CoinManager::RemoveCoins(int32_t amount, COIN_SINK sink) { RemoveCoins(amount, EnumName(sink)); }

void CoinManager::RewardCoinsWithAnimation(std::optional<Reward> reward, const std::string& rewardSource, float delay) {
    if (!reward) return;
    if (!GetObject()->ActiveInHierarchy()) {
        // No routine could run here; the player still gets what was promised.
        TLOG_ERROR("CoinManager: inactive, so the reward \"" << rewardSource << "\" is granted without its animation");
        RewardUserFromReward(rewardSource, 1, *reward);
        return;
    }
    StartRoutine(CoinAnimation(*reward, rewardSource, delay));
}

// Parameters are taken by value because the routine outlives the call that starts it; a reference
// to rewardSource could dangle after the first co_await.
Routine CoinManager::CoinAnimation(Reward reward, std::string rewardSource, float delay) {
    co_await Wait(delay);
    // Read after the delay, so a panel that sets its position meanwhile is respected. Later
    // changes do not redirect coins in flight.
    const Vec3 wallet = CoinsWalletPosition.value_or(Vec3{});
    ObjectPoolingManager* pool = ObjectPoolingManager::Instance();
    // A missing pool or coin only shortens the animation; the grant below still runs. Counting
    // from 1 makes coin i wait i × TICKER_DELAY, so they leave one after another.
    for (int32_t i = 1; i <= GamePlayConstants::MAX_COINS_FOR_ANIM && pool; ++i) {
        Object* coin = pool->Get(ObjectPoolType::COIN_ANIM_PREFAB);
        if (!coin) break;  // logged by the pool
        coin->SetPosition({Random::Range(-kSpawnSpread, kSpawnSpread), Random::Range(-kSpawnSpread, kSpawnSpread), 0});
        coin->SetActive(true);
        Ref<Object> coinRef = coin;
        Tweens::Move(coin, wallet, GamePlayConstants::COINS_FLY_ANIM_DELAY)
            .SetDelay(GamePlayConstants::TICKER_DELAY * static_cast<float>(i))
            .SetEase(Ease::InOutSine)
            .OnComplete([coinRef] {
                if (ObjectPoolingManager* p = ObjectPoolingManager::Instance(); p && coinRef) {
                    p->PutBack(ObjectPoolType::COIN_ANIM_PREFAB, coinRef.get());
                }
            });
    }
    co_await Wait(kGrantAfterCoinsAppear);
    // The grant follows a fixed wait, not the tween callbacks, so it does not depend on any coin
    // arriving.
    RewardUserFromReward(rewardSource, 1, reward);
    co_await Wait(kAnimationTail);
}

}  // namespace tessera
