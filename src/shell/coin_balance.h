#pragma once
// CoinBalance: the coin counter of the HUD and the menus. It counts toward every new balance in
// at most ten steps (Ticker), with the coin sound on each step up and the deduction sound on
// each step down.
//
//   auto* coins = panel->AddComponent<CoinBalance>();
//   coins->coinText = CreateUILabel(panel, "CoinText", "0");
//
// The balance comes from the wired Wallet (the coin manager behind it) and its changes from
// CoinEvents::CoinsUpdated.
#include <cstdint>
#include <memory>

#include "platform/event.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "play/score_manager.h"

namespace tessera {

class UILabel;

class CoinBalance : public Component {
public:
    static constexpr const char* kCoinSfx = "COIN";
    static constexpr const char* kDeductionSfx = "COINS_DEDUCTION";

    Ref<UILabel> coinText;
    bool tickerEnabled = true;
    std::shared_ptr<Ticker> ticker = std::make_shared<Ticker>();

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    // Current balance as the coin manager reports it (0 without one).
    static int32_t Balance();

private:
    void OnCoinsUpdated(int32_t balance);
    void OnTick(int32_t previous, int32_t value);
    void Show(int32_t value);

    Subscription coinsSub_;
    RoutineHandle tick_;
};

}  // namespace tessera
