#pragma once
// CoinManager: the player's coin balance. The only writer of it: every Part that earns or spends
// coins goes through AddCoins / RemoveCoins.
//
//   CoinManager::Instance()->AddCoins(25, "daily_reward");
//   if (cm->Coins() >= cost) cm->RemoveCoins(cost, COIN_SINK::revive);   // callers check first
//
// The balance lives in the stored settings under "VANTOR_COINS", rewritten (synchronously, one
// transaction) after every change; nothing is written before the first change, so a new player
// reads `initialCoins` until then. Each change is logged to analytics ("coin_source" /
// "coin_sink" through Analytics) and announced through CoinsUpdated.
//
// One instance for the whole run (Instance()); a later one destroys its own object at once. In
// development builds (TESSERA_DEV) it offers the console actions "Add Coins", "Remove Coins" and
// "Reset coins" while it lives.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/reward.h"
#include "economy/coin_sink.h"
#include "game/coin_events.h"
#include "platform/event.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/single_instance.h"

namespace tessera {

class CoinManager : public Component, public SingleInstance<CoinManager> {
public:
    static constexpr const char* kCoinsKey = "VANTOR_COINS";
    // The coin animation before a reward grant: the reward is granted this long after the coins
    // appear, and the routine ends kAnimationTail later (MAX_COINS_FOR_ANIM × TICKER_DELAY).
    static constexpr float kGrantAfterCoinsAppear = 0.87f;
    static constexpr float kAnimationTail = 0.6f;
    // Flying coins start at random x and y in [-kSpawnSpread, kSpawnSpread], z 0.
    static constexpr float kSpawnSpread = 3.0f;

    // After every AddCoins and RemoveCoins, with the new balance (shared with game/ listeners).
    inline static Event<int32_t>& CoinsUpdated = CoinEvents::CoinsUpdated;
    // Just before the new balance is written to the stored settings (durability runs log it, so
    // that a value found after a kill can be matched to a write that was under way).
    inline static Event<int32_t> BalanceStoring;

    // Where flying coins end: the coin panel of the screen showing (in-game, game over) sets it.
    // Unset: the world origin.
    inline static std::optional<Vec3> CoinsWalletPosition;

    // The balance of a player who has nothing stored yet (set by the scene before Start).
    int32_t initialCoins = 0;

    int32_t Coins() const { return coins_; }

    // Adds `amount` (callers pass positive amounts). The balance saturates at the 32-bit maximum
    // instead of wrapping to a negative number.
    void AddCoins(int32_t amount, const std::string& source);
    // Removes `amount`; never goes below 0. Analytics gets the amount asked for, even when the
    // balance was smaller. A negative amount is refused (logged): a price never pays.
    void RemoveCoins(int32_t amount, const std::string& sink);
    void RemoveCoins(int32_t amount, COIN_SINK sink);

    // After `delay` seconds: MAX_COINS_FOR_ANIM coins fly from random points to the wallet, and
    // kGrantAfterCoinsAppear seconds after they appear the reward is granted once through
    // RewardUserFromReward(rewardSource, 1, reward). No reward: nothing starts.
    // rewardSource is an analytics event name as text ("daily_reward", "milestone_reward" ...),
    // the name of the event-name value it stands for.
    void RewardCoinsWithAnimation(std::optional<Reward> reward, const std::string& rewardSource, float delay);

    // Reloads the balance from the stored settings (initialCoins when nothing is stored).
    void Reset();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void Store();
    Routine CoinAnimation(Reward reward, std::string rewardSource, float delay);
    void RegisterConsoleActions();

    int32_t coins_ = 0;
    std::vector<int32_t> consoleActions_;
};

}  // namespace tessera
