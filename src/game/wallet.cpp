/*
 * Supplies a wallet that holds nothing, one shared object built on the first call. Coins and
 * rewards paid in are dropped with a log line, while removals pass silently.
 */
#include "game/wallet.h"

#include "platform/log.h"

namespace tessera {

namespace {
class NoWallet : public Wallet {
public:
    int64_t Coins() const override { return 0; }
    void AddCoins(int64_t amount, const std::string& source) override {
        TLOG_ERROR("no wallet is wired; " << amount << " coins from " << source << " were dropped");
    }
    void RemoveCoins(int64_t, const std::string&) override {}
    int32_t InventoryUsesLeft(const std::string&) const override { return 0; }
    void RemoveInventoryUse(const std::string&, int32_t) override {}
    void RewardCoinsWithAnimation(const Reward&, const std::string& eventName, float) override {
        TLOG_ERROR("no wallet is wired; the reward \"" << eventName << "\" was dropped");
    }
    // No position tells the caller that there is no coin counter to aim at.
    std::optional<Vec3> WalletPosition() const override { return std::nullopt; }
};
}  // namespace

Wallet& Wallet::Unwired() {
    static NoWallet none;
    return none;
}

}  // namespace tessera
