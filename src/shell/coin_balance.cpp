#include "shell/coin_balance.h"

#include <string>

#include "game/coin_events.h"
#include "game/game_sounds.h"
#include "game/wallet.h"
#include "platform/ui/ui_label.h"

namespace tessera {

int32_t CoinBalance::Balance() {
    return static_cast<int32_t>(Wired<Wallet>::Get().Coins());
}

void CoinBalance::OnEnable() {
    coinsSub_ = CoinEvents::CoinsUpdated.Subscribe([this](int32_t balance) { OnCoinsUpdated(balance); });
    // Shown again (a screen kept between games): the balance of now, not of when it was hidden.
    if (ticker->callback) {
        ticker->TickedValue = ticker->TargetValue = Balance();
        Show(ticker->TickedValue);
    }
}

void CoinBalance::Start() {
    ticker->Init(Balance(), [this](int32_t previous, int32_t value) { OnTick(previous, value); });
    Show(ticker->TickedValue);
}

void CoinBalance::OnDisable() {
    coinsSub_.Unsubscribe();
    // The routine stops with the object; showing it again shows the balance of that moment.
}

void CoinBalance::OnCoinsUpdated(int32_t balance) {
    if (!tickerEnabled || !IsActiveAndEnabled()) {
        ticker->TickedValue = ticker->TargetValue = balance;
        Show(balance);
        return;
    }
    if (!ticker->callback) ticker->Init(ticker->TickedValue, [this](int32_t p, int32_t v) { OnTick(p, v); });
    // One count at a time: a new balance takes over from where the running count has got to.
    tick_.Stop();
    tick_ = StartRoutine(ticker->Tick(balance));
}

void CoinBalance::OnTick(int32_t previous, int32_t value) {
    if (previous != value) {
        Wired<GameSounds>::Get().PlaySfx(value < previous ? kDeductionSfx : kCoinSfx);
    }
    Show(value);
}

void CoinBalance::Show(int32_t value) {
    if (coinText) coinText->text = std::to_string(value);
}

}  // namespace tessera
